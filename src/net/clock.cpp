/*
 * Reads the standard library's monotonic clock as fractional seconds, so system time changes do
 * not affect it.
 */
#include "net/clock.h"

#include <chrono>

namespace net {

double SteadyClock::Now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

const SteadyClock& SteadyClock::Instance() {
    static const SteadyClock clock;
    return clock;
}

}  // namespace net
