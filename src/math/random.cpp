#include "math/random.h"

#include <algorithm>
#include <chrono>
#include <random>

namespace math {

void Random::SetSeed(std::uint32_t seed) {
    // The engine's seeding: each word from the previous by the Mersenne Twister init step.
    state_.s0 = seed;
    state_.s1 = state_.s0 * 1812433253u + 1u;
    state_.s2 = state_.s1 * 1812433253u + 1u;
    state_.s3 = state_.s2 * 1812433253u + 1u;
}

void Random::SetState(const State& state) {
    state_ = state;
    // An all-zero state would stay zero for ever.
    if (state_ == State{}) SetSeed(0);
}

std::uint32_t Random::NextUInt() {
    const std::uint32_t t = state_.s0 ^ (state_.s0 << 11);
    state_.s0 = state_.s1;
    state_.s1 = state_.s2;
    state_.s2 = state_.s3;
    state_.s3 = state_.s3 ^ (state_.s3 >> 19) ^ t ^ (t >> 8);
    return state_.s3;
}

float Random::Value() {
    // 23 random bits over 2^23 - 1 steps: both 0 and 1 are reachable.
    return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f;
}

namespace {

// Uniform in [0, span) for span in [1, 2^32], by multiply-shift (no division, tiny bias).
std::int64_t Below(std::uint32_t bits, std::uint64_t span) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(bits) * span) >> 32);
}

}  // namespace

int Random::Range(int min, int max_exclusive) {
    if (min < max_exclusive) {
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max_exclusive) - min);
        return static_cast<int>(min + Below(NextUInt(), span));
    }
    if (min > max_exclusive) {
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(min) - max_exclusive);
        return static_cast<int>(min - Below(NextUInt(), span));
    }
    return min;
}

int Random::RangeInclusive(int min, int max) {
    const int lo = std::min(min, max), hi = std::max(min, max);
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo + 1);
    return static_cast<int>(lo + Below(NextUInt(), span));
}

float Random::Range(float min, float max) {
    const float t = Value();
    // This form hits both ends exactly; the clamp removes a last-bit overshoot in between.
    const float v = min * (1.0f - t) + max * t;
    return Clamp(v, std::fmin(min, max), std::fmax(min, max));
}

Vec2 Random::InsideUnitCircle() {
    for (;;) {
        const Vec2 p(Value() * 2 - 1, Value() * 2 - 1);
        if (p.SqrLength() <= 1.0f) return p;
    }
}

Vec3 Random::InsideUnitSphere() {
    for (;;) {
        const Vec3 p(Value() * 2 - 1, Value() * 2 - 1, Value() * 2 - 1);
        if (p.SqrLength() <= 1.0f) return p;
    }
}

Vec3 Random::OnUnitSphere() {
    for (;;) {
        const Vec3 p = InsideUnitSphere();
        const float sqr = p.SqrLength();
        if (sqr > 1e-4f) return p / std::sqrt(sqr);
    }
}

Quat Random::RotationUniform() {
    // Uniform directions in 4D are uniform rotations.
    for (;;) {
        const Quat q(Value() * 2 - 1, Value() * 2 - 1, Value() * 2 - 1, Value() * 2 - 1);
        const float sqr = Quat::Dot(q, q);
        if (sqr > 1e-4f && sqr <= 1.0f) {
            const float len = std::sqrt(sqr);
            return {q.x / len, q.y / len, q.z / len, q.w / len};
        }
    }
}

Random& DefaultRandom() {
    static Random instance([] {
        try {
            return static_cast<std::uint32_t>(std::random_device{}());
        } catch (...) {
            // No entropy source: the clock is random enough for gameplay.
            return static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        }
    }());
    return instance;
}

}  // namespace math
