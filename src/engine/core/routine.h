// Routines: resumable behaviour written as C++20 coroutines, owned by a component.
//
//   engine::Routine Blink() {
//       for (;;) { light->SetEnabled(!light->enabled()); co_await engine::WaitSeconds(0.5f); }
//   }
//   StartRoutine(Blink());
//
// A routine's first step runs at once when it is started. It may wait for the next frame, an
// amount of game time (which stalls while the time scale is 0), real time, a condition, another
// routine, the end of the frame or the next physics step. It stops when stopped by handle or
// when its owner is destroyed.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class Engine;
struct RoutineRecord;

enum class RoutineWait : std::uint8_t { NextFrame, GameSeconds, RealSeconds, Condition, EndOfFrame, FixedStep };

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle finished) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineRecord* record = nullptr;  // set when started; shared by nested routines
        Handle parent;                    // the routine that awaits this one, if any
        RoutineWait wait = RoutineWait::NextFrame;
        double until = 0;
        std::function<bool()> condition;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle_); }
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

    // co_await SubRoutine(): runs the sub-routine's first step at once; continues when it ends.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{handle_}; }

private:
    Handle handle_;
};

// Identifies a started routine; does not own it.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineRecord> record) : record_(std::move(record)) {}
    bool IsRunning() const;
    std::shared_ptr<RoutineRecord> Record() const { return record_.lock(); }

    // co_await handle: waits until that routine has ended.
    struct Awaiter {
        std::weak_ptr<RoutineRecord> record;
        bool await_ready() const noexcept;
        void await_suspend(Routine::Handle h) const noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const { return Awaiter{record_}; }

private:
    std::weak_ptr<RoutineRecord> record_;
};

namespace detail {
// Records what the suspending routine waits for. Defined in routine.cpp.
void SetWait(Routine::Handle h, RoutineWait wait, double seconds, std::function<bool()> condition);
}  // namespace detail

// Awaitables. Each suspends the routine until its condition holds; the routine resumes in the
// routine phase of a later frame (after Update), except EndOfFrame and NextPhysicsStep.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, RoutineWait::NextFrame, 0, {}); }
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, RoutineWait::GameSeconds, seconds, {}); }
    void await_resume() const noexcept {}
};

struct WaitRealtime {
    float seconds;
    explicit WaitRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, RoutineWait::RealSeconds, seconds, {}); }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, RoutineWait::Condition, 0, condition); }
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> condition;
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::SetWait(h, RoutineWait::Condition, 0, [c = condition] { return !c(); });
    }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, RoutineWait::EndOfFrame, 0, {}); }
    void await_resume() const noexcept {}
};

struct NextPhysicsStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, RoutineWait::FixedStep, 0, {}); }
    void await_resume() const noexcept {}
};

// Waits until an operation (anything with IsDone(), e.g. a scene load) has finished.
template <class Operation>
WaitUntil WaitDone(std::shared_ptr<Operation> op) {
    return WaitUntil([op] { return !op || op->IsDone(); });
}

}  // namespace engine
