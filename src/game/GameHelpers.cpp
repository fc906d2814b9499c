// The shared helpers of the controller: angles, easing curves, shuffles,
// localised values and identifiers.
#include <cmath>

#include "content/ContentRandom.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Screen.h"
#include "engine/input/Input.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"
#include "game/GameState.h"

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

// Places both vectors in the z = 0 plane with +z as the normal, so counter-clockwise is positive:
// from (1, 0) to (0, 1) the cross product points along +z.
float GameState::SignedAngleBetween(Vector2 a, Vector2 b) {
    return SignedAngleBetween(Vector3(a.x, a.y, 0), Vector3(b.x, b.y, 0), Vector3(0, 0, 1));
}

float GameState::SignedAngleBetween(Vector3 a, Vector3 b, Vector3 n) {
    // Angle carries no sign; the side of n on which the cross product lies supplies it. Swapping a
    // and b flips the result, except when the side is zero, as for opposite vectors.
    float angle = Vector3::Angle(a, b);
    float side = Vector3::Dot(n, Vector3::Cross(a, b));
    return side < 0 ? -angle : angle;  // a zero side counts as positive
}

// t is the time passed, b the start, c the change and d the duration, which must not be 0. Each
// branch is a parabola shifted to its own low point and lifted, and neighbours meet at y = 1:
// 7.5625 * 0.3636² is 1, and so is 7.5625 * 0.1818² + 0.75.
float GameState::BounceEaseOut(float t, float b, float c, float d) {
    t /= d;
    float y;
    if (t < 0.36363637f) {
        y = 7.5625f * t * t;
    } else if (t < 0.72727275f) {
        t -= 0.54545456f;
        y = 7.5625f * t * t + 0.75f;
    } else if (t < 0.90909094f) {
        t -= 0.8181818f;
        y = 7.5625f * t * t + 0.9375f;
    } else {
        t -= 0.95454544f;
        y = 7.5625f * t * t + 0.984375f;
    }
    return b + c * y;
}

float GameState::BackEaseOut(float t, float b, float c, float d, float power) {
    float s = 1.70158f * power;
    // Time now runs from -1 to 0. At -1 the bracket is -(s + 1) + s + 1 = 0, giving b; at 0 it is
    // 1, giving b + c. A power of 0 leaves a plain cubic without overshoot.
    t = t / d - 1;
    return b + c * (t * t * ((s + 1) * t + s) + 1);
}

void GameState::EaseIn(engine::GameObject* object, float duration, float delay) {
    if (!object) return;
    // Read before the scale is zeroed, as it becomes the tween's target. The x value serves all
    // three axes, so the object should be at its full, uniform scale when this is called.
    float scale = object->transform().localScale().x;
    // Zeroed before activation, so the object does not show at full size during the delay.
    object->transform().setLocalScale(Vector3::zero());
    object->SetActive(true);
    engine::TweenScale(object, Vector3(scale, scale, scale), duration)
        ->SetDelay(delay)
        .SetEase(engine::Ease::OutBack);
}

void GameState::EaseIn(engine::Widget* widget, float duration, float delay) {
    auto* scene = engine::Scene::Current();
    // Without a current scene the widget is left as it was, neither scaled nor activated.
    if (!widget || !scene) return;
    float scale = widget->rect.localScale.x;
    widget->SetScale(Vector3::zero());
    widget->SetActive(true);
    // The tween belongs to the scene and can outlast the widget. Once the widget is gone the
    // getter returns 0 and the setter does nothing.
    engine::WidgetRef ref(widget);
    engine::TweenFloat(
        *scene, [ref] { return ref.get() ? ref.get()->rect.localScale.x : 0.0f; },
        [ref](float s) {
            if (auto* w = ref.get()) w->SetScale(Vector3(s, s, s));
        },
        scale, duration)
        ->SetDelay(delay)
        .SetEase(engine::Ease::OutBack);
}

int GameState::RandomIndex(int n) {
    // Shuffles deal content (the prize order): the content source, not the sound's.
    return content::ContentRandom().Range(0, n);
}

std::string GameState::Randomize(std::string_view items) {
    // The shuffle works on single chars, so each item must be one byte.
    std::vector<char> chars(items.begin(), items.end());
    auto shuffled = Randomize(chars);
    return std::string(shuffled.begin(), shuffled.end());
}

void GameState::rotateObjectAroundPointTo(engine::GameObject* object, Vector3 origin, Vector3 axis,
                                          float angle) {
    if (!object) return;
    auto& t = object->transform();
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    Quaternion parent = t.parent() ? t.parent()->rotation() : Quaternion::identity();
    // The angle is absolute, measured from the parent's rotation, not added to the current one.
    Quaternion target = q * parent;
    // The turn still missing to reach the target. Swinging the offset from origin by it moves the
    // object along with its rotation; a second call with the same arguments finds no turn left and
    // the object stays put. It must be computed before setRotation.
    Quaternion delta = target * Quaternion::Inverse(t.rotation());
    t.setPosition(delta * (t.position() - origin) + origin);
    t.setRotation(target);
}

engine::Rect GameState::RectToScreenSpace(const engine::Widget& widget) {
    engine::Affine2 m = widget.LocalToScreen();
    // The lengths of the mapped unit axes give the scale along each, canvas scale included,
    // whatever the rotation.
    float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    Vector2 size = widget.Size();
    Vector2 world = m.Apply({0, 0});
    // The local origin is the pivot, so world is the pivot's place in screen pixels.
    Vector2 anchored = widget.rect.anchoredPosition;
    // The result counts y from the top, widgets from the bottom: at height 720, a world.y of 700
    // with no anchored offset gives 20.
    return engine::Rect(world.x + anchored.x,
                        static_cast<float>(engine::Screen::height()) - world.y - anchored.y, size.x * sx,
                        size.y * sy);
}

void GameState::SetLocalisedValue(engine::Label& text, std::string_view parameter, std::string value) {
    text.SetParameter(parameter, std::move(value));
}

void GameState::SetLocalisedValue(engine::Label& text, std::string_view p1, std::string v1,
                                  std::string_view p2, std::string v2) {
    text.SetParameter(p1, std::move(v1)).SetParameter(p2, std::move(v2));
}

void GameState::SetLocalisedValue(engine::Label& text, std::string_view p1, std::string v1,
                                  std::string_view p2, std::string v2, std::string_view p3, std::string v3) {
    text.SetParameter(p1, std::move(v1)).SetParameter(p2, std::move(v2)).SetParameter(p3, std::move(v3));
}

// Every byte of a multi-byte UTF-8 sequence (and any stray one) is 0x80 or
// above, so dropping those drops whole code points and never leaves half of one.
std::string GameState::RemoveNonAsciiCharacters(std::string_view text) {
    std::string out;
    // The output is never longer than the input, so one allocation is enough.
    out.reserve(text.size());
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x80) out.push_back(c);
    return out;
}

std::string GameState::GenerateRandomUserId() {
    std::string id = "A";
    // A GUID in the usual 36-character form loses its four dashes, which makes 33 characters with
    // the leading A.
    for (char c : engine::NewGuid())
        if (c != '-') id.push_back(c);
    engine::Log::Write("Generated user id " + id + " (" + std::to_string(id.size()) + " characters)");
    return id;
}

bool GameState::IsPointerOverUIObject() {
    // Both sides use pixels from the bottom-left, so the position needs no conversion.
    return engine::UiSystem::Instance().IsPointerOverUI(engine::Input::mousePosition());
}
