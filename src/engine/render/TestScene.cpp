/*
 * Builds a fixed scene of a half-pipe, a figure riding it, a see-through panel and particle
 * emitters. The ramp's mesh comes from HalfPipeProfile while the rider's path comes from Surface,
 * and both describe the same curve from the same three constants, so a change to one needs the
 * same change in the other. BuildRenderTestScene assembles everything once, then Rider::Update
 * moves the figure, with its body parts, trail and sparks following as children.
 */
#include "engine/render/TestScene.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/MeshBuilder.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/ParticleEmitter.h"
#include "engine/gfx/RibbonRenderer.h"

namespace engine {
namespace {

constexpr float kRadius = 3.0f, kFlat = 4.0f, kDeck = 2.0f;

// Height and surface normal of the test half-pipe at x.
void Surface(float x, float& y, Vector2& normal) {
    // With these constants the flat covers x from -2 to 2, the walls run on to 5 on either side,
    // and the decks lie beyond at height 3.
    float half = kFlat * 0.5f;
    float ax = std::fabs(x);
    if (ax <= half) {
        y = 0;
        normal = {0, 1};
        return;
    }
    if (ax >= half + kRadius) {  // the deck
        y = kRadius;
        normal = {0, 1};
        return;
    }
    float cx = x < 0 ? -half : half;  // the walls' centres sit over the flat's ends
    float dx = x - cx;
    // The wall is the lower arc of a circle centred at height kRadius. At x = 4.6, dx is 2.6, dy
    // is about 1.5, and so y is about 1.5. The max keeps rounding near the lip from giving the
    // root a negative number.
    float dy = std::sqrt(std::max(0.0f, kRadius * kRadius - dx * dx));
    y = kRadius - dy;
    // Points from the surface to the circle's centre, so it leans inwards over the pipe.
    normal = Vector2(-dx, dy).normalized();
}

// Rides the pipe from wall to wall, tilted to the surface.
class Rider : public Component {
public:
    bool animate = true;
    void Update() override {
        float t = static_cast<float>(Time::state().time);
        // The swing of 4.6 stays short of the lip at 5, so the figure turns back on the wall. One
        // full trip takes 2 * pi / 1.3, about 4.8 seconds.
        float x = animate ? 4.6f * std::sin(t * 1.3f) : 0.0f;
        float y;
        Vector2 n;
        Surface(x, y, n);
        transform().setPosition({x, y, 0});
        // Turns the figure's up axis onto the normal: no tilt on the flat, and about 60 degrees at
        // x = 4.6. The minus sign makes the right wall, where n.x is negative, tilt it
        // anticlockwise.
        transform().setRotation(Quaternion::Euler(0, 0, std::atan2(-n.x, n.y) * Mathf::Rad2Deg));
    }
};

// A black rim adds no light, so the property is left unset for it.
MaterialPtr Lit(Color c, Color rim = Color::black()) {
    auto m = std::make_shared<Material>(c);
    if (!(rim == Color::black())) m->SetColor("_RimColor", rim);
    return m;
}

// Position and angles are relative to the parent; a null parent is passed for the pieces that
// stand alone.
GameObject* Part(Scene& scene, const char* name, GameObject* parent, MeshPtr mesh, MaterialPtr mat,
                 Vector3 pos, Vector3 euler = {}) {
    GameObject* o = scene.CreateObject(name, parent);
    o->transform().setLocalPosition(pos);
    o->transform().setLocalEulerAngles(euler);
    o->AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
    return o;
}

}  // namespace

// Gives 2 * (segmentsPerWall + 1) + 2 points, 36 for 16 segments. The flat has no points of its
// own: it is the edge between the two walls' last and first points. segmentsPerWall must be at
// least 1, since the angle is divided by it.
std::vector<Vector2> HalfPipeProfile(float radius, float flat, float deck, int segmentsPerWall) {
    std::vector<Vector2> p;
    float half = flat * 0.5f;
    p.push_back({-half - radius - deck, radius});
    for (int i = 0; i <= segmentsPerWall; ++i) {
        // At pi the point is the lip (-half - radius, radius), and at 1.5 pi it is the foot of the
        // wall (-half, 0).
        float a = Mathf::PI + (Mathf::PI * 0.5f) * i / segmentsPerWall;  // from the lip down to the flat
        p.push_back({-half + std::cos(a) * radius, radius + std::sin(a) * radius});
    }
    for (int i = 0; i <= segmentsPerWall; ++i) {
        float a = Mathf::PI * 1.5f + (Mathf::PI * 0.5f) * i / segmentsPerWall;
        p.push_back({half + std::cos(a) * radius, radius + std::sin(a) * radius});
    }
    p.push_back({half + radius + deck, radius});
    return p;
}

// The returned pointers let the caller reach the moving parts; fountain stays null unless its rate
// is above zero.
TestScene BuildRenderTestScene(Scene& scene, const TestSceneOptions& o) {
    TestScene out;

    GameObject* cam = scene.CreateObject("Main Camera");
    cam->setTag("MainCamera");
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 50;
    camera->backgroundColor = Color(0.42f, 0.62f, 0.85f, 1);
    cam->transform().setPosition({0, 3.2f, -15});
    cam->transform().LookAt({0, 1.4f, 0});
    out.camera = cam;

    GameObject* sun = scene.CreateObject("Sun");
    sun->transform().setEulerAngles({45, 15, 0});  // from behind the camera, a little from the left
    sun->AddComponent<Light>()->intensity = 0.9f;

    // The ramp: one capped extrusion, a coping pipe on each lip, ground below.
    ExtrudeOptions ramp;
    ramp.width = 8;
    // Meets the top of the ground box, which is centred at -0.5 and 0.2 thick.
    ramp.capBaseY = -0.4f;
    ramp.color = Color(0.86f, 0.7f, 0.5f, 1);
    Part(scene, "Ramp", nullptr, MeshBuilder::Extrude(HalfPipeProfile(kRadius, kFlat, kDeck, 16), ramp),
         Lit(Color::white()), {0, 0, 0});
    auto steel = Lit(Color(0.75f, 0.78f, 0.82f, 1));
    auto coping = MeshBuilder::Cylinder(0.08f, 8, 12);
    float lip = kFlat * 0.5f + kRadius;
    Part(scene, "CopingL", nullptr, coping, steel, {-lip, kRadius, 0}, {90, 0, 0});
    Part(scene, "CopingR", nullptr, coping, steel, {lip, kRadius, 0}, {90, 0, 0});
    Part(scene, "Ground", nullptr, MeshBuilder::Box({40, 0.2f, 30}), Lit(Color(0.35f, 0.55f, 0.3f, 1)),
         {0, -0.5f, 5});
    // A see-through panel in front of the right deck, to show blending and the transparent order.
    auto glass = Lit(Color(0.6f, 0.85f, 1.0f, 0.35f));
    glass->transparent = true;
    glass->doubleSided = true;
    // Raising the centre by half the panel's height of 1.2 puts its lower edge level with the
    // deck.
    Part(scene, "Glass", nullptr, MeshBuilder::Box({2.0f, 1.2f, 0.05f}), glass,
         {lip + 1.0f, kRadius + 0.6f, -3.5f});

    // The figure: a board with a capsule body, head and limbs, rim-lit.
    GameObject* rider = scene.CreateObject("Rider");
    rider->AddComponent<Rider>()->animate = o.animate;
    out.rider = rider;
    Color rim(0.5f, 0.8f, 1.0f, 1);
    auto shirt = Lit(Color(0.9f, 0.25f, 0.2f, 1), rim);
    auto skin = Lit(Color(0.95f, 0.78f, 0.62f, 1), rim);
    auto jeans = Lit(Color(0.2f, 0.3f, 0.6f, 1), rim);
    // One mesh serves both arms and both legs; the parts differ in transform and material.
    auto limb = MeshBuilder::Capsule(0.08f, 0.7f, 10, 3);
    Part(scene, "Board", rider, MeshBuilder::Box({1.0f, 0.06f, 0.28f}), Lit(Color(0.15f, 0.15f, 0.18f, 1)),
         {0, 0.1f, 0});
    Part(scene, "LegL", rider, limb, jeans, {-0.2f, 0.5f, 0.0f}, {0, 0, 12});
    Part(scene, "LegR", rider, limb, jeans, {0.2f, 0.5f, 0.0f}, {0, 0, -12});
    Part(scene, "Body", rider, MeshBuilder::Capsule(0.2f, 0.8f, 14, 4), shirt, {0, 1.15f, 0});
    Part(scene, "ArmL", rider, limb, skin, {-0.35f, 1.2f, 0}, {0, 0, 60});
    Part(scene, "ArmR", rider, limb, skin, {0.35f, 1.2f, 0}, {0, 0, -60});
    Part(scene, "Head", rider, MeshBuilder::Sphere(0.17f, 14, 8), skin, {0, 1.72f, 0});

    GameObject* tail = scene.CreateObject("Trail", rider);
    tail->transform().setLocalPosition({0, 0.35f, 0});
    auto* trail = tail->AddComponent<RibbonRenderer>();
    trail->autoSample = true;
    trail->time = 0.8f;
    trail->startWidth = 0.5f;
    trail->endWidth = 0.1f;
    trail->minDistance = 0.08f;
    trail->startColor = Color(1.0f, 0.95f, 0.4f, 0.85f);
    trail->endColor = Color(1.0f, 0.4f, 0.2f, 0.0f);
    out.trail = trail;

    GameObject* wheels = scene.CreateObject("Sparks", rider);
    wheels->transform().setLocalPosition({0.45f, 0.05f, 0});
    auto* sparks = wheels->AddComponent<ParticleEmitter>();
    // A fixed seed keeps the random sequence the same from run to run, so that pictures and
    // timings can be compared.
    sparks->SetSeed(11);
    sparks->emissionRate = o.sparkRate;
    sparks->lifetime = {0.4f, 0.8f};
    sparks->speed = {1.5f, 3.5f};
    sparks->startSize = {0.06f, 0.12f};
    sparks->spreadAngle = 50;
    sparks->gravityModifier = 0.8f;
    sparks->endSizeScale = 0.2f;
    // The default 60 sparks a second, living at most 0.8 s, come to about 48 at once, so this cap
    // matters for much higher rates.
    sparks->maxParticles = 2000;
    sparks->colorOverLife = {Color(1, 0.95f, 0.5f, 1), Color(1, 0.35f, 0.1f, 0)};
    sparks->Play();
    out.sparks = sparks;

    if (o.fountainRate > 0) {
        GameObject* f = scene.CreateObject("Fountain");
        f->transform().setPosition({0, 0.2f, 2.5f});
        auto* fountain = f->AddComponent<ParticleEmitter>();
        fountain->SetSeed(12);
        fountain->emissionRate = o.fountainRate;
        fountain->lifetime = {o.fountainLifetime * 0.7f, o.fountainLifetime};
        fountain->speed = {4, 6};
        fountain->spreadAngle = 20;
        fountain->gravityModifier = 0.6f;
        fountain->startSize = {0.08f, 0.15f};
        // Rate times the longest lifetime is the steady number alive, with 16 spare: 1000 a second
        // for 1.5 s gives 1516. Without scaling the cap this way, a large load would be cut short.
        fountain->maxParticles = static_cast<int>(o.fountainRate * o.fountainLifetime) + 16;
        fountain->colorOverLife = {Color(0.6f, 0.9f, 1, 0.9f), Color(0.2f, 0.4f, 1, 0)};
        fountain->Play();
        out.fountain = fountain;
    }
    return out;
}

}  // namespace engine
