/*
 * Runs step-by-step coroutines as engine routines. Drive keeps a stack of enumerators, advances
 * the top one and waits through AwaitYield for what it yielded, so a nested one finishes before
 * its parent moves again. An Enumerator owns its coroutine frame, which stays suspended at its end
 * until the owner destroys it.
 */
#include "kelmo/utility/enumerator.h"

#include <utility>
#include <vector>

#include "kelmo/utility/catched_exception.h"

namespace Kelmo::Utility {

Enumerator& Enumerator::operator=(Enumerator&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Enumerator::~Enumerator() {
    if (handle_) handle_.destroy();
}

bool Enumerator::MoveNext() {
    if (!handle_ || handle_.done()) return false;
    handle_.resume();
    // Taking the error out of the promise makes it throw once; the coroutine is finished by then,
    // so later calls return false.
    if (auto error = std::exchange(handle_.promise().error, nullptr)) std::rethrow_exception(error);
    return !handle_.done();
}

const Yield& Enumerator::Current() const {
    static const Yield none;
    return handle_ ? handle_.promise().current : none;
}

engine::Routine AwaitYield(Yield y) {
    switch (y.kind) {
        case Yield::Kind::NextFrame:
        case Yield::Kind::Nested: co_await engine::NextFrame{}; break;
        case Yield::Kind::GameSeconds: co_await engine::WaitSeconds(y.seconds); break;
        case Yield::Kind::RealSeconds: co_await engine::WaitRealtime(y.seconds); break;
        case Yield::Kind::Until:
            if (y.condition) co_await engine::WaitUntil(y.condition);
            break;
        case Yield::Kind::EndOfFrame: co_await engine::EndOfFrame{}; break;
    }
}

engine::Routine Drive(std::shared_ptr<IEnumerator> enumerator, std::string error_prefix) {
    std::vector<std::shared_ptr<IEnumerator>> stack;
    if (enumerator) stack.push_back(std::move(enumerator));
    while (!stack.empty()) {
        std::shared_ptr<IEnumerator> top = stack.back();
        bool moved = false;
        try {
            moved = top->MoveNext();
        } catch (...) {
            CatchedException::LogCurrent(error_prefix);
        }
        if (!moved) {
            stack.pop_back();
            continue;
        }
        Yield y = top->Current();
        // Nested work starts without a wait: the loop goes straight to its first step. A nested
        // yield with no enumerator falls through and waits one frame.
        if (y.kind == Yield::Kind::Nested && y.nested) {
            stack.push_back(y.nested);
            continue;
        }
        co_await AwaitYield(std::move(y));
    }
}

}  // namespace Kelmo::Utility
