/*
 * Turns each report into a LogEntry, prints it to stderr when the console settings allow, then
 * hands it to the listeners. Listeners and settings share one process-wide Sink, whose mutex
 * guards each access to them. Write copies the listener list under that mutex and calls the copies
 * after releasing it, so a listener removed meanwhile can still receive the entry.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <mutex>
#include <vector>

namespace engine {
namespace {

struct Sink {
    std::recursive_mutex mutex;
    std::vector<std::pair<Log::ListenerId, Log::Listener>> listeners;
    Log::ListenerId next_id = 1;
    bool console = true;
    LogLevel console_level = LogLevel::Info;
};

// Best-effort stack text for errors: symbol names where the binary exports them.
std::string CaptureStack() {
    void* frames[32];
    const int n = backtrace(frames, 32);
    char** symbols = backtrace_symbols(frames, n);
    if (!symbols) return {};
    std::string out;
    for (int i = 2; i < n; ++i) {  // skip CaptureStack and Log::Write
        out += symbols[i];
        out += '\n';
    }
    // backtrace_symbols allocates the array and its strings as one block, so this single free
    // releases them all.
    std::free(symbols);
    return out;
}

Sink& TheSink() {
    static Sink sink;
    return sink;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Exception: return "exception";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string message) {
    Sink& sink = TheSink();
    // The comparison relies on the declaration order of LogLevel: Error and Exception get a stack,
    // Info and Warning an empty one.
    LogEntry entry{level, std::move(message), level >= LogLevel::Error ? CaptureStack() : std::string()};
    std::vector<Listener> listeners;
    {
        std::lock_guard lock(sink.mutex);
        if (sink.console && level >= sink.console_level) {
            // %s needs a terminating zero; data() has one because LogLevelName returns views of
            // whole string literals.
            std::fprintf(stderr, "[%s] %s\n", LogLevelName(level).data(), entry.message.c_str());
        }
        listeners.reserve(sink.listeners.size());
        for (auto& [id, listener] : sink.listeners) listeners.push_back(listener);
    }
    // Called outside the lock so that a listener may log or remove itself.
    for (auto& listener : listeners) listener(entry);
}

Log::ListenerId Log::AddListener(Listener listener) {
    Sink& sink = TheSink();
    std::lock_guard lock(sink.mutex);
    // Ids count up and are not reused, so a stale id matches no listener.
    ListenerId id = sink.next_id++;
    sink.listeners.emplace_back(id, std::move(listener));
    return id;
}

void Log::RemoveListener(ListenerId id) {
    Sink& sink = TheSink();
    std::lock_guard lock(sink.mutex);
    std::erase_if(sink.listeners, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetConsoleOutput(bool on) {
    std::lock_guard lock(TheSink().mutex);
    TheSink().console = on;
}

void Log::SetConsoleLevel(LogLevel level) {
    std::lock_guard lock(TheSink().mutex);
    TheSink().console_level = level;
}

}  // namespace engine
