// CatchedException: how the framework reports an error it caught and recovered from. It keeps the
// wrapped error and puts a context prefix in front of it, so that one log line says where the
// failure was caught and what it was: "<prefix> <type name> - <message>".
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace Kelmo {

class CatchedException {
public:
    // Wraps a thrown error (an empty pointer reads as an unknown error).
    CatchedException(std::string prefix, std::exception_ptr e);
    CatchedException(std::string prefix, const std::exception& e);
    // Wraps an error that arrived as a value (a failed result), named as a thrown one would be.
    CatchedException(std::string prefix, std::string type_name, std::string message, std::string stack_trace = {});

    // prefix + " " + the wrapped error's type name + " - " + its message.
    const std::string& Message() const { return message_; }
    // The wrapped error's stack text without the runtime's empty source markers, then "\n^^^".
    const std::string& StackTrace() const { return stack_trace_; }
    const std::string& WrappedTypeName() const { return type_name_; }
    const std::string& WrappedMessage() const { return wrapped_message_; }
    std::exception_ptr Inner() const { return inner_; }

    // Writes the message to the engine log as an exception entry.
    void Write() const;

    static void Log(std::string prefix, std::exception_ptr e);
    static void Log(std::string prefix, const std::exception& e);
    // Inside a catch block: wraps and logs the error being handled.
    static void LogCurrent(std::string prefix);

    // The marker a runtime writes for frames without source; removed from stack texts.
    static constexpr std::string_view kEmptySourceMarker = " (at <00000000000000000000000000000000>:0)";

private:
    void Compose(std::string prefix, std::string stack);

    std::exception_ptr inner_;
    std::string type_name_;
    std::string wrapped_message_;
    std::string message_;
    std::string stack_trace_;
};

}  // namespace Kelmo
