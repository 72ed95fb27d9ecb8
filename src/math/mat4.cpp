/*
 * Builds projection and view matrices and inverts general 4x4 matrices. A world point goes through
 * the view matrix first, then the projection, so both must agree that points in front of the
 * camera have negative eye z. Determinant and Inverse expand the same 2x2 sub-determinants, so a
 * change to those terms belongs in both.
 */
#include "math/mat4.h"

#include <cmath>

namespace math {

// Entries not set here stay zero from Mat4's default. With z_near 1 and z_far 3 the third row
// holds -2 and -3, so after the divide by w eye z -1 lands on -1 / 1 = -1 and eye z -3 on 3 / 3 =
// 1.
Mat4 Mat4::Perspective(float fov_y_deg, float aspect, float z_near, float z_far) {
    const float f = 1.0f / std::tan(fov_y_deg * kDeg2Rad * 0.5f);
    const float depth = z_near - z_far;
    Mat4 r;
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    r(2, 2) = (z_far + z_near) / depth;
    r(2, 3) = 2.0f * z_far * z_near / depth;
    r(3, 2) = -1.0f;
    return r;
}

// Starting from the identity keeps w at 1, so size does not depend on depth. With left 0 and right
// 10, x becomes 0.2 * x - 1, which runs from -1 to 1.
Mat4 Mat4::Ortho(float left, float right, float bottom, float top, float z_near, float z_far) {
    Mat4 r = Identity();
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    r(2, 2) = -2.0f / (z_far - z_near);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(z_far + z_near) / (z_far - z_near);
    return r;
}

Mat4 Mat4::WorldToCamera(Vec3 position, Quat rotation) {
    // Inverse of a pure rotation + translation, then the z flip into OpenGL eye space.
    const Quat inv = Quat::Inverse(rotation.Normalized());
    // The translation is on the right so it acts first: the camera moves to the origin before its
    // rotation is undone. Negating row 2 then gives a point 5 units ahead an eye z of -5.
    Mat4 r = Rotate(inv) * Translate(-position);
    r(2, 0) = -r(2, 0);
    r(2, 1) = -r(2, 1);
    r(2, 2) = -r(2, 2);
    r(2, 3) = -r(2, 3);
    return r;
}

Mat4 Mat4::LookAt(Vec3 eye, Vec3 target, Vec3 up) {
    return WorldToCamera(eye, Quat::LookRotation(target - eye, up));
}

float Mat4::Determinant() const {
    const float* a = m;
    const float s0 = a[0] * a[5] - a[4] * a[1];
    const float s1 = a[0] * a[6] - a[4] * a[2];
    const float s2 = a[0] * a[7] - a[4] * a[3];
    const float s3 = a[1] * a[6] - a[5] * a[2];
    const float s4 = a[1] * a[7] - a[5] * a[3];
    const float s5 = a[2] * a[7] - a[6] * a[3];
    const float c5 = a[10] * a[15] - a[14] * a[11];
    const float c4 = a[9] * a[15] - a[13] * a[11];
    const float c3 = a[9] * a[14] - a[13] * a[10];
    const float c2 = a[8] * a[15] - a[12] * a[11];
    const float c1 = a[8] * a[14] - a[12] * a[10];
    const float c0 = a[8] * a[13] - a[12] * a[9];
    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

Mat4 Mat4::Inverse() const {
    // Cofactors from 2x2 sub-determinants of the first two and last two columns. The formula
    // is symmetric under transposition, so storage order does not matter.
    const float* a = m;
    const float s0 = a[0] * a[5] - a[4] * a[1];
    const float s1 = a[0] * a[6] - a[4] * a[2];
    const float s2 = a[0] * a[7] - a[4] * a[3];
    const float s3 = a[1] * a[6] - a[5] * a[2];
    const float s4 = a[1] * a[7] - a[5] * a[3];
    const float s5 = a[2] * a[7] - a[6] * a[3];
    const float c5 = a[10] * a[15] - a[14] * a[11];
    const float c4 = a[9] * a[15] - a[13] * a[11];
    const float c3 = a[9] * a[14] - a[13] * a[10];
    const float c2 = a[8] * a[15] - a[12] * a[11];
    const float c1 = a[8] * a[14] - a[12] * a[10];
    const float c0 = a[8] * a[13] - a[12] * a[9];
    const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // An exact test without tolerance: a nearly singular matrix is still inverted, with very large
    // entries. Scale(0, 1, 1) has determinant 0 and takes this exit.
    if (det == 0.0f || !std::isfinite(det)) return Zero();
    const float k = 1.0f / det;
    Mat4 r;
    float* b = r.m;
    b[0] = (a[5] * c5 - a[6] * c4 + a[7] * c3) * k;
    b[1] = (-a[1] * c5 + a[2] * c4 - a[3] * c3) * k;
    b[2] = (a[13] * s5 - a[14] * s4 + a[15] * s3) * k;
    b[3] = (-a[9] * s5 + a[10] * s4 - a[11] * s3) * k;
    b[4] = (-a[4] * c5 + a[6] * c2 - a[7] * c1) * k;
    b[5] = (a[0] * c5 - a[2] * c2 + a[3] * c1) * k;
    b[6] = (-a[12] * s5 + a[14] * s2 - a[15] * s1) * k;
    b[7] = (a[8] * s5 - a[10] * s2 + a[11] * s1) * k;
    b[8] = (a[4] * c4 - a[5] * c2 + a[7] * c0) * k;
    b[9] = (-a[0] * c4 + a[1] * c2 - a[3] * c0) * k;
    b[10] = (a[12] * s4 - a[13] * s2 + a[15] * s0) * k;
    b[11] = (-a[8] * s4 + a[9] * s2 - a[11] * s0) * k;
    b[12] = (-a[4] * c3 + a[5] * c1 - a[6] * c0) * k;
    b[13] = (a[0] * c3 - a[1] * c1 + a[2] * c0) * k;
    b[14] = (-a[12] * s3 + a[13] * s1 - a[14] * s0) * k;
    b[15] = (a[8] * s3 - a[9] * s1 + a[10] * s0) * k;
    return r;
}

}  // namespace math
