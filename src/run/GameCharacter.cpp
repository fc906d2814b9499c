#include "run/GameCharacter.h"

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
