/*
 * Eases a position towards a target with a damped spring, carrying the velocity between calls
 * through the caller's reference.
 */
#include "math/vec3.h"

namespace math {

Vec3 Vec3::SmoothDamp(Vec3 current, Vec3 target, Vec3& current_velocity, float smooth_time,
                      float max_speed, float delta_time) {
    // The scalar spring of math::SmoothDamp, with the change clamped as a vector.
    smooth_time = std::fmax(0.0001f, smooth_time);
    const float omega = 2.0f / smooth_time;
    const float x = omega * delta_time;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vec3 original_target = target;
    // Limits the distance chased, keeping its direction: speed 4 and time 0.5 allow 2 units.
    const Vec3 change = ClampLength(current - target, max_speed * smooth_time);
    target = current - change;
    const Vec3 temp = (current_velocity + change * omega) * delta_time;
    current_velocity = (current_velocity - temp * omega) * decay;
    Vec3 output = target + (change + temp) * decay;
    // A positive dot means the step passed the real target, so it lands there and stops instead of
    // oscillating.
    if (Dot(original_target - current, output - original_target) > 0) {
        output = original_target;
        current_velocity = Zero();
    }
    return output;
}

}  // namespace math
