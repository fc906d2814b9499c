/*
 * Builds and applies 4x4 transforms for column vectors: translation sits in column 3, and in a
 * product the right-hand matrix acts first. The builders start from the identity that a new
 * Matrix4 holds and overwrite only the cells they need, except Perspective, which zeroes it first.
 * Transform4 keeps w for projections, while the 3x4 and vector products skip it.
 */
#include "engine/gfx/Matrix4.h"

#include <cmath>

namespace engine {

Matrix4 Matrix4::Translate(Vector3 t) {
    Matrix4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Matrix4 Matrix4::Scale(Vector3 s) {
    Matrix4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
}

Matrix4 Matrix4::Rotate(Quaternion q) {
    // Columns are the rotated axes, so this agrees with Quaternion * Vector3.
    Matrix4 r;
    Vector3 cols[3] = {q * Vector3::right(), q * Vector3::up(), q * Vector3::forward()};
    for (int c = 0; c < 3; ++c) {
        r.at(0, c) = cols[c].x;
        r.at(1, c) = cols[c].y;
        r.at(2, c) = cols[c].z;
    }
    return r;
}

Matrix4 Matrix4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    Matrix4 r = Rotate(q);
    // Scaling the columns of the rotation equals Translate * Rotate * Scale without two full
    // products, so a point is scaled first, then rotated, then moved.
    for (int row = 0; row < 3; ++row) {
        r.at(row, 0) *= s.x;
        r.at(row, 1) *= s.y;
        r.at(row, 2) *= s.z;
    }
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Matrix4 Matrix4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
    Matrix4 r;
    float f = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
    r.m.fill(0);
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    // These two cells map the near plane to depth -1 and the far plane to +1 after the division by
    // w. For near 1 and far 3 they are -2 and -3: view z = -1 gives 2 - 3 = -1 with w = 1, and z =
    // -3 gives 6 - 3 = 3 with w = 3.
    r.at(2, 2) = (zFar + zNear) / (zNear - zFar);
    r.at(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
    // Makes w the distance ahead, -z, which is what shrinks far things.
    r.at(3, 2) = -1.0f;
    return r;
}

Matrix4 Matrix4::operator*(const Matrix4& o) const {
    Matrix4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, col);
            r.at(row, col) = s;
        }
    return r;
}

std::array<float, 4> Matrix4::Transform4(Vector3 p) const {
    std::array<float, 4> out{};
    for (int row = 0; row < 4; ++row)
        out[row] = at(row, 0) * p.x + at(row, 1) * p.y + at(row, 2) * p.z + at(row, 3);
    return out;
}

Vector3 Matrix4::MultiplyPoint(Vector3 p) const {
    auto v = Transform4(p);
    if (v[3] != 0) return {v[0] / v[3], v[1] / v[3], v[2] / v[3]};
    return {v[0], v[1], v[2]};
}

Vector3 Matrix4::MultiplyPoint3x4(Vector3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

// Leaves out column 3, so directions turn and scale but do not move.
Vector3 Matrix4::MultiplyVector(Vector3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
            at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

Matrix4 Matrix4::Transposed() const {
    Matrix4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) r.at(row, col) = at(col, row);
    return r;
}

Matrix4 Matrix4::Inverse() const {
    // Gauss-Jordan with partial pivoting on an augmented copy.
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a[r][c] = at(r, c);
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        // Taking the largest entry at or below the diagonal avoids dividing by a zero or tiny one
        // and limits rounding error.
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        if (std::fabs(a[pivot][c]) < 1e-12) return Identity();
        if (pivot != c)
            for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[pivot][k]);
        double inv = 1.0 / a[c][c];
        for (int k = 0; k < 8; ++k) a[c][k] *= inv;
        for (int r = 0; r < 4; ++r) {
            if (r == c) continue;
            double f = a[r][c];
            if (f == 0) continue;
            for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
        }
    }
    Matrix4 out;
    // The left half is now the identity, so the right half holds the inverse.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.at(r, c) = static_cast<float>(a[r][c + 4]);
    return out;
}

}  // namespace engine
