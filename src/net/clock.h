// Time sources. Everything in net/ reads time through a Clock so that tests and the loopback
// transport can drive the server and clients with one manual clock.
#pragma once

#include <atomic>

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

// A clock that moves only when told to. Safe to read from another thread (a server thread
// that shares the game's time) while one thread moves it.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 0) : now_(start) {}
    double Now() const override { return now_.load(std::memory_order_relaxed); }
    void Advance(double seconds) { now_.store(Now() + seconds, std::memory_order_relaxed); }
    void Set(double now) { now_.store(now, std::memory_order_relaxed); }

private:
    std::atomic<double> now_;
};

}  // namespace net
