/*
 * Implements the longer vector, quaternion and colour routines as pure functions that share no
 * state. Public angles are in degrees and become radians only around the trigonometric calls. The
 * quaternion builders return unit results, which rotating a vector and measuring an angle rely on.
 * RotateTowards runs through Angle, then Slerp, which hands close inputs to Lerp. Inputs without a
 * usable direction get a fixed answer, such as zero or identity, instead of a division by zero.
 */
#include "engine/core/Math.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace engine {

float Vector2::Angle(Vector2 from, Vector2 to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos would return NaN.
    float dot = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(dot) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
    float unsignedAngle = Angle(from, to);
    // The 2D cross product gives the side: (1,0) to (0,1) yields 1, so +90. Opposite vectors yield
    // 0, which Sign counts as positive, so they give +180.
    float sign = Mathf::Sign(from.x * to.y - from.y * to.x);
    return unsignedAngle * sign;
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDelta) {
    Vector2 d = target - current;
    float dist = d.magnitude();
    // Returning target itself makes repeated steps end exactly on it. The zero test also prevents
    // 0/0 when maxDelta is negative.
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float dist = d.magnitude();
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
    float sqr = onNormal.sqrMagnitude();
    if (sqr < Mathf::Epsilon) return zero();
    // Dividing by the squared length means onNormal need not be a unit vector.
    return onNormal * (Dot(v, onNormal) / sqr);
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    float dot = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(dot) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    float a = Angle(from, to);
    float s = Dot(axis, Cross(from, to));
    // A zero s, as for opposite vectors or an axis lying in their plane, keeps the positive angle.
    return s < 0 ? -a : a;
}

// Turns the direction along the arc and interpolates the length separately: halfway from (2,0,0)
// to (0,4,0) is 45 degrees round with length 3.
Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    float ma = a.magnitude(), mb = b.magnitude();
    if (ma < 1e-6f || mb < 1e-6f) return LerpUnclamped(a, b, t);
    Vector3 na = a / ma, nb = b / mb;
    float dot = Mathf::Clamp(Dot(na, nb), -1.0f, 1.0f);
    float theta = std::acos(dot) * t;
    // The part of nb perpendicular to na; together they span the plane of the turn.
    Vector3 rel = (nb - na * dot);
    // Parallel or opposite directions leave no perpendicular part and so define no plane; the
    // straight line is used instead.
    if (rel.sqrMagnitude() < 1e-12f) return LerpUnclamped(a, b, t);
    rel = rel.normalized();
    Vector3 dir = na * std::cos(theta) + rel * std::sin(theta);
    return dir * Mathf::LerpUnclamped(ma, mb, t);
}

// A quaternion holds the half angle: 90 degrees about up gives about (0, 0.707, 0, 0.707). The
// axis may have any length, but one too short to normalise gives identity.
Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    if (n.sqrMagnitude() == 0.0f) return identity();
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

namespace {
// AngleAxis about a unit axis (normalising it changes nothing). Most Euler
// rotations turn about one axis only: sin and cos of a zero angle are exact,
// so those are not computed.
Quaternion AboutUnitAxis(float degrees, Vector3 n) {
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = half, c = 1.0f;
    if (half != 0.0f) {
        s = std::sin(half);
        c = std::cos(half);
    }
    return {n.x * s, n.y * s, n.z * s, c};
}
}  // namespace

Quaternion Quaternion::Euler(float x, float y, float z) {
    return AboutUnitAxis(y, Vector3::up()) * AboutUnitAxis(x, Vector3::right()) *
           AboutUnitAxis(z, Vector3::forward());
}

namespace {
// Expects perpendicular unit vectors. Each branch first solves for a component that is well away
// from zero, because s, four times that component, divides the others. Identity has trace 3, so s
// = 4 and w = 1; a half turn about x has trace -1, so the second branch gives s = 4 and x = 1.
Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
    // Matrix with columns r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}
}  // namespace

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity();
    Vector3 r = Vector3::Cross(up, f);
    if (r.sqrMagnitude() < 1e-10f) {
        // Up is parallel to forward: any perpendicular will do.
        r = Vector3::Cross(std::fabs(f.y) < 0.99f ? Vector3::up() : Vector3::right(), f);
    }
    r = r.normalized();
    // Rebuilt from f and r, so it is square to both even when the given up was tilted; it is
    // already unit length.
    Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    float d = Vector3::Dot(a, b);
    if (d > 0.999999f) return identity();
    // For opposite vectors the cross product and 1 + d both vanish, so a half turn about some axis
    // perpendicular to a is used. If a lies along right, the first cross product is zero and up
    // replaces it.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // Normalising (a x b, 1 + a.b) gives the half-angle form without trigonometry: right to up is
    // (0,0,1,1) before scaling, a 90 degree turn about z.
    return Quaternion(c.x, c.y, c.z, 1.0f + d).normalized();
}

Quaternion Quaternion::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return identity();
    return {x / m, y / m, z / m, w / m};
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    // q and -q are the same rotation; flipping b when the dot is negative takes the shorter way
    // round.
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t)
        .normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float d = Dot(a, b);
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Close to zero angle sin(theta) is too small to divide by, and the straight blend is almost
    // identical.
    if (d > 0.9995f) return Lerp(a, b, t);
    float theta = std::acos(Mathf::Clamp(d, -1.0f, 1.0f));
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb)
        .normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The dot is the cosine of half the angle, hence the doubling below; fabs makes q and -q count
    // as equal.
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    // Differences below about 0.16 degrees read as 0, so RotateTowards snaps to its target there
    // and avoids dividing by zero.
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // The step becomes a fraction of the whole turn: 30 degrees out of 90 is t = 1/3. A negative
    // step is clamped to 0 by Slerp and stays at from.
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v)
    Vector3 q(x, y, z);
    // This shortcut holds only for a unit quaternion; it is not normalised here.
    Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
}

Vector3 Quaternion::eulerAngles() const {
    Quaternion q = normalized();
    float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    float m02 = 2 * (q.x * q.z + q.w * q.y);
    float m10 = 2 * (q.x * q.y + q.w * q.z);
    float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    float m12 = 2 * (q.y * q.z - q.w * q.x);
    float m20 = 2 * (q.x * q.z - q.w * q.y);
    float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    float ex, ey, ez;
    // In this convention m12 is -sin(x); the clamp keeps rounding from pushing asin out of its
    // domain.
    float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    ex = std::asin(sx);
    if (std::fabs(sx) < 0.99999f) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // At x = +-90 degrees y and z turn about the same axis, so only their combination is
        // known: z is set to 0 and y takes it all.
        ey = std::atan2(-m20, m00);
        ez = 0;
    }
    auto wrap = [](float rad) {
        float d = rad * Mathf::Rad2Deg;
        d = Mathf::Repeat(d, 360.0f);
        // Repeat can round a tiny negative angle up to 360 itself, which is reported as 0.
        return d >= 360.0f ? 0.0f : d;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

Color Color::FromHex(const char* hex) {
    if (!hex) return white();
    if (*hex == '#') ++hex;
    size_t n = std::strlen(hex);
    unsigned v = 0;
    if ((n != 6 && n != 8) || std::sscanf(hex, "%x", &v) != 1) return white();
    // sscanf alone would accept a sign, a 0x prefix or trailing junk, so each character is
    // checked.
    for (size_t i = 0; i < n; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(hex[i]))) return white();
    // Six digits get an opaque alpha: "FF8000" becomes 0xFF8000FF.
    if (n == 6) v = (v << 8) | 0xFF;
    return {((v >> 24) & 0xFF) / 255.0f, ((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f,
            (v & 0xFF) / 255.0f};
}

uint32_t Color::ToRgba8() const {
    // Adding 0.5 rounds to nearest, so 0.5 becomes 128; clamping first keeps a channel from
    // spilling into its neighbour's byte.
    auto c = [](float f) { return static_cast<uint32_t>(Mathf::Clamp01(f) * 255.0f + 0.5f); };
    return (c(r) << 24) | (c(g) << 16) | (c(b) << 8) | c(a);
}

}  // namespace engine
