#pragma once
// The root of every skater model: the hooks the run and the camera use (the
// fall point, the carried board, the board bone) and the rim light.
#include <functional>

#include "core/Seam.h"
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/gfx/MeshRenderer.h"

class GameCharacter : public engine::Component, public engine::AnimationReceiver {
public:
    engine::Ref<engine::GameObject> target;           // the fall point the camera follows after a crash
    engine::Ref<engine::GameObject> board;            // carried in hands and feet; hidden at a crash
    engine::Ref<engine::GameObject> boardSkeleton;    // the board bone
    engine::Ref<engine::MeshRenderer> characterBase;  // the body mesh
    engine::Color rimColor = engine::Color::white();
    bool rimOn = true;

    // Where the hand-plant animation's finish goes (the board controller,
    // which has nothing to do there).
    // The hand plant clip's end event; the run's board takes it. A preview
    // skater (menus, prizes) has no run to tell.
    seams::Hook<void()> handPlantFinished{"GameCharacter.handPlantFinished"};
    GameCharacter() { handPlantFinished.LeaveEmpty("a preview skater has no run to tell"); }

    // References left unset are looked up below the model by the skeleton's
    // names: target "Hips", board and boardSkeleton "Board", characterBase the
    // first skinned mesh.
    void Awake() override;

    // The body material's "_RimColor" becomes rimColor when on, black when off.
    void SetRimLight(bool on);
    void HandPlantFinished();

    void OnAnimationEvent(const engine::AnimationEvent& e) override;
};
