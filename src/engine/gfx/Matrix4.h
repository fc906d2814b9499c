#pragma once
// Column-major 4x4 matrix, laid out as OpenGL reads it (m[col * 4 + row]).
#include <array>

#include "engine/core/Math.h"

namespace engine {

struct Matrix4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4 Identity() { return {}; }
    static Matrix4 Translate(Vector3 t);
    static Matrix4 Scale(Vector3 s);
    static Matrix4 Rotate(Quaternion q);
    static Matrix4 TRS(Vector3 t, Quaternion r, Vector3 s);
    // OpenGL clip space from a view space looking down -z; fov is vertical, in degrees.
    static Matrix4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    Matrix4 operator*(const Matrix4& o) const;
    // Full product with w, divided by w when w is not 0.
    Vector3 MultiplyPoint(Vector3 p) const;
    // Affine product (ignores the projective row).
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;
    // x, y, z, w of the product with (p, 1).
    std::array<float, 4> Transform4(Vector3 p) const;
    // General inverse; the identity when the matrix is singular.
    Matrix4 Inverse() const;
    Matrix4 Transposed() const;
};

}  // namespace engine
