#pragma once
// Plays the skater's animation mirrored (a goofy stance from regular clips):
// after the animator has posed the bones, each left bone takes its right
// twin's rotation and the other way round, central bones keep their own, all
// with the chosen axes negated, and the board moves to the other side. With no mirror flag set it leaves the
// animation untouched.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class SimpleMirrorAnimation : public engine::Component {
public:
    enum Bone {
        Head,
        Neck,
        Spine,
        Spine1,
        Spine2,
        Hips,
        LeftShoulder,
        LeftArm,
        LeftForeArm,
        LeftHand,
        LeftThigh,
        LeftShin,
        LeftFoot,
        LeftToe,
        LeftToeEnd,
        RightShoulder,
        RightArm,
        RightForeArm,
        RightHand,
        RightThigh,
        RightShin,
        RightFoot,
        RightToe,
        RightToeEnd,
        BoardBone,
        kBoneCount,
    };
    static constexpr int kSideBones = RightShoulder - LeftShoulder;

    SimpleMirrorAnimation();

    std::array<engine::Ref<engine::GameObject>, kBoneCount> bones;
    std::array<engine::Vector3, kBoneCount> offsets;  // Euler degrees per bone
    bool mirrorX = false, mirrorY = false, mirrorZ = false, mirrorXY = false, mirrorYZ = false;

    static bool IsLeft(int bone) { return bone >= LeftShoulder && bone < RightShoulder; }
    static bool IsRight(int bone) { return bone >= RightShoulder && bone < BoardBone; }
    // The other side's bone; a central bone is its own twin.
    static int Twin(int bone);
    // A rotation mirrored by negating the flagged components (w unchanged).
    engine::Quaternion Mirrored(engine::Quaternion q) const;

    // Looks up every bone by its usual name under root (see BoneName).
    void BindBones(engine::Transform& root);
    static const char* BoneName(int bone);

    // One pass over the current pose.
    void Apply();
    void LateUpdate() override { Apply(); }
};
