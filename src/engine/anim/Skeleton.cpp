/*
 * Keeps bone names and rest transforms in parallel arrays plus a name-to-index map, so one index
 * from Add addresses a bone here and the matching slot of a Pose.
 */
#include "engine/anim/Skeleton.h"

namespace engine {

int Skeleton::Add(std::string_view name, Vector3 restPosition, Quaternion restRotation) {
    if (int i = IndexOf(name); i >= 0) return i;
    int index = static_cast<int>(names_.size());
    names_.emplace_back(name);
    restPosition_.push_back(restPosition);
    restRotation_.push_back(restRotation.normalized());
    index_.emplace(names_.back(), index);
    return index;
}

int Skeleton::IndexOf(std::string_view name) const {
    auto it = index_.find(name);
    return it == index_.end() ? -1 : it->second;
}

void Skeleton::SetRest(int bone, Vector3 position, Quaternion rotation) {
    // An out-of-range index is ignored, so the -1 that IndexOf gives for an absent bone may be
    // passed in.
    if (bone < 0 || static_cast<size_t>(bone) >= names_.size()) return;
    restPosition_[static_cast<size_t>(bone)] = position;
    restRotation_[static_cast<size_t>(bone)] = rotation.normalized();
}

void Pose::SetToRest(const Skeleton& skeleton) {
    // Resizing first fits a pose last used with another skeleton; the loop then overwrites every
    // slot.
    positions.resize(skeleton.size());
    rotations.resize(skeleton.size());
    for (size_t i = 0; i < skeleton.size(); ++i) {
        positions[i] = skeleton.restPosition(static_cast<int>(i));
        rotations[i] = skeleton.restRotation(static_cast<int>(i));
    }
}

}  // namespace engine
