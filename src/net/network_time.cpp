/*
 * Estimates the room's clock as local time plus an offset, taken from the shortest round trip
 * among the last eight samples, or from a seed until one arrives.
 */
#include "net/network_time.h"

#include <algorithm>

namespace net {

void NetworkTime::Reset() { *this = NetworkTime(); }

void NetworkTime::Seed(double remote_time, double now) {
    if (count_ > 0) return;  // a measured sample beats a seed
    offset_ = remote_time - now;
    has_estimate_ = true;
}

void NetworkTime::AddSample(double sent, double remote_time, double now) {
    const double rtt = now - sent;
    if (rtt < 0 || rtt > 10) return;
    // Sent at 10, answered with 105, received at 10.2: rtt is 0.2 and the offset 105 + 0.1 - 10.2
    // = 94.9.
    samples_[next_] = {remote_time + rtt / 2 - now, rtt};
    next_ = (next_ + 1) % samples_.size();
    count_ = std::min(count_ + 1, samples_.size());
    Choose();
}

void NetworkTime::Choose() {
    std::size_t best = 0;
    for (std::size_t i = 1; i < count_; ++i) {
        if (samples_[i].rtt < samples_[best].rtt) best = i;
    }
    offset_ = samples_[best].offset;
    best_rtt_ = samples_[best].rtt;
    has_estimate_ = true;
}

double NetworkTime::Time(double now) {
    // After the offset drops, the result stands still until the new estimate catches up.
    last_time_ = std::max(last_time_, now + offset_);
    return last_time_;
}

}  // namespace net
