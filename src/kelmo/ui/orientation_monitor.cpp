/*
 * Watches the screen's orientation and raises an event when it flips between landscape and
 * portrait. Listeners sit in the runtime's MonitorState, while the last orientation seen is kept
 * in the monitor itself. Adding a listener obtains and enables the monitor, Update compares the
 * screen with the record, and removing the last listener disables it.
 */
#include "kelmo/ui/orientation_monitor.h"

#include "engine/core/screen.h"
#include "kelmo/services/kelmo_runtime.h"

namespace Kelmo::UI {
namespace {

struct MonitorState {
    SafeEvent<> changed;
};

MonitorState* State() { return KelmoRuntime::CurrentState<MonitorState>(); }

// Both landscape sides count as one, so a turn from LandscapeLeft to LandscapeRight raises no
// event.
bool IsLandscapeOrientation(engine::ScreenOrientation o) {
    return o == engine::ScreenOrientation::LandscapeLeft || o == engine::ScreenOrientation::LandscapeRight;
}

}  // namespace

void OrientationMonitor::AddOnOrientationChanged(SafeEvent<>::Listener listener) {
    engine::Engine* e = engine::Engine::Current();
    MonitorState* s = State();
    if (!e || !s) return;
    const engine::Screen& screen = e->screen();
    const bool can_landscape = screen.autorotateToLandscapeLeft || screen.autorotateToLandscapeRight;
    const bool can_portrait = screen.autorotateToPortrait || screen.autorotateToPortraitUpsideDown;
    if (!can_landscape || !can_portrait) return;
    OrientationMonitor* monitor = CheckAgent();
    if (!monitor) return;
    monitor->SetEnabled(true);
    s->changed += std::move(listener);
}

void OrientationMonitor::RemoveOnOrientationChanged(const SafeEvent<>::Listener& listener) {
    MonitorState* s = State();
    if (!s) return;
    s->changed -= listener;
    if (!s->changed)
        if (OrientationMonitor* monitor = Instance()) monitor->SetEnabled(false);
}

bool OrientationMonitor::IsLandscape() {
    OrientationMonitor* monitor = CheckAgent();
    return monitor ? monitor->landscape : CheckLandscapeOrientation();
}

bool OrientationMonitor::CheckLandscapeOrientation() {
    engine::Engine* e = engine::Engine::Current();
    return e && IsLandscapeOrientation(e->screen().orientation());
}

// Records the starting orientation, so the first Update does not report a turn that never
// happened.
void OrientationMonitor::AgentCreated() { landscape = IsLandscapeOrientation(engine().screen().orientation()); }

void OrientationMonitor::Update() {
    MonitorState* s = State();
    if (!s || !s->changed) return;
    const bool now = IsLandscapeOrientation(engine().screen().orientation());
    if (now == landscape) return;
    // Recorded before the listeners run, so one that calls IsLandscape reads the new orientation.
    landscape = now;
    s->changed.Invoke();
}

}  // namespace Kelmo::UI
