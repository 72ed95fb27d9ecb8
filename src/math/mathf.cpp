#include "math/mathf.h"

#include <climits>

namespace math {

float SmoothDamp(float current, float target, float& current_velocity, float smooth_time,
                 float max_speed, float delta_time) {
    (void)target; (void)smooth_time; (void)max_speed; (void)delta_time;
    current_velocity = 0;
    return current;
}

float RoundHalfEven(float v) { return v; }

int SaturateToInt(float v) { return static_cast<int>(v); }

int NextPowerOfTwo(int v) { return v; }

}  // namespace math
