// OrientationMonitor: tells listeners when the screen turns between landscape and portrait. A
// service agent on the service container, enabled while it has listeners; it checks the screen
// once per frame and calls the listeners at most once per frame.
#pragma once

#include "kelmo/services/agent_object.h"
#include "kelmo/services/safe_event.h"

namespace Kelmo::UI {

class OrientationMonitor final : public AgentObject<OrientationMonitor> {
public:
    // Adds a listener, unless the application cannot rotate between landscape and portrait (it
    // may turn to neither landscape side, or to neither portrait side): then nothing happens.
    static void AddOnOrientationChanged(SafeEvent<>::Listener listener);
    // Removes it; with no listener left the monitor is disabled.
    static void RemoveOnOrientationChanged(const SafeEvent<>::Listener& listener);
    // The orientation recorded last (the record follows the screen only while there are
    // listeners). Makes sure the monitor exists.
    static bool IsLandscape();
    // Whether the screen is in landscape now (landscape-left or landscape-right).
    static bool CheckLandscapeOrientation();

    bool landscape = false;

protected:
    void AgentCreated() override;
    void Update() override;
};

}  // namespace Kelmo::UI
