#pragma once
// Named bones with a rest pose, and a pose: one local position and rotation
// per bone, indexed like the skeleton.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Skeleton {
public:
    // Adds a bone (or returns the existing one's index, keeping its rest pose).
    int Add(std::string_view name, Vector3 restPosition = Vector3::zero(),
            Quaternion restRotation = Quaternion::identity());
    int IndexOf(std::string_view name) const;  // -1 when absent
    size_t size() const { return names_.size(); }
    bool empty() const { return names_.empty(); }
    const std::string& name(int bone) const { return names_[static_cast<size_t>(bone)]; }
    const std::vector<std::string>& names() const { return names_; }

    Vector3 restPosition(int bone) const { return restPosition_[static_cast<size_t>(bone)]; }
    Quaternion restRotation(int bone) const { return restRotation_[static_cast<size_t>(bone)]; }
    void SetRest(int bone, Vector3 position, Quaternion rotation);

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::vector<std::string> names_;
    std::vector<Vector3> restPosition_;
    std::vector<Quaternion> restRotation_;
    std::unordered_map<std::string, int, Hash, std::equal_to<>> index_;
};

struct Pose {
    std::vector<Vector3> positions;
    std::vector<Quaternion> rotations;

    size_t size() const { return positions.size(); }
    void SetToRest(const Skeleton& skeleton);
};

}  // namespace engine
