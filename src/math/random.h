// Seedable pseudo-random numbers for gameplay: xorshift128 with the engine's seeding, so the same
// seed gives the same sequence on every platform and compiler. The vector and rotation helpers
// use rejection sampling (only +, *, / and sqrt, which IEEE rounds exactly), so they repeat bit
// for bit too. Not for anything secret.
#pragma once

#include <cstdint>

#include "math/quat.h"
#include "math/vec2.h"
#include "math/vec3.h"

namespace math {

class Random {
public:
    // The whole generator state, to save and restore a sequence.
    struct State {
        std::uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        bool operator==(const State&) const = default;
    };

    explicit Random(std::uint32_t seed = 0) { SetSeed(seed); }

    void SetSeed(std::uint32_t seed);
    State GetState() const { return state_; }
    void SetState(const State& state);

    // The next raw 32 random bits.
    std::uint32_t NextUInt();

    // Uniform in [0, 1], both ends included.
    float Value();
    // Uniform int in [min, max_exclusive); min when the range is empty. If max_exclusive < min,
    // the result lies in (max_exclusive, min], as the engine does.
    int Range(int min, int max_exclusive);
    // Uniform int in [min, max], both ends included (order of the bounds does not matter).
    int RangeInclusive(int min, int max);
    // Uniform float in [min, max], both ends included.
    float Range(float min, float max);

    // Uniform point in the unit disc / ball (boundary included).
    Vec2 InsideUnitCircle();
    Vec3 InsideUnitSphere();
    // Uniform unit-length direction.
    Vec3 OnUnitSphere();
    // Uniform rotation (unit quaternion).
    Quat RotationUniform();

private:
    State state_;
};

// The process-wide generator (main thread only), seeded from the system at first use; tests
// call DefaultRandom().SetSeed(n) to make it repeatable.
Random& DefaultRandom();

}  // namespace math
