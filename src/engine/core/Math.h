/*
 * Supplies small value types for points, rotations, colours and boxes, on top of scalar helpers
 * that interpolate, wrap and compare floats. The short operations are inline here and build on one
 * another: Lerp clamps t and calls LerpUnclamped, and Bounds works through the componentwise Min
 * and Max of Vector3. The operations return new values, apart from the compound assignments and
 * Encapsulate, which change the object itself. Equality between these types is exact, component by
 * component; Approximately is the tolerant test, for single floats.
 */
#pragma once
// Vectors, quaternions and the scalar helpers the game's motion code uses.
// Angles are in degrees unless a name says otherwise.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// The smallest normal float: a test for practically zero, far too small to serve as a rounding
// tolerance.
inline constexpr float Epsilon = 1.17549435e-38f;

// Needs lo <= hi. A NaN fails both comparisons and comes back unchanged.
inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
// t outside 0..1 extrapolates: from 10 to 20, t = 1.5 gives 25.
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// The fraction at which v lies between a and b, also when a > b: (10, 0, 2.5) gives -7.5 / -10 =
// 0.75. Equal ends give 0 instead of dividing by zero.
inline float InverseLerp(float a, float b, float v) {
    return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}
// Wraps t into [0, length).
inline float Repeat(float t, float length) {
    // floor rounds towards minus infinity, so negatives wrap upwards: -30 with length 360 is -30 +
    // 360 = 330. The clamp absorbs rounding at the ends.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// Shortest difference from current to target, in (-180, 180].
inline float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    // From 10 to 350 the raw difference is 340, which becomes -20; exactly 180 stays positive.
    if (d > 180.0f) d -= 360.0f;
    return d;
}
// Goes the short way and does not wrap the result: halfway from 350 to 10 is 360, not 0.
inline float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}
inline float MoveTowards(float current, float target, float maxDelta) {
    // Within reach, target itself is returned, so stepping from 0 to 10 by 3 gives 3, 6, 9 and
    // then exactly 10.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
// Zero counts as positive, so multiplying by the sign never cancels a value.
inline float Sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}
// t is the fraction itself, not a position between from and to. The curve 3t^2 - 2t^3 is flat at
// both ends: from 0 to 10 at t = 0.25 the weight is 0.15625, giving 1.5625.
inline float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}
// The tolerance is a millionth of the larger magnitude, so it shrinks with the values: 0 and 1e-10
// are not approximately equal. The small floor lets two zeros pass the strict comparison.
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8);
}
// 2.5 gives 2 and 3.5 gives 4 in the default rounding mode. As with the two below, the result must
// fit an int, or the conversion is undefined.
inline int RoundToInt(float v) {
    return static_cast<int>(std::nearbyint(v));
}  // halves to even
// Differs from a plain cast below zero: -1.5 gives -2, where the cast gives -1.
inline int FloorToInt(float v) {
    return static_cast<int>(std::floor(v));
}
inline int CeilToInt(float v) {
    return static_cast<int>(std::ceil(v));
}
}  // namespace Mathf

// A pair of floats passed by value; it starts at zero, and y points up.
struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 down() { return {0, -1}; }
    static constexpr Vector2 right() { return {1, 0}; }
    static constexpr Vector2 left() { return {-1, 0}; }

    float magnitude() const { return std::sqrt(x * x + y * y); }
    float sqrMagnitude() const { return x * x + y * y; }
    Vector2 normalized() const {
        float m = magnitude();
        // A vector of length 1e-5 or less becomes zero, so the result is not guaranteed to be a
        // unit vector.
        return m > 1e-5f ? Vector2(x / m, y / m) : zero();
    }
    Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    Vector2 operator-() const { return {-x, -y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    bool operator==(const Vector2&) const = default;

    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    // Unsigned angle in degrees, 0..180.
    static float Angle(Vector2 from, Vector2 to);
    // Signed angle in degrees, counter-clockwise positive.
    static float SignedAngle(Vector2 from, Vector2 to);
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDelta);
};
inline Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Deliberately implicit, as nothing is lost: a Vector2 can be passed wherever a Vector3 is
    // taken, with z = 0.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    // Explicit because it drops z.
    explicit constexpr operator Vector2() const { return {x, y}; }

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 normalized() const {
        float m = magnitude();
        // Gives zero for lengths up to 1e-5; AngleAxis and LookRotation test for that zero to
        // detect a missing direction.
        return m > 1e-5f ? Vector3(x / m, y / m, z / m) : zero();
    }
    Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    bool operator==(const Vector3&) const = default;

    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, as swapping the arguments negates the result: right x up is forward. Parallel
    // inputs give zero.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 Slerp(Vector3 a, Vector3 b, float t);
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta);
    static Vector3 Project(Vector3 v, Vector3 onNormal);
    // Takes away the part along the normal: (1,2,0) with normal (0,2,0) loses (0,2,0) and leaves
    // (1,0,0). A zero normal leaves v unchanged, since Project returns zero.
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }
    static float Angle(Vector3 from, Vector3 to);
    // Angle from 'from' to 'to' in degrees, signed by the side of 'axis'.
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
    // Works per component, so the result may equal neither input; it is the low corner of the box
    // spanning both points.
    static Vector3 Min(Vector3 a, Vector3 b) {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    }
    static Vector3 Max(Vector3 a, Vector3 b) {
        return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    }
};
inline Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

// Unit quaternion (x, y, z, w). Euler angles use one fixed convention: a
// rotation about z, then about x, then about y (each in degrees), so
// Euler(x, y, z) = AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).
struct Quaternion {
    // The default is identity, not all zeros, so a fresh quaternion rotates nothing.
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    // Rotation whose forward (z) looks along 'forward' with 'up' as near up as possible.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    // Negating the vector part inverts only a unit quaternion; the length is not divided out.
    static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
    // For unit quaternions this is the cosine of half the angle between them; a negative value
    // means the two lie on opposite signs, which Lerp and Slerp correct.
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Angle(Quaternion a, Quaternion b);

    // Euler angles (degrees, each in [0, 360)) in the convention above.
    Vector3 eulerAngles() const;
    Quaternion normalized() const;

    // Applies o first, then this rotation, so the order of factors matters. The product is not
    // renormalised, and long chains slowly drift from unit length.
    Quaternion operator*(Quaternion o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vector3 operator*(Vector3 v) const;
    // Compares components, so q and -q are unequal although they rotate alike; Angle gives 0 for
    // that pair.
    bool operator==(const Quaternion&) const = default;
};

// Channels normally run from 0 to 1 but are not clamped on construction; only ToRgba8 limits them.
// The default is opaque black.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    // Blends alpha like the other channels, with no premultiplying.
    static Color Lerp(Color x, Color y, float t) {
        t = Mathf::Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    // From "#RRGGBB" or "#RRGGBBAA"; white when malformed.
    static Color FromHex(const char* hex);
    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    uint32_t ToRgba8() const;
    bool operator==(const Color&) const = default;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: the lower-left corner
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    // Half-open, so rectangles sharing an edge never both claim a point: with x 0 and width 10, 0
    // is inside and 10 is not. A zero width or height contains nothing.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    // Strict comparisons: rectangles that only touch along an edge do not overlap.
    bool Overlaps(const Rect& o) const {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }
    bool operator==(const Rect&) const = default;
};

// An axis-aligned box kept as centre and half size; the corners are worked out on demand. Contains
// and ClosestPoint need extents that are not negative.
struct Bounds {
    Vector3 center, extents;  // extents: half the size
    constexpr Bounds() = default;
    // Takes the full size and halves it, so passing extents here would give a box half as large as
    // meant.
    Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}
    static Bounds FromMinMax(Vector3 mn, Vector3 mx) { return Bounds((mn + mx) * 0.5f, mx - mn); }
    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    // Both ends are inclusive, unlike Rect, so a box of zero size still contains its own centre.
    bool Contains(Vector3 p) const {
        Vector3 a = min(), b = max();
        return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
    }
    // Clamps each axis separately; a point already inside comes back as it is.
    Vector3 ClosestPoint(Vector3 p) const { return Vector3::Min(Vector3::Max(p, min()), max()); }
    // Grows the box just enough: x from -1 to 1 with a point at 3 becomes -1 to 3, centre 1 and
    // extent 2. A default box is a point at the origin, so growing one keeps the origin inside.
    void Encapsulate(Vector3 p) { *this = FromMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
    // Zero inside the box. Compare it with a squared radius, which saves the square root.
    float SqrDistance(Vector3 p) const { return (ClosestPoint(p) - p).sqrMagnitude(); }
};

}  // namespace engine
