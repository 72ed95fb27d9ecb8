// The multiplayer layer's log hook. net/ knows nothing of the engine, so everything it reports
// goes through one replaceable handler: by default lines go to stderr; the engine's network bridge
// routes them into its own log, and the server prints through it.
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <string_view>

namespace net {

enum class LogLevel { Debug, Info, Warning, Error };

std::string_view LogLevelName(LogLevel level);

using LogHandler = std::function<void(LogLevel, std::string_view)>;

// Replaces the handler; an empty handler restores printing to stderr. The handler may be called
// from any thread that runs a net host (an embedded server runs on its own thread), one call at a
// time.
void SetLogHandler(LogHandler handler);

// Messages below this level are dropped before they reach the handler (default Info).
void SetLogLevel(LogLevel minimum);
bool LogEnabled(LogLevel level);

void Log(LogLevel level, std::string_view message);

template <typename... Args>
void Logf(LogLevel level, fmt::format_string<Args...> format, Args&&... args) {
    if (LogEnabled(level)) Log(level, fmt::format(format, std::forward<Args>(args)...));
}

// One kind of line that may repeat thousands of times a second (a refusal answered to every
// write of a flood): at most one goes out per interval, and it says how many were left out since
// the one before, so that the log stays readable and nothing goes uncounted.
class RepeatedLog {
public:
    explicit RepeatedLog(double interval_seconds = 1.0) : interval_(interval_seconds) {}
    void Write(double now, LogLevel level, std::string_view line);
    std::uint64_t held() const { return held_; }  // left out since the last line that went out

private:
    double interval_;
    double last_ = 0;
    bool written_ = false;
    std::uint64_t held_ = 0;
};

}  // namespace net
