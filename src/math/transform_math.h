// World/local conversions for a hierarchy of transforms, each given as its local position,
// rotation and scale relative to its parent. A chain lists the levels root first and the
// object itself last; an empty chain is the identity (the world).
//
// Each level maps a local point p to parent space as position + rotation * Scale(scale, p).
// The inverse functions undo exactly that, level by level, so they stay exact for non-uniform
// scale under rotated parents; a zero scale component maps to 0 instead of dividing by zero.
#pragma once

#include <span>

#include "math/mat4.h"
#include "math/quat.h"
#include "math/vec3.h"

namespace math {

struct Trs {
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::One();
};

using TrsChain = std::span<const Trs>;

// Local point of the last level -> world point.
Vec3 TransformPoint(TrsChain chain, Vec3 local_point);
// World point -> local point of the last level.
Vec3 InverseTransformPoint(TrsChain chain, Vec3 world_point);
// Rotation only: keeps the length of the direction.
Vec3 TransformDirection(TrsChain chain, Vec3 local_direction);
Vec3 InverseTransformDirection(TrsChain chain, Vec3 world_direction);
// Rotation and scale, no translation: for offsets and velocities.
Vec3 TransformVector(TrsChain chain, Vec3 local_vector);
Vec3 InverseTransformVector(TrsChain chain, Vec3 world_vector);

// World pose of the last level.
Vec3 WorldPosition(TrsChain chain);
Quat WorldRotation(TrsChain chain);
// World scale as seen along the object's own axes; exact unless a rotated parent is scaled
// non-uniformly (then the world transform has shear and no scale describes it).
Vec3 LossyScale(TrsChain chain);

// The matrices of the chain: local of the last level -> world, and back.
Mat4 LocalToWorldMatrix(TrsChain chain);
Mat4 WorldToLocalMatrix(TrsChain chain);
// The inverse of one level's TRS matrix, built directly (safe for zero scale components).
Mat4 InverseTRS(const Trs& level);

// Single-level forms, for a transform whose parent is the world.
inline Vec3 TransformPoint(const Trs& t, Vec3 p) { return TransformPoint(TrsChain(&t, 1), p); }
inline Vec3 InverseTransformPoint(const Trs& t, Vec3 p) { return InverseTransformPoint(TrsChain(&t, 1), p); }
inline Vec3 TransformDirection(const Trs& t, Vec3 d) { return t.rotation * d; }
inline Vec3 InverseTransformDirection(const Trs& t, Vec3 d) { return Quat::Inverse(t.rotation) * d; }
inline Vec3 TransformVector(const Trs& t, Vec3 v) { return t.rotation * Vec3::Scale(t.scale, v); }
inline Vec3 InverseTransformVector(const Trs& t, Vec3 v) { return InverseTransformVector(TrsChain(&t, 1), v); }

}  // namespace math
