// A repeated warning is folded into one line per interval that counts the lines left out, so a
// flood's refusals neither fill the log nor vanish without a trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/log.h"

namespace net {
namespace {

TEST(RepeatedLog, WritesOneLineAnIntervalAndCountsTheRest) {
    struct Line {
        double at;
        const char* expect;  // what reaches the handler, or nullptr
    };
    const Line lines[] = {
        {0.0, "refused"},
        {0.1, nullptr},
        {0.5, nullptr},
        {0.99, nullptr},
        {1.0, "refused (and 3 more like it since the last)"},
        {3.5, "refused"},  // nothing was left out in between
        {3.6, nullptr},
        {4.6, "refused (and 1 more like it since the last)"},
    };
    std::vector<std::string> got;
    SetLogHandler([&](LogLevel, std::string_view line) { got.emplace_back(line); });
    RepeatedLog log(1.0);
    std::vector<std::string> want;
    for (const Line& l : lines) {
        log.Write(l.at, LogLevel::Warning, "refused");
        if (l.expect) want.emplace_back(l.expect);
        EXPECT_EQ(got, want) << "after the line at " << l.at << " s";
    }
    SetLogHandler({});
}

}  // namespace
}  // namespace net
