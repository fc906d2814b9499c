/*
 * Keeps a shared list of cameras and converts points between world space, the viewport and screen
 * pixels. OnEnable and OnDisable maintain the list, from which main and DrawOrder pick the cameras
 * that are active and enabled. World points pass through worldToCameraMatrix and projectionMatrix
 * to a viewport fraction and then to pixels; ScreenToWorldPoint goes the other way with the
 * tangent of the field of view instead of an inverted matrix.
 */
#include "engine/gfx/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/gfx/Screen.h"

namespace engine {
namespace {
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

Camera* Camera::main() {
    auto& all = Registry();
    // The tagged camera wins wherever it stands in the list, so the untagged ones have to wait for
    // a second pass.
    for (Camera* c : all)
        if (c->isActiveAndEnabled() && c->gameObject()->tag() == "MainCamera") return c;
    for (Camera* c : all)
        if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() {
    return Registry();
}

void Camera::OnEnable() {
    auto& all = Registry();
    // A repeated enable must not list the camera twice, or DrawOrder would return it twice.
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}

void Camera::OnDisable() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Camera::OnDestroy() {
    // The list holds raw pointers, so a destroyed camera has to leave it; if it already left, the
    // erase removes nothing.
    OnDisable();
}

std::vector<Camera*> Camera::DrawOrder() {
    std::vector<Camera*> out;
    for (Camera* c : Registry())
        if (c->isActiveAndEnabled()) out.push_back(c);
    // Stable, so cameras of equal depth keep the order in which they were enabled.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        if (static_cast<bool>(a->targetTexture) != static_cast<bool>(b->targetTexture))
            return a->targetTexture != nullptr;
        return a->depth < b->depth;
    });
    return out;
}

int Camera::pixelWidth() const {
    if (pixelWidthOverride > 0) return pixelWidthOverride;
    if (targetTexture) return std::max(targetTexture->width, 1);
    // At least one pixel, so divisions by the size stay finite. A screen 1920 wide with rect.width
    // 0.5 gives 960.
    return std::max(1, static_cast<int>(std::lround(Screen::width() * Mathf::Clamp01(rect.width))));
}
int Camera::pixelHeight() const {
    if (pixelHeightOverride > 0) return pixelHeightOverride;
    if (targetTexture) return std::max(targetTexture->height, 1);
    return std::max(1, static_cast<int>(std::lround(Screen::height() * Mathf::Clamp01(rect.height))));
}

Vector2 Camera::PixelOffset() const {
    if (targetTexture || pixelWidthOverride > 0) return {0, 0};
    return {std::round(Screen::width() * rect.x), std::round(Screen::height() * rect.y)};
}
float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(std::max(pixelHeight(), 1));
}

Matrix4 Camera::worldToCameraMatrix() const {
    // Our camera looks along +z; GL view space looks down -z, hence the flip.
    Matrix4 world = Matrix4::TRS(transform().position(), transform().rotation(), Vector3::one());
    // The pose has unit scale, so the object's own scale cannot stretch the view. A point 5 units
    // ahead gets z = -5.
    return Matrix4::Scale({1, 1, -1}) * world.Inverse();
}

Matrix4 Camera::projectionMatrix() const {
    return Matrix4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
    auto clip = projectionMatrix().Transform4(view);
    float w = clip[3];
    // w is the distance ahead, which is zero for a point level with the camera.
    if (std::fabs(w) < 1e-12f) w = 1e-12f;
    return {clip[0] / w * 0.5f + 0.5f, clip[1] / w * 0.5f + 0.5f, -view.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToViewportPoint(world);
    Vector2 o = PixelOffset();
    return {o.x + v.x * pixelWidth(), o.y + v.y * pixelHeight(), v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Vector2 o = PixelOffset();
    float ndcX = (screen.x - o.x) / pixelWidth() * 2.0f - 1.0f;
    float ndcY = (screen.y - o.y) / pixelHeight() * 2.0f - 1.0f;
    // With a 60 degree field t is about 0.577, so the top edge at screen.z = 10 lies about 5.77
    // above the view axis.
    float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    // The point at depth z on the ray through that pixel, in our camera space (+z ahead).
    Vector3 local(ndcX * t * aspect() * screen.z, ndcY * t * screen.z, screen.z);
    return transform().position() + transform().rotation() * local;
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    Vector3 dir = (nearPoint - transform().position()).normalized();
    return {nearPoint, dir};
}

}  // namespace engine
