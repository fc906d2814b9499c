/*
 * Resolves the skater model's parts by name at Awake, then serves rim light changes and passes the
 * hand plant's animation event on to whoever hooked it.
 */
#include "run/GameCharacter.h"

#include <string_view>

#include "engine/gfx/SkinnedMeshRenderer.h"

namespace {
// Depth-first and without t itself: a child's whole subtree comes before its next sibling, so
// among duplicate names the first in that order wins, not the shallowest.
engine::GameObject* Descendant(engine::Transform& t, std::string_view name) {
    for (size_t i = 0; i < t.childCount(); ++i) {
        engine::Transform* c = t.GetChild(i);
        if (c->gameObject()->name() == name) return c->gameObject();
        if (engine::GameObject* d = Descendant(*c, name)) return d;
    }
    return nullptr;
}
}  // namespace

void GameCharacter::Awake() {
    engine::Transform& root = transform();
    // Each lookup runs only for an unset reference, so scene wiring wins.
    if (!target) target = Descendant(root, "Hips");
    if (!board) board = Descendant(root, "Board");
    if (!boardSkeleton) boardSkeleton = Descendant(root, "Board");
    if (!characterBase)
        characterBase = gameObject()->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
}

void GameCharacter::SetRimLight(bool on) {
    rimOn = on;
    if (engine::MeshRenderer* body = characterBase.get())
        body->material().SetColor("_RimColor", on ? rimColor : engine::Color::black());
}

void GameCharacter::HandPlantFinished() {
    if (handPlantFinished) handPlantFinished();
}

void GameCharacter::OnAnimationEvent(const engine::AnimationEvent& e) {
    if (e.function == "HandPlantFinished") HandPlantFinished();
}
