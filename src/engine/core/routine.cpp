/*
 * Runs routines as chains of coroutines driven by the scheduler. Start gives the root frame to a
 * RoutineRecord and steps it once; awaiting a sub-routine makes the child the record's leaf, and
 * its normal end hands control back to the parent. SetWait stores in the leaf's promise what it
 * waits for, Ready checks that against the current phase, and Step resumes the leaf. Finish marks
 * a record stopped and frees its frames, or leaves that to Step while the routine is running;
 * Compact then drops such records.
 */
#include "engine/core/routine.h"

#include <exception>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/routine_scheduler.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void Routine::promise_type::unhandled_exception() {
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Log::Exception("Routine stopped by an exception: " + what);
    // The whole chain stops, as if the routine and those awaiting it had been stopped.
    if (record) record->stopped = true;
}

// A finished child makes its parent the leaf and continues it within the same step. A finished
// root, or a child in a stopped chain, returns control to Step, which then calls Finish.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) noexcept {
    promise_type& p = finished.promise();
    RoutineRecord* record = p.record;
    if (p.parent && record && !record->stopped) {
        record->leaf = p.parent;
        return p.parent;
    }
    if (record && !p.parent) record->done = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    promise_type& cp = child.promise();
    cp.record = parent.promise().record;
    cp.parent = parent;
    if (cp.record) cp.record->leaf = child;
    return child;
}

bool RoutineHandle::IsRunning() const {
    auto r = record_.lock();
    return r && !r->done && !r->stopped;
}

bool RoutineHandle::Awaiter::await_ready() const noexcept {
    auto r = record.lock();
    return !r || r->done || r->stopped;
}

void RoutineHandle::Awaiter::await_suspend(Routine::Handle h) const noexcept {
    // The lambda keeps only a weak reference, so waiting does not hold the other record in memory,
    // and a vanished record counts as ended.
    detail::SetWait(h, RoutineWait::Condition, 0, [rec = record] {
        auto r = rec.lock();
        return !r || r->done || r->stopped;
    });
}

namespace detail {
void SetWait(Routine::Handle h, RoutineWait wait, double seconds, std::function<bool()> condition) {
    auto& p = h.promise();
    p.wait = wait;
    p.condition = std::move(condition);
    p.until = 0;
    if (p.record && p.record->engine) {
        const GameTime& t = p.record->engine->time();
        if (wait == RoutineWait::GameSeconds) p.until = t.Now() + seconds;
        if (wait == RoutineWait::RealSeconds) p.until = t.RealtimeSinceStartup() + seconds;
        p.record->suspended_frame = t.FrameCount();
    }
}
}  // namespace detail

// ---- scheduler ---------------------------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine.Valid()) return {};
    auto record = std::make_shared<RoutineRecord>();
    record->engine = &engine_;
    // StopOwnedBy compares this address; owner_ref is what tells Resume that the component is
    // gone.
    record->owner = &owner;
    record->owner_ref = Ref<Component>(&owner);
    record->root = routine.Release();
    record->leaf = record->root;
    record->root.promise().record = record.get();
    record->suspended_frame = engine_.time().FrameCount();
    records_.push_back(record);
    RoutineHandle handle{record};
    Step(*record);  // the first step runs at once
    return handle;
}

void RoutineScheduler::Step(RoutineRecord& r) {
    r.running = true;
    // Counts nested steps too, as when a routine starts another, so that records_ is not compacted
    // or cleared under an outer step.
    ++resuming_;
    r.leaf.resume();
    --resuming_;
    r.running = false;
    if (r.done || r.stopped) Finish(r);
}

void RoutineScheduler::Finish(RoutineRecord& r) {
    r.stopped = true;
    if (r.running) return;  // destroyed when it next suspends
    if (r.root) {
        // Destroying the root also destroys nested routines: their Routine objects live in
        // the frames of the routines awaiting them.
        Routine::Handle root = r.root;
        // Cleared before destroy because destructors of the frame's locals may lead back here; a
        // second Finish then finds no root.
        r.root = {};
        r.leaf = {};
        root.destroy();
    }
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (auto r = handle.Record()) Finish(*r);
}

void RoutineScheduler::StopOwnedBy(const Component& owner) {
    for (auto& r : records_)
        if (r->owner == &owner) Finish(*r);
}

void RoutineScheduler::StopAll() {
    for (auto& r : records_) Finish(*r);
    if (resuming_ == 0) records_.clear();
}

bool RoutineScheduler::Ready(const RoutineRecord& r, Phase phase) const {
    const auto& p = r.leaf.promise();
    const GameTime& t = engine_.time();
    switch (p.wait) {
        case RoutineWait::EndOfFrame: return phase == Phase::EndOfFrame;
        case RoutineWait::FixedStep: return phase == Phase::FixedStep;
        default: break;
    }
    // A routine that suspended in frame 10 resumes in frame 11 at the earliest. WaitSeconds(0.5f)
    // begun at game time 2.0 sets until to 2.5, and the first later frame phase at or past that
    // time resumes it.
    if (phase != Phase::Frame || t.FrameCount() <= r.suspended_frame) return false;
    switch (p.wait) {
        case RoutineWait::NextFrame: return true;
        case RoutineWait::GameSeconds: return t.Now() >= p.until;
        case RoutineWait::RealSeconds: return t.RealtimeSinceStartup() >= p.until;
        case RoutineWait::Condition: return !p.condition || p.condition();
        default: return false;
    }
}

void RoutineScheduler::Resume(Phase phase) {
    // Routines started during this pass are appended past count and wait for a later one, as Start
    // has already run their first step.
    const std::size_t count = records_.size();
    for (std::size_t i = 0; i < count && i < records_.size(); ++i) {
        // The copied pointer stays valid when a stepped routine starts others and records_
        // reallocates.
        std::shared_ptr<RoutineRecord> r = records_[i];
        if (r->stopped || r->done || !r->root) continue;
        if (!r->owner_ref) {
            Finish(*r);
            continue;
        }
        if (Ready(*r, phase)) Step(*r);
    }
    Compact();
}

void RoutineScheduler::Compact() {
    if (resuming_ != 0) return;
    std::erase_if(records_, [](const std::shared_ptr<RoutineRecord>& r) { return r->stopped && !r->root; });
}

}  // namespace engine
