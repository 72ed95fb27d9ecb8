// Bounds: an axis-aligned box, for culling and for asking where a mesh or renderer is.
#pragma once

#include <algorithm>

#include "math/mat4.h"
#include "math/vec3.h"

namespace engine {

struct Bounds {
    math::Vec3 min{0, 0, 0};
    math::Vec3 max{0, 0, 0};
    bool empty = true;  // no point added yet

    math::Vec3 center() const { return (min + max) * 0.5f; }
    math::Vec3 size() const { return max - min; }
    math::Vec3 extents() const { return size() * 0.5f; }

    void Encapsulate(math::Vec3 p) {
        if (empty) {
            min = max = p;
            empty = false;
            return;
        }
        min = math::Vec3::Min(min, p);
        max = math::Vec3::Max(max, p);
    }
    void Encapsulate(const Bounds& b) {
        if (b.empty) return;
        Encapsulate(b.min);
        Encapsulate(b.max);
    }
    bool Contains(math::Vec3 p) const {
        return !empty && p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
    }
    bool Intersects(const Bounds& o) const {
        return !empty && !o.empty && min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }

    // The box around this one after an affine transform (exact for the 8 corners).
    Bounds Transformed(const math::Mat4& m) const {
        Bounds out;
        if (empty) return out;
        for (int i = 0; i < 8; ++i) {
            const math::Vec3 corner{(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z};
            out.Encapsulate(m.MultiplyPoint3x4(corner));
        }
        return out;
    }
};

}  // namespace engine
