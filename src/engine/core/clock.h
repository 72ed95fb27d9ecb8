// Clocks the engine reads once per frame. The shipped client uses the real clock; tests and
// headless runs use a manual clock so that the same inputs give the same frames.
#pragma once

namespace engine {

class IClock {
public:
    virtual ~IClock() = default;
    // Seconds since an arbitrary start; never decreases.
    virtual double Now() const = 0;
};

class RealClock final : public IClock {
public:
    RealClock();
    double Now() const override;

private:
    double start_;
};

class ManualClock final : public IClock {
public:
    double Now() const override { return now_; }
    void Advance(double seconds) {
        if (seconds > 0) now_ += seconds;
    }

private:
    double now_ = 0;
};

}  // namespace engine
