#include "kelmo/services/next_frame_call.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "kelmo/services/kelmo_runtime.h"
#include "kelmo/utility/catched_exception.h"

namespace Kelmo {
namespace {

struct NextFrameState {
    std::mutex lock;
    std::vector<Utility::Action> queue;
    std::vector<Utility::Action> buffer;
    std::atomic<bool> pending{false};
    std::function<void()> prefs_saver;

    NextFrameState() {
        queue.reserve(8);
        buffer.reserve(8);
    }
};

void SavePrefsQueued() { NextFrameCall::SavePrefsNow(); }

// The runner is made from the main thread only; actions queued by workers wait for it.
void EnsureRunner() {
    KelmoRuntime* rt = KelmoRuntime::Current();
    if (!rt || !rt->OnMainThread() || NextFrameCall::Exists()) return;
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
    NextFrameState* s = KelmoRuntime::CurrentState<NextFrameState>();
    if (!s) return;
    {
        std::lock_guard guard(s->lock);
        if (once && std::find(s->queue.begin(), s->queue.end(), action) != s->queue.end()) return;
        s->queue.push_back(std::move(action));
        s->pending = true;
    }
    EnsureRunner();
}

}  // namespace

void NextFrameCall::Add(Utility::Action action) { Queue(std::move(action), false); }

void NextFrameCall::AddOneTimeCall(Utility::Action action) { Queue(std::move(action), true); }

bool NextFrameCall::Contains(const Utility::Action& action) {
    NextFrameState* s = KelmoRuntime::CurrentState<NextFrameState>();
    if (!s) return false;
    std::lock_guard guard(s->lock);
    return std::find(s->queue.begin(), s->queue.end(), action) != s->queue.end();
}

void NextFrameCall::SavePrefsNow() {
    NextFrameState* s = KelmoRuntime::CurrentState<NextFrameState>();
    if (s && s->prefs_saver) {
        s->prefs_saver();
    } else {
        engine::Prefs::Current().Save();
    }
}

Utility::Action NextFrameCall::SavePrefsAction() { return Utility::Action(&SavePrefsQueued); }

void NextFrameCall::SavePrefs() { AddOneTimeCall(SavePrefsAction()); }

void NextFrameCall::SetPrefsSaver(std::function<void()> saver) {
    if (NextFrameState* s = KelmoRuntime::CurrentState<NextFrameState>()) s->prefs_saver = std::move(saver);
}

void NextFrameCall::Update() {
    NextFrameState* s = KelmoRuntime::CurrentState<NextFrameState>();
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
