/*
 * Filters log lines by level and hands the rest to one process-wide handler, or to stderr while
 * none is set. The level is an atomic read without a lock; the handler is guarded by a mutex that
 * stays held during the call, so lines come out one at a time. RepeatedLog sits on top and thins
 * out a repeating line by the time its caller passes in.
 */
#include "net/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

namespace net {
namespace {

// Statics inside functions are built on first use, so logging already works from another file's
// static initialisers.
std::mutex& HandlerMutex() {
    static std::mutex mutex;
    return mutex;
}

LogHandler& Handler() {
    static LogHandler handler;
    return handler;
}

std::atomic<int>& MinimumLevel() {
    static std::atomic<int> level{static_cast<int>(LogLevel::Info)};
    return level;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void SetLogHandler(LogHandler handler) {
    std::lock_guard lock(HandlerMutex());
    Handler() = std::move(handler);
}

void SetLogLevel(LogLevel minimum) { MinimumLevel() = static_cast<int>(minimum); }

bool LogEnabled(LogLevel level) { return static_cast<int>(level) >= MinimumLevel().load(); }

void Log(LogLevel level, std::string_view message) {
    if (!LogEnabled(level)) return;
    // The mutex is not recursive and stays locked while the handler runs, so a handler must not
    // call SetLogHandler or log an enabled line itself.
    std::lock_guard lock(HandlerMutex());
    if (Handler()) {
        Handler()(level, message);
        return;
    }
    std::fprintf(stderr, "[net %.*s] %.*s\n", static_cast<int>(LogLevelName(level).size()),
                 LogLevelName(level).data(), static_cast<int>(message.size()), message.data());
}

void RepeatedLog::Write(double now, LogLevel level, std::string_view line) {
    // With an interval of 1, writes at 0, 0.3, 0.6 and 1.0 print the first, hold two, and print
    // the fourth with "2 more". Held lines leave last_ alone, so a steady flood still prints.
    if (written_ && now - last_ < interval_) {
        ++held_;
        return;
    }
    if (held_ > 0) {
        Logf(level, "{} (and {} more like it since the last)", line, held_);
    } else {
        Log(level, line);
    }
    written_ = true;
    last_ = now;
    held_ = 0;
}

}  // namespace net
