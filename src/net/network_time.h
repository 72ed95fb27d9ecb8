// NetworkTime: the client's estimate of the room's clock from ping/pong samples. The estimate
// uses the sample with the shortest round trip of the recent ones, so it is within half a round
// trip of the server, and it never runs backwards.
#pragma once

#include <array>
#include <cstddef>

namespace net {

class NetworkTime {
public:
    // Forgets every sample (a new room has a new clock).
    void Reset();
    // A reading of the remote clock taken at local time now, when the round trip is unknown.
    void Seed(double remote_time, double now);
    // A ping sent at local time sent, answered with remote_time, received at local time now.
    void AddSample(double sent, double remote_time, double now);
    // The remote clock at local time now; monotonic across calls.
    double Time(double now);
    bool has_estimate() const { return has_estimate_; }
    // The round trip of the best recent sample (0 before the first one).
    double round_trip() const { return best_rtt_; }

private:
    struct Sample {
        double offset = 0;
        double rtt = 0;
    };
    void Choose();

    std::array<Sample, 8> samples_{};
    std::size_t count_ = 0;
    std::size_t next_ = 0;
    double offset_ = 0;
    double best_rtt_ = 0;
    double last_time_ = 0;
    bool has_estimate_ = false;
};

}  // namespace net
