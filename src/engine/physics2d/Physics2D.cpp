/*
 * Forwards static physics calls to the world of the current scene. Setters go through world(),
 * which makes the world if need be, while reads and ray casts go through Existing() and fall back
 * to a neutral answer. Without a current scene setters do nothing.
 */
#include "engine/physics2d/Physics2D.h"

#include "engine/core/Scene.h"

namespace engine {

namespace {
// Queries never make a world (a scene being torn down must not grow objects).
Physics2DWorld* Existing() {
    Scene* s = Scene::Current();
    return s ? Physics2DWorld::Find(*s) : nullptr;
}
}  // namespace

Physics2DWorld* Physics2D::world() {
    Scene* s = Scene::Current();
    return s ? &Physics2DWorld::Of(*s) : nullptr;
}

Vector2 Physics2D::gravity() {
    Physics2DWorld* w = Existing();
    // The fallback equals the gravity a new world starts with, so the answer does not change when
    // one is first made.
    return w ? w->gravity() : Vector2(0, -9.81f);
}

void Physics2D::setGravity(Vector2 g) {
    if (Physics2DWorld* w = world()) w->setGravity(g);
}

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (Physics2DWorld* w = world()) w->IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) {
    Physics2DWorld* w = Existing();
    return w && w->GetIgnoreLayerCollision(layerA, layerB);
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, uint32_t layerMask) {
    Physics2DWorld* w = Existing();
    return w ? w->Raycast(origin, direction, distance, layerMask) : RaycastHit2D{};
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                uint32_t layerMask) {
    Physics2DWorld* w = Existing();
    return w ? w->RaycastAll(origin, direction, distance, layerMask) : std::vector<RaycastHit2D>{};
}

}  // namespace engine
