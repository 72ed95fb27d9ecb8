// ApplicationEventAgent: hands the application's pause, focus and quit notices to framework
// listeners. Adding a listener makes sure the agent exists on the service container.
#pragma once

#include "kelmo/services/agent_object.h"
#include "kelmo/services/safe_event.h"

namespace Kelmo {

class ApplicationEventAgent final : public AgentObject<ApplicationEventAgent> {
public:
    // Listeners get true when the application is paused by the system, false when resumed.
    static void AddOnPause(SafeEvent<bool>::Listener listener);
    static void RemoveOnPause(const SafeEvent<bool>::Listener& listener);
    // Listeners get the new focus state.
    static void AddOnFocus(SafeEvent<bool>::Listener listener);
    static void RemoveOnFocus(const SafeEvent<bool>::Listener& listener);
    // Listeners of application exit; the stored preferences are written after them.
    static void AddOnQuit(SafeEvent<>::Listener listener);
    static void RemoveOnQuit(const SafeEvent<>::Listener& listener);

protected:
    void ApplicationPause(bool paused) override;
    void ApplicationFocus(bool focused) override;
    void ApplicationQuit() override;
};

}  // namespace Kelmo
