/*
 * Converts points, directions and offsets between the space of a chain's last level and the world.
 * Local-to-world vector code walks the chain from the back, since the object is last, and the
 * inverses walk from the root. Directions go through the combined rotation, while the matrix
 * functions compose the same mappings as products.
 */
#include "math/transform_math.h"

namespace math {

namespace {

// 1/s per component, 0 where s is zero: a flattened axis maps everything onto its plane.
Vec3 SafeReciprocal(Vec3 s) {
    // The test is for exact zero, so a tiny scale still yields a huge reciprocal.
    auto inv = [](float v) { return v != 0.0f ? 1.0f / v : 0.0f; };
    return {inv(s.x), inv(s.y), inv(s.z)};
}

}  // namespace

Vec3 TransformPoint(TrsChain chain, Vec3 p) {
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        p = it->position + it->rotation * Vec3::Scale(it->scale, p);
    return p;
}

Vec3 InverseTransformPoint(TrsChain chain, Vec3 p) {
    // Root first peels off the outermost level first. With unrotated levels, root at x = 10 scaled
    // by 2 and child at x = 1 scaled by 1, world 18 becomes 4, then local 3.
    for (const Trs& t : chain)
        p = Vec3::Scale(SafeReciprocal(t.scale), Quat::Inverse(t.rotation) * (p - t.position));
    return p;
}

Vec3 TransformDirection(TrsChain chain, Vec3 d) { return WorldRotation(chain) * d; }

Vec3 InverseTransformDirection(TrsChain chain, Vec3 d) { return Quat::Inverse(WorldRotation(chain)) * d; }

Vec3 TransformVector(TrsChain chain, Vec3 v) {
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) v = it->rotation * Vec3::Scale(it->scale, v);
    return v;
}

Vec3 InverseTransformVector(TrsChain chain, Vec3 v) {
    for (const Trs& t : chain) v = Vec3::Scale(SafeReciprocal(t.scale), Quat::Inverse(t.rotation) * v);
    return v;
}

Vec3 WorldPosition(TrsChain chain) {
    if (chain.empty()) return Vec3::Zero();
    // A level's own rotation and scale don't move its origin, so only its ancestors are applied to
    // its position.
    return TransformPoint(chain.first(chain.size() - 1), chain.back().position);
}

Quat WorldRotation(TrsChain chain) {
    Quat q = Quat::Identity();
    // The right operand acts first, so appending each child on the right applies the deepest
    // rotation first.
    for (const Trs& t : chain) q = q * t.rotation;
    return q.Normalized();
}

Vec3 LossyScale(TrsChain chain) {
    // Undo the world rotation from the world 3x3 and read the diagonal.
    const Quat inv = Quat::Inverse(WorldRotation(chain));
    // For one level scaled (2, 3, 4), Right comes back as (2, 0, 0) and x reads 2.
    return {(inv * TransformVector(chain, Vec3::Right())).x,
            (inv * TransformVector(chain, Vec3::Up())).y,
            (inv * TransformVector(chain, Vec3::Forward())).z};
}

Mat4 LocalToWorldMatrix(TrsChain chain) {
    Mat4 m = Mat4::Identity();
    for (const Trs& t : chain) m = m * Mat4::TRS(t.position, t.rotation, t.scale);
    return m;
}

Mat4 InverseTRS(const Trs& t) {
    // S^-1 * R^-1 * T^-1, composed directly.
    const Vec3 inv_scale = SafeReciprocal(t.scale);
    const Mat4 rs = Mat4::Scale(inv_scale) * Mat4::Rotate(Quat::Inverse(t.rotation));
    Mat4 r = rs;
    // The translation is undone before rotation and scale, so it must pass through them: position
    // 10 with scale 2 gives -5, and world 14 maps to 7 - 5 = 2.
    const Vec3 moved = rs.MultiplyVector(-t.position);
    r.m[12] = moved.x;
    r.m[13] = moved.y;
    r.m[14] = moved.z;
    return r;
}

Mat4 WorldToLocalMatrix(TrsChain chain) {
    Mat4 m = Mat4::Identity();
    // Each deeper inverse goes on the left, so the root's is applied first.
    for (const Trs& t : chain) m = InverseTRS(t) * m;
    return m;
}

}  // namespace math
