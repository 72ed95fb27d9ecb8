// Frustum: the six planes of a view-projection matrix, for culling boxes.
#pragma once

#include "engine/render/bounds.h"
#include "math/mat4.h"
#include "math/vec4.h"

namespace engine {

struct Frustum {
    math::Vec4 planes[6];  // (a, b, c, d): a x + b y + c z + d >= 0 inside

    // From an OpenGL-style clip matrix (-w <= x, y, z <= w inside).
    static Frustum FromMatrix(const math::Mat4& view_projection) {
        Frustum f;
        const math::Vec4 r0 = view_projection.GetRow(0), r1 = view_projection.GetRow(1);
        const math::Vec4 r2 = view_projection.GetRow(2), r3 = view_projection.GetRow(3);
        f.planes[0] = r3 + r0;
        f.planes[1] = r3 - r0;
        f.planes[2] = r3 + r1;
        f.planes[3] = r3 - r1;
        f.planes[4] = r3 + r2;
        f.planes[5] = r3 - r2;
        return f;
    }

    // False only when the box is wholly outside one plane (may keep boxes just outside corners).
    bool Intersects(const Bounds& b) const {
        if (b.empty) return false;
        for (const math::Vec4& p : planes) {
            const math::Vec3 far_corner{p.x >= 0 ? b.max.x : b.min.x, p.y >= 0 ? b.max.y : b.min.y,
                                        p.z >= 0 ? b.max.z : b.min.z};
            if (p.x * far_corner.x + p.y * far_corner.y + p.z * far_corner.z + p.w < 0) return false;
        }
        return true;
    }
};

}  // namespace engine
