// Time sources. Everything in net/ reads time through a Clock so that tests and the loopback
// transport can drive the server and clients with one manual clock.
#pragma once

namespace net {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary fixed point; never goes backwards.
    virtual double Now() const = 0;
};

// The monotonic wall clock.
class SteadyClock final : public Clock {
public:
    double Now() const override;
    // One process-wide instance for callers that have no clock of their own.
    static const SteadyClock& Instance();
};

// A clock that moves only when told to.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 0) : now_(start) {}
    double Now() const override { return now_; }
    void Advance(double seconds) { now_ += seconds; }
    void Set(double now) { now_ = now; }

private:
    double now_;
};

}  // namespace net
