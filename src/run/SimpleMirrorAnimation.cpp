/*
 * Mirrors a posed skeleton by swapping left and right bone rotations. BindBones fills the bone
 * array by name, and Apply then works on it once per LateUpdate, first reading all rotations and
 * only then writing. Bone numbers index the names, bones and offsets alike, so the enum order ties
 * them together.
 */
#include "run/SimpleMirrorAnimation.h"

SimpleMirrorAnimation::SimpleMirrorAnimation() {
    offsets.fill(engine::Vector3::one());
}

// Works because both sides list their bones in the same order, nine apart: LeftArm 7 becomes
// RightArm 16 and back.
int SimpleMirrorAnimation::Twin(int bone) {
    if (IsLeft(bone)) return bone + kSideBones;
    if (IsRight(bone)) return bone - kSideBones;
    return bone;
}

engine::Quaternion SimpleMirrorAnimation::Mirrored(engine::Quaternion q) const {
    return {mirrorX ? -q.x : q.x, mirrorY ? -q.y : q.y, mirrorZ ? -q.z : q.z, q.w};
}

const char* SimpleMirrorAnimation::BoneName(int bone) {
    // The names the skater's skeleton and clips use.
    static const char* const kNames[kBoneCount] = {
        "Head",          "Neck",         "Spine",        "Spine1",      "Spine2",
        "Hips",          "LeftShoulder", "LeftArm",      "LeftForeArm", "LeftHand",
        "LeftThigh",     "LeftShin",     "LeftFoot",     "LeftToe",     "LeftToeEnd",
        "RightShoulder", "RightArm",     "RightForeArm", "RightHand",   "RightThigh",
        "RightShin",     "RightFoot",    "RightToe",     "RightToeEnd", "Board",
    };
    return bone >= 0 && bone < kBoneCount ? kNames[bone] : "";
}

namespace {
// Depth first and including root itself; with duplicate names the first one met wins.
engine::Transform* FindDeep(engine::Transform& root, std::string_view name) {
    if (root.gameObject()->name() == name) return &root;
    for (size_t i = 0; i < root.childCount(); ++i)
        if (engine::Transform* t = FindDeep(*root.GetChild(i), name)) return t;
    return nullptr;
}
}  // namespace

void SimpleMirrorAnimation::BindBones(engine::Transform& root) {
    for (int i = 0; i < kBoneCount; ++i) {
        // A name that is not found clears its slot, so binding again leaves no bone of an earlier
        // skeleton.
        engine::Transform* t = FindDeep(root, BoneName(i));
        bones[static_cast<size_t>(i)] = t ? t->gameObject() : nullptr;
    }
}

void SimpleMirrorAnimation::Apply() {
    // Copied in full before any write; otherwise a right bone would read its left twin's already
    // mirrored rotation.
    std::array<engine::Quaternion, kBoneCount> rotations;
    for (int i = 0; i < kBoneCount; ++i)
        if (engine::GameObject* b = bones[static_cast<size_t>(i)].get())
            rotations[static_cast<size_t>(i)] =
                b->transform().localRotation() * engine::Quaternion::Euler(offsets[static_cast<size_t>(i)]);
    if (!(mirrorX || mirrorY || mirrorZ || mirrorXY || mirrorYZ)) return;

    for (int i = 0; i < kBoneCount; ++i) {
        engine::GameObject* b = bones[static_cast<size_t>(i)].get();
        int twin = Twin(i);
        // A bone whose twin is unbound keeps its animated rotation.
        if (!b || !bones[static_cast<size_t>(twin)]) continue;
        b->transform().setLocalRotation(Mirrored(rotations[static_cast<size_t>(twin)]));
    }
    // This flips the current position, so a second pass over the same pose would put the board
    // back.
    if (engine::GameObject* board = bones[BoardBone].get()) {
        engine::Vector3 p = board->transform().localPosition();
        board->transform().setLocalPosition({-p.x, p.y, p.z});
    }
}
