// Result<T>: a value or an error, returned by every layer at its edges instead of throwing
// (std::expected is not in our compiler yet). Result<void> is for calls that return nothing
// but may fail; `return {};` is its success.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace math {

// What kind of failure, for callers that react differently to "not there" and "broken".
enum class ErrorCode { Failed, InvalidArgument, InvalidData, NotFound, IoError };

// Why a call failed: text for the log or the player, and what kind of failure it was.
struct Error {
    ErrorCode code = ErrorCode::Failed;
    std::string message;
    std::string argument;  // the name of the offending argument, when one is to blame

    explicit Error(std::string text) : message(std::move(text)) {}
    Error(ErrorCode kind, std::string text, std::string argument_name = {})
        : code(kind), message(std::move(text)), argument(std::move(argument_name)) {}

    static Error InvalidArgument(std::string text, std::string argument_name = {}) {
        return {ErrorCode::InvalidArgument, std::move(text), std::move(argument_name)};
    }
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : data_(std::move(value)) {}
    Result(Error error) : data_(std::move(error)) {}

    bool ok() const { return data_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only valid when ok().
    const T& value() const& { return std::get<0>(data_); }
    T& value() & { return std::get<0>(data_); }
    T&& value() && { return std::get<0>(std::move(data_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    // Only valid when !ok().
    const Error& error() const { return std::get<1>(data_); }

private:
    std::variant<T, Error> data_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }

    // Only valid when !ok().
    const Error& error() const { return error_; }

private:
    Error error_{std::string()};
    bool failed_ = false;
};

}  // namespace math
