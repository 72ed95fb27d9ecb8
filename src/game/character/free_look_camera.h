// FreeLookCamera: an orbit camera around a target (a vehicle's passenger camera). A pivot
// follows the target with a lag and turns with the look axes; the camera sits `distance` behind
// the pivot, pulled in to 0.3 units in front of anything between them except the followed
// vehicle itself (colliders tagged "Vehicle").
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "math/vec3.h"

namespace game {

class FreeLookCamera final : public engine::Component {
public:
    // Distance kept in front of an obstacle.
    static constexpr float kWallGap = 0.3f;

    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::GameObject> m_Camera;
    engine::Ref<engine::GameObject> pivot;
    float cam_rotation_speed = 2.5f;  // not used
    float distance = 5;
    float follow_speed = 6.83f;
    float maxY = 60;      // pitch limit, degrees
    float min_dist = -1;  // nearest camera offset along the pivot's forward axis
    float x = 0, y = 0;   // yaw and pitch, degrees
    math::Vec3 pivot_vector{0, 1.5f, 0};

    void SetTarget(engine::Ref<engine::GameObject> t) { target = std::move(t); }
    void SetConfig(math::Vec3 pivot_offset, float dist) {
        pivot_vector = pivot_offset;
        distance = dist;
    }
    // The camera's wanted offset along the pivot's forward axis after the wall test (step 3-4).
    float WantedOffset() const;

protected:
    void LateUpdate() override;
};

}  // namespace game
