// NetworkTransform: streams the position and rotation of a moving object (players, props,
// vehicles, animals) from its owner and moves the copies on every other client towards the
// received pose. Positions and rotations travel quantised; an object at rest sends one last
// keyframe and then nothing until it moves again.
//
// The stream: position (6 bytes), then the rotation (4 bytes), or with yaw_only the turn about
// the vertical (a 2-byte heading).
#pragma once

#include "engine/core/component.h"
#include "engine/network/network_stream.h"
#include "math/quat.h"
#include "math/vec3.h"

namespace engine {

class NetworkTransform final : public Component, public NetworkStreamObserver {
public:
    // Below these changes the object counts as at rest.
    float position_threshold = 0.01f;
    float rotation_threshold_degrees = 0.5f;
    // Copies farther than this from the received pose jump to it instead of gliding.
    float teleport_distance = 5.0f;
    // How fast copies close the gap to the received pose (per second).
    float smoothing = 12.0f;
    // Upright objects (characters) turn about the vertical only: their rotation travels as a
    // heading, and copies stand upright. Both ends must agree (the template sets it).
    bool yaw_only = false;

    void OnSerializeView(NetworkStream& stream) override;

    bool HasTarget() const { return has_target_; }
    math::Vec3 TargetPosition() const { return target_position_; }
    math::Quat TargetRotation() const { return target_rotation_; }
    // The motion between the last two received poses (zero after a rest or a long gap): what a
    // copy that takes over the simulation starts from.
    math::Vec3 TargetVelocity() const { return target_velocity_; }
    math::Vec3 TargetAngularVelocity() const { return target_angular_velocity_; }  // rad/s
    double TargetTime() const { return target_time_; }  // engine time the last pose came

protected:
    void Update() override;

private:
    math::Vec3 sent_position_{};
    math::Quat sent_rotation_{};
    bool sent_once_ = false;
    bool keyframe_pending_ = false;  // moved last tick: send the resting pose once more

    math::Vec3 target_position_{};
    math::Quat target_rotation_{};
    bool has_target_ = false;
    math::Vec3 target_velocity_{};
    math::Vec3 target_angular_velocity_{};
    double target_time_ = 0;
};

}  // namespace engine
