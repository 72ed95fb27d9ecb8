// Result<T>: a value or an error, for the framework's calls that report bad arguments and bad input
// to their caller instead of throwing.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace Kelmo::Utility {

enum class ErrorCode { InvalidArgument, InvalidData, NotFound, IoError };

struct Error {
    ErrorCode code = ErrorCode::InvalidArgument;
    std::string message;
    std::string argument;  // the name of the offending argument, when one is to blame

    static Error InvalidArgument(std::string message, std::string argument = {}) {
        return {ErrorCode::InvalidArgument, std::move(message), std::move(argument)};
    }
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : data_(std::move(value)) {}
    Result(Error error) : data_(std::move(error)) {}

    bool ok() const { return data_.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return std::get<0>(data_); }
    T& value() & { return std::get<0>(data_); }
    T&& value() && { return std::get<0>(std::move(data_)); }
    const T* operator->() const { return &value(); }
    const T& operator*() const { return value(); }
    const Error& error() const { return std::get<1>(data_); }

private:
    std::variant<T, Error> data_;
};

// A result with no value.
struct Ok {};
using Status = Result<Ok>;

}  // namespace Kelmo::Utility
