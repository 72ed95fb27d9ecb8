/*
 * Reduces a caught error to a type name and a message, from which Compose builds the two texts
 * that the accessors return. The static functions build a temporary, write it and drop it.
 */
#include "kelmo/utility/catched_exception.h"

#include "engine/core/log.h"
#include "kelmo/utility/type_name.h"

namespace Kelmo {

CatchedException::CatchedException(std::string prefix, std::exception_ptr e) : inner_(e) {
    type_name_ = "Exception";
    try {
        // An exception_ptr can't be inspected directly, so it is rethrown and caught right here. A
        // thrown value not derived from std::exception, such as an int, keeps the type name
        // "Exception".
        if (e) std::rethrow_exception(e);
        wrapped_message_ = "unknown error";
    } catch (const std::exception& ex) {
        type_name_ = Utility::ShortTypeName(typeid(ex));
        wrapped_message_ = ex.what();
    } catch (...) {
        wrapped_message_ = "unknown error";
    }
    Compose(std::move(prefix), {});
}

CatchedException::CatchedException(std::string prefix, const std::exception& e)
    : type_name_(Utility::ShortTypeName(typeid(e))), wrapped_message_(e.what()) {
    Compose(std::move(prefix), {});
}

CatchedException::CatchedException(std::string prefix, std::string type_name, std::string message,
                                   std::string stack_trace)
    : type_name_(std::move(type_name)), wrapped_message_(std::move(message)) {
    Compose(std::move(prefix), std::move(stack_trace));
}

void CatchedException::Compose(std::string prefix, std::string stack) {
    message_ = std::move(prefix) + " " + type_name_ + " - " + wrapped_message_;
    // The search starts from the beginning after each erase; every erase shortens the text, so the
    // loop ends.
    for (std::size_t at; (at = stack.find(kEmptySourceMarker)) != std::string::npos;)
        stack.erase(at, kEmptySourceMarker.size());
    stack_trace_ = std::move(stack) + "\n^^^";
}

void CatchedException::Write() const { engine::Log::Exception(message_); }

void CatchedException::Log(std::string prefix, std::exception_ptr e) { CatchedException(std::move(prefix), e).Write(); }

void CatchedException::Log(std::string prefix, const std::exception& e) {
    CatchedException(std::move(prefix), e).Write();
}

// Outside a catch block the current exception is null, and the entry reads "<prefix> Exception -
// unknown error".
void CatchedException::LogCurrent(std::string prefix) {
    CatchedException(std::move(prefix), std::current_exception()).Write();
}

}  // namespace Kelmo
