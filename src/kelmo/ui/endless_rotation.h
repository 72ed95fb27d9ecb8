// EndlessRotation: turns its object by a fixed step every frame, whatever the frame's duration
// (the warning panel's spinning progress indicator).
#pragma once

#include "engine/core/component.h"
#include "math/quat.h"
#include "math/vec3.h"

namespace Kelmo::UI {

class EndlessRotation final : public engine::Component {
public:
    static constexpr bool kDisallowMultiple = true;

    // Degrees per frame about the local x, y and z axes.
    math::Vec3 speed() const { return current_speed; }
    // Stores the speed and derives the per-frame rotation (z, then x, then y).
    void SetSpeed(math::Vec3 value);

    math::Vec3 current_speed{0, 0, 1};
    math::Quat rotate_per_frame = math::Quat::Identity();

protected:
    void Created() override { SetSpeed(current_speed); }
    void Update() override;
};

}  // namespace Kelmo::UI
