// IEnumerator: a step-by-step routine that a driver advances and that tells what to wait for
// before the next step: the next frame, game or real seconds, a condition, the end of the frame,
// or a nested enumerator to run first. The framework's loadables give their work in this form, so
// that the resource step can show progress between steps and survive a step that throws.
//
// Enumerator is the coroutine form:
//   Kelmo::Utility::Enumerator Download() {
//       co_yield Yield::Seconds(0.5f);
//       co_yield OtherWork();          // runs to its end first
//   }
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/routine.h"

namespace Kelmo::Utility {

class IEnumerator;

struct Yield {
    enum class Kind { NextFrame, GameSeconds, RealSeconds, Until, EndOfFrame, Nested };
    Kind kind = Kind::NextFrame;
    float seconds = 0;
    std::function<bool()> condition;
    std::shared_ptr<IEnumerator> nested;

    static Yield Frame() { return {}; }
    static Yield Seconds(float s) { return {Kind::GameSeconds, s, {}, {}}; }
    static Yield Realtime(float s) { return {Kind::RealSeconds, s, {}, {}}; }
    static Yield Until(std::function<bool()> c) { return {Kind::Until, 0, std::move(c), {}}; }
    static Yield EndOfFrame() { return {Kind::EndOfFrame, 0, {}, {}}; }
    static Yield Nested(std::shared_ptr<IEnumerator> e) { return {Kind::Nested, 0, {}, std::move(e)}; }
};

class IEnumerator {
public:
    virtual ~IEnumerator() = default;
    // Runs the next step; false when there is none. May throw: drivers catch it.
    virtual bool MoveNext() = 0;
    // What the last step waits for.
    virtual const Yield& Current() const = 0;
    virtual void Reset() {}
};

class Enumerator final : public IEnumerator {
public:
    struct promise_type {
        Yield current;
        std::exception_ptr error;

        Enumerator get_return_object() { return Enumerator(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(Yield y) {
            current = std::move(y);
            return {};
        }
        std::suspend_always yield_value(Enumerator&& nested) {
            current = Yield::Nested(std::make_shared<Enumerator>(std::move(nested)));
            return {};
        }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Enumerator() = default;
    Enumerator(Enumerator&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Enumerator& operator=(Enumerator&& other) noexcept;
    Enumerator(const Enumerator&) = delete;
    Enumerator& operator=(const Enumerator&) = delete;
    ~Enumerator() override;

    bool MoveNext() override;
    const Yield& Current() const override;

private:
    explicit Enumerator(std::coroutine_handle<promise_type> h) : handle_(h) {}
    std::coroutine_handle<promise_type> handle_;
};

// Wraps an enumerator coroutine for the places that take a shared one.
inline std::shared_ptr<IEnumerator> Share(Enumerator e) { return std::make_shared<Enumerator>(std::move(e)); }

// An engine routine that waits for one yielded instruction (a nested one waits a frame).
engine::Routine AwaitYield(Yield y);

// An engine routine that runs the enumerator, nested ones first, to its end. A step that throws
// is logged with the prefix error_prefix and ends that enumerator (its parent goes on).
engine::Routine Drive(std::shared_ptr<IEnumerator> enumerator, std::string error_prefix);

}  // namespace Kelmo::Utility
