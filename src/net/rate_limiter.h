// A token bucket: sustained rate with a burst allowance, refilled from the caller's clock.
#pragma once

#include <algorithm>

namespace net {

class TokenBucket {
public:
    TokenBucket() = default;
    TokenBucket(double rate_per_second, double burst) : rate_(rate_per_second), burst_(burst), tokens_(burst) {}

    // Takes cost tokens when there are enough; false (and nothing taken) otherwise.
    bool Take(double now, double cost) {
        Refill(now);
        if (tokens_ < cost) return false;
        tokens_ -= cost;
        return true;
    }

private:
    void Refill(double now) {
        if (last_ < 0) last_ = now;
        tokens_ = std::min(burst_, tokens_ + (now - last_) * rate_);
        last_ = now;
    }

    double rate_ = 0;
    double burst_ = 0;
    double tokens_ = 0;
    double last_ = -1;
};

}  // namespace net
