/*
 * Passes the engine's pause, focus and quit callbacks on the agent component to listener lists
 * held in the runtime's state. Adding a listener first calls CheckAgent, because the callbacks
 * arrive on a component; removing one creates no agent. The lists belong to the runtime and not to
 * the component, so they do not go away with the agent. With no current runtime, additions,
 * removals and notices do nothing.
 */
#include "kelmo/services/application_event_agent.h"

#include "kelmo/services/kelmo_runtime.h"
#include "kelmo/services/next_frame_call.h"

namespace Kelmo {
namespace {

struct AppEventState {
    SafeEvent<bool> applicationPause;
    SafeEvent<bool> applicationFocus;
    SafeEvent<> applicationQuit;
};

AppEventState* State() { return KelmoRuntime::CurrentState<AppEventState>(); }

}  // namespace

void ApplicationEventAgent::AddOnPause(SafeEvent<bool>::Listener listener) {
    CheckAgent();
    if (auto* s = State()) s->applicationPause += std::move(listener);
}
void ApplicationEventAgent::RemoveOnPause(const SafeEvent<bool>::Listener& listener) {
    if (auto* s = State()) s->applicationPause -= listener;
}
void ApplicationEventAgent::AddOnFocus(SafeEvent<bool>::Listener listener) {
    CheckAgent();
    if (auto* s = State()) s->applicationFocus += std::move(listener);
}
void ApplicationEventAgent::RemoveOnFocus(const SafeEvent<bool>::Listener& listener) {
    if (auto* s = State()) s->applicationFocus -= listener;
}
void ApplicationEventAgent::AddOnQuit(SafeEvent<>::Listener listener) {
    CheckAgent();
    if (auto* s = State()) s->applicationQuit += std::move(listener);
}
void ApplicationEventAgent::RemoveOnQuit(const SafeEvent<>::Listener& listener) {
    if (auto* s = State()) s->applicationQuit -= listener;
}

void ApplicationEventAgent::ApplicationPause(bool paused) {
    if (auto* s = State()) s->applicationPause.Invoke(paused);
}

void ApplicationEventAgent::ApplicationFocus(bool focused) {
    if (auto* s = State()) s->applicationFocus.Invoke(focused);
}

void ApplicationEventAgent::ApplicationQuit() {
    if (auto* s = State()) s->applicationQuit.Invoke();
    // Comes after the listeners so that preferences they change while quitting are still written.
    NextFrameCall::SavePrefsNow();
}

}  // namespace Kelmo
