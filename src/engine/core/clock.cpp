/*
 * Measures real time with steady_clock, which system clock changes do not affect, counted from
 * RealClock's construction.
 */
#include "engine/core/clock.h"

#include <chrono>

namespace engine {
namespace {
double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

RealClock::RealClock() : start_(SteadySeconds()) {}

double RealClock::Now() const { return SteadySeconds() - start_; }

}  // namespace engine
