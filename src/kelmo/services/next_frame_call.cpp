#include "kelmo/services/next_frame_call.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "kelmo/services/kelmo_runtime.h"
#include "kelmo/utility/catched_exception.h"

namespace Kelmo {
namespace {

struct NextFrameState {
    std::mutex lock;
    bool open = false;             // the framework runs on this engine (guarded by lock)
    std::thread::id main_thread;   // the runtime's thread (set while open)
    std::vector<Utility::Action> queue;
    std::vector<Utility::Action> buffer;
    std::atomic<bool> pending{false};
    std::function<void()> prefs_saver;

    NextFrameState() {
        queue.reserve(8);
        buffer.reserve(8);
    }
};

// A named function gives SavePrefsAction the same address each time, so its actions compare equal
// and three SavePrefs calls before an update leave one entry.
void SavePrefsQueued() { NextFrameCall::SavePrefsNow(); }

// The current engine's queue, found through its locked service slots: never through its list of
// subsystems (where the runtime is), which the main thread may change while a worker queues.
NextFrameState* CurrentState() {
    engine::Engine* e = engine::Engine::Current();
    return e ? &e->Service<NextFrameState>() : nullptr;
}

// The runner is made from the main thread only; actions queued by workers wait for it.
void EnsureRunner() {
    if (NextFrameCall::Exists()) return;
    try {
        NextFrameCall::CheckAgent();
    } catch (...) {
        CatchedException::LogCurrent("NextFrameCall");
    }
}

void Queue(Utility::Action action, bool once) {
    if (!action) {
        engine::Log::Error("NextFrameCall Please remove call to empty Action");
        return;
    }
    NextFrameState* s = CurrentState();
    if (!s) return;
    bool on_main = false;
    {
        std::lock_guard guard(s->lock);
        if (!s->open) return;
        if (once && std::find(s->queue.begin(), s->queue.end(), action) != s->queue.end()) return;
        s->queue.push_back(std::move(action));
        s->pending = true;
        on_main = std::this_thread::get_id() == s->main_thread;
    }
    if (on_main) EnsureRunner();
}

}  // namespace

void NextFrameCall::Add(Utility::Action action) { Queue(std::move(action), false); }

void NextFrameCall::AddOneTimeCall(Utility::Action action) { Queue(std::move(action), true); }

bool NextFrameCall::Contains(const Utility::Action& action) {
    NextFrameState* s = CurrentState();
    if (!s) return false;
    std::lock_guard guard(s->lock);
    return s->open && std::find(s->queue.begin(), s->queue.end(), action) != s->queue.end();
}

void NextFrameCall::SavePrefsNow() {
    NextFrameState* s = KelmoRuntime::Current() ? CurrentState() : nullptr;
    if (s && s->prefs_saver) {
        s->prefs_saver();
    } else {
        engine::Prefs::Current().Save();
    }
}

Utility::Action NextFrameCall::SavePrefsAction() { return Utility::Action(&SavePrefsQueued); }

void NextFrameCall::SavePrefs() { AddOneTimeCall(SavePrefsAction()); }

void NextFrameCall::SetPrefsSaver(std::function<void()> saver) {
    if (KelmoRuntime::Current()) CurrentState()->prefs_saver = std::move(saver);
}

void NextFrameCall::Open(engine::Engine& engine) {
    NextFrameState& s = engine.Service<NextFrameState>();
    std::lock_guard guard(s.lock);
    s.open = true;
    s.main_thread = std::this_thread::get_id();
}

void NextFrameCall::Close(engine::Engine& engine) {
    NextFrameState& s = engine.Service<NextFrameState>();
    std::vector<Utility::Action> dropped;
    {
        std::lock_guard guard(s.lock);
        s.open = false;
        dropped.swap(s.queue);
        s.pending = false;
    }
    // dropped goes here, outside the lock: an action's captures may queue again as they go.
}

void NextFrameCall::Update() {
    NextFrameState* s = CurrentState();
    if (!s || !s->pending) return;
    {
        std::lock_guard guard(s->lock);
        if (s->queue.empty()) return;
        s->buffer.swap(s->queue);
        s->queue.clear();
        s->pending = false;
    }
    std::vector<Utility::Action> run;
    run.swap(s->buffer);
    for (const Utility::Action& action : run) {
        try {
            action();
        } catch (...) {
            CatchedException::LogCurrent("NextFrameCall");
        }
    }
    run.clear();
    if (s->buffer.empty()) s->buffer.swap(run);  // keep the capacity
}

}  // namespace Kelmo
