/*
 * Streams an object's pose from its owner and eases the other copies towards what they receive.
 * One routine serves both directions of the stream, so its reads must keep the order of its
 * writes. Receiving stores a target and estimates velocities from arrival times; the per-frame
 * update then closes the gap, except that a first or far-off pose is applied at once.
 */
#include "engine/network/network_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/network/network_view.h"

namespace engine {

void NetworkTransform::OnSerializeView(NetworkStream& stream) {
    Transform& t = transform();
    if (stream.IsWriting()) {
        const math::Vec3 p = t.position();
        const float yaw = t.eulerAngles().y;
        const math::Quat q = yaw_only ? math::Quat::Euler(0, yaw, 0) : t.rotation();
        const bool moved = !sent_once_ || (p - sent_position_).Length() > position_threshold ||
                           math::Quat::Angle(q, sent_rotation_) > rotation_threshold_degrees;
        if (!moved && !keyframe_pending_) return;  // at rest: nothing to say
        // Stays set while the object moves, so the first write at rest still gets past the test
        // above and sends the resting pose; that write clears it and later ones return early.
        keyframe_pending_ = moved;
        stream.SendPosition(p);
        if (yaw_only) stream.SendHeading(yaw);
        else stream.SendRotation(q);
        sent_position_ = p;
        sent_rotation_ = q;
        sent_once_ = true;
        return;
    }
    const math::Vec3 p = stream.ReceivePosition();
    const math::Quat q = yaw_only ? math::Quat::Euler(0, stream.ReceiveHeading(), 0) : stream.ReceiveRotation();
    if (stream.failed()) return;
    const double now = engine().time().Now();
    const double dt = now - target_time_;
    // A gap this long means the owner rested or the stream stalled: no motion to carry on.
    constexpr double kLongestGap = 0.5;
    // The lower bound keeps two poses that arrive at nearly the same time from dividing by almost
    // zero.
    if (has_target_ && dt > 1e-4 && dt < kLongestGap) {
        const float inv = static_cast<float>(1.0 / dt);
        target_velocity_ = (p - target_position_) * inv;
        float angle = 0;
        math::Vec3 axis{};
        (q * target_rotation_.Inverse()).Normalized().ToAngleAxis(angle, axis);
        // Takes the short way round: a turn of 350 degrees becomes -10.
        if (angle > 180) angle -= 360;
        target_angular_velocity_ = axis * (angle * 0.01745329252f * inv);
    } else {
        target_velocity_ = {};
        target_angular_velocity_ = {};
    }
    target_time_ = now;
    target_position_ = p;
    target_rotation_ = q;
    if (!has_target_ || (t.position() - p).Length() > teleport_distance) t.SetPositionAndRotation(p, q);
    has_target_ = true;
}

void NetworkTransform::Update() {
    if (!has_target_) return;
    if (auto* view = GetComponent<NetworkView>(); !view || view->IsMine()) {
        // An owner's old target is stale once it hands the object on: the next owner's first
        // pose is taken as it comes.
        if (view) has_target_ = false;
        return;
    }
    Transform& t = transform();
    // Exponential easing keeps the pace independent of frame rate: smoothing 12 over 1/60 s closes
    // about 18% of the gap.
    const float k = 1.0f - std::exp(-smoothing * engine().time().Delta());
    const math::Vec3 p = t.position();
    t.SetPositionAndRotation(p + (target_position_ - p) * k, math::Quat::Slerp(t.rotation(), target_rotation_, k));
}

}  // namespace engine
