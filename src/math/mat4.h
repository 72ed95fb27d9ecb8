// 4x4 single-precision matrix, column-major (m[col * 4 + row]) so data() uploads straight to
// OpenGL with transpose = GL_FALSE. Points are column vectors: M * p, and A * B applies B first.
//
// Camera convention. The world is left-handed and a camera looks along its own +z. OpenGL's
// clip space expects a right-handed eye space looking along -z, so the view matrix is the
// inverse of the camera's pose followed by a flip of z:
//     view = Scale(1, 1, -1) * Inverse(TRS(camera_position, camera_rotation, One))
// and Perspective/Ortho are the classic OpenGL projections (clip z in -1..1, w = -z_eye).
// The flip does not change the picture (screen x right, y up); a triangle that is clockwise
// as seen by the camera in the world stays clockwise on screen, so meshes wound clockwise
// for their front face need glFrontFace(GL_CW).
#pragma once

#include "math/quat.h"
#include "math/vec3.h"
#include "math/vec4.h"

namespace math {

struct Mat4 {
    float m[16] = {0};  // zero matrix by default; m[col * 4 + row]

    static constexpr Mat4 Identity() {
        Mat4 r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
        return r;
    }
    static constexpr Mat4 Zero() { return Mat4{}; }

    constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }
    constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }
    constexpr Vec4 GetColumn(int col) const { return {m[col * 4], m[col * 4 + 1], m[col * 4 + 2], m[col * 4 + 3]}; }
    constexpr Vec4 GetRow(int row) const { return {m[row], m[4 + row], m[8 + row], m[12 + row]}; }
    constexpr void SetColumn(int col, Vec4 v) {
        m[col * 4] = v.x; m[col * 4 + 1] = v.y; m[col * 4 + 2] = v.z; m[col * 4 + 3] = v.w;
    }
    constexpr void SetRow(int row, Vec4 v) { m[row] = v.x; m[4 + row] = v.y; m[8 + row] = v.z; m[12 + row] = v.w; }
    // The 16 floats, column-major, for glUniformMatrix4fv.
    constexpr const float* data() const { return m; }
    constexpr float* data() { return m; }

    // Builders: translation, rotation, scale, and all three (scale first, then rotate, then move).
    static constexpr Mat4 Translate(Vec3 t) {
        Mat4 r = Identity();
        r.m[12] = t.x; r.m[13] = t.y; r.m[14] = t.z;
        return r;
    }
    static constexpr Mat4 Rotate(Quat q) { return TRS(Vec3::Zero(), q, Vec3::One()); }
    static constexpr Mat4 Scale(Vec3 s) {
        Mat4 r;
        r.m[0] = s.x; r.m[5] = s.y; r.m[10] = s.z; r.m[15] = 1;
        return r;
    }
    static constexpr Mat4 TRS(Vec3 pos, Quat q, Vec3 s) {
        const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
        const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
        const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
        Mat4 r;
        r.m[0] = (1 - 2 * (yy + zz)) * s.x; r.m[1] = 2 * (xy + wz) * s.x;       r.m[2] = 2 * (xz - wy) * s.x;
        r.m[4] = 2 * (xy - wz) * s.y;       r.m[5] = (1 - 2 * (xx + zz)) * s.y; r.m[6] = 2 * (yz + wx) * s.y;
        r.m[8] = 2 * (xz + wy) * s.z;       r.m[9] = 2 * (yz - wx) * s.z;       r.m[10] = (1 - 2 * (xx + yy)) * s.z;
        r.m[12] = pos.x; r.m[13] = pos.y; r.m[14] = pos.z; r.m[15] = 1;
        return r;
    }

    // OpenGL perspective projection for the eye space described above; fov_y in degrees.
    static Mat4 Perspective(float fov_y_deg, float aspect, float z_near, float z_far);
    // OpenGL orthographic projection of the box [left,right] x [bottom,top] x [-near,-far] in eye space.
    static Mat4 Ortho(float left, float right, float bottom, float top, float z_near, float z_far);
    // View matrix of a camera at eye whose +z looks at target, up as close to `up` as possible.
    static Mat4 LookAt(Vec3 eye, Vec3 target, Vec3 up = Vec3::Up());
    // View matrix of a camera with the given world pose (ignores scale, as cameras should).
    static Mat4 WorldToCamera(Vec3 position, Quat rotation);

    constexpr Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row)
                r.m[c * 4 + row] = m[row] * o.m[c * 4] + m[4 + row] * o.m[c * 4 + 1] +
                                   m[8 + row] * o.m[c * 4 + 2] + m[12 + row] * o.m[c * 4 + 3];
        return r;
    }
    constexpr Vec4 operator*(Vec4 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
                m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
                m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
                m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
    }

    // Full projective transform of a point, divided by the resulting w.
    Vec3 MultiplyPoint(Vec3 p) const {
        const Vec4 r = *this * Vec4(p, 1);
        return {r.x / r.w, r.y / r.w, r.z / r.w};
    }
    // Affine transform of a point (the bottom row is assumed to be 0 0 0 1): faster.
    constexpr Vec3 MultiplyPoint3x4(Vec3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    // Transforms a direction: no translation.
    constexpr Vec3 MultiplyVector(Vec3 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z,
                m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }
    // Translation part.
    constexpr Vec3 GetPosition() const { return {m[12], m[13], m[14]}; }

    constexpr Mat4 Transpose() const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) r.m[c * 4 + row] = m[row * 4 + c];
        return r;
    }
    float Determinant() const;
    // General inverse; the zero matrix when this one is singular.
    Mat4 Inverse() const;
};

// Approximate, column by column with the Vec4 rule.
inline bool operator==(const Mat4& a, const Mat4& b) {
    for (int c = 0; c < 4; ++c)
        if (a.GetColumn(c) != b.GetColumn(c)) return false;
    return true;
}
inline bool operator!=(const Mat4& a, const Mat4& b) { return !(a == b); }

}  // namespace math
