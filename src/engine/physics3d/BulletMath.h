#pragma once
// Conversions between engine maths and Bullet's (both single precision, same
// quaternion convention). Internal to the physics module.
#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"

namespace engine::bullet {

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform ToBt(Vector3 p, Quaternion q) {
    return btTransform(ToBt(q), ToBt(p));
}

}  // namespace engine::bullet
