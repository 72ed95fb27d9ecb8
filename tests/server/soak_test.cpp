// Soak runs over a lossy proxy on loopback (label soak, not in the default ./test run):
//   ./test -L soak
// ORVIK_SOAK_SECONDS shortens or lengthens the ten-minute run.
#include <gtest/gtest.h>

#include <cstdlib>

#include "server/lossy_room.h"

namespace net {
namespace {

double SoakSeconds(double fallback) {
    const char* text = std::getenv("ORVIK_SOAK_SECONDS");
    return text && std::atof(text) > 0 ? std::atof(text) : fallback;
}

TEST(Soak, TenMinutesAtThirtyPercentLossEachWay) {
    PlayOverBadLinks({.drop = 0.3, .delay = 0.25, .jitter = 0.05, .duplicate = 0.1}, SoakSeconds(600));
}

TEST(Soak, OneMinuteAtFiftyPercentLossEachWay) {
    // Connected at 30 %: a connect at 50 % needs more tries than a player would wait for; the
    // link worsens afterwards, as a mobile link does.
    PlayOverBadLinks({.drop = 0.3, .delay = 0.25, .jitter = 0.05, .duplicate = 0.1},
                     {.drop = 0.5, .delay = 0.25, .jitter = 0.05, .duplicate = 0.1}, SoakSeconds(600) / 10);
}

}  // namespace
}  // namespace net
