// Ray: a half-line from an origin along a unit direction, as cameras hand out for picking and
// physics queries take.
#pragma once

#include "math/vec3.h"

namespace math {

struct Ray {
    math::Vec3 origin;
    math::Vec3 direction{0, 0, 1};  // unit length

    Ray() = default;
    // The direction is normalised (a zero direction stays zero).
    Ray(math::Vec3 o, math::Vec3 d) : origin(o), direction(d.Normalized()) {}
    math::Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace math
