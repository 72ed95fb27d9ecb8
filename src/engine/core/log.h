// The one log sink of the process. Everything that reports goes through Log::Write; listeners
// (the framework's debug channels, the diagnostics overlay, tests) receive each entry.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error, Exception };

std::string_view LogLevelName(LogLevel level);

struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string message;
    std::string stack;  // best-effort stack text; empty where none is available
};

class Log {
public:
    using Listener = std::function<void(const LogEntry&)>;
    using ListenerId = std::size_t;

    static void Write(LogLevel level, std::string message);
    static void Info(std::string message) { Write(LogLevel::Info, std::move(message)); }
    static void Warning(std::string message) { Write(LogLevel::Warning, std::move(message)); }
    static void Error(std::string message) { Write(LogLevel::Error, std::move(message)); }
    static void Exception(std::string message) { Write(LogLevel::Exception, std::move(message)); }

    // Listeners are called in the order they were added, on the thread that wrote the entry.
    static ListenerId AddListener(Listener listener);
    static void RemoveListener(ListenerId id);

    // Printing to stderr is on by default; tests and the headless runner may silence it.
    static void SetConsoleOutput(bool on);
    // Entries below this level are not printed (listeners still receive them).
    static void SetConsoleLevel(LogLevel level);
};

}  // namespace engine
