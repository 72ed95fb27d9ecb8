/*
 * Relays the enable, disable and click callbacks of a blocker component to two static events, so
 * listeners need no pointer to the component. Both events sit in one state object that is looked
 * up again on each access.
 */
#include "kelmo/ui/canvas_blocker.h"

#include "kelmo/services/kelmo_runtime.h"

namespace Kelmo::UI {
namespace {

struct BlockerState {
    SafeEvent<bool> locked;
    SafeEvent<> click;
};

BlockerState& State() {
    static thread_local BlockerState detached;  // no framework: events nobody raises
    BlockerState* s = KelmoRuntime::CurrentState<BlockerState>();
    return s ? *s : detached;
}

}  // namespace

SafeEvent<bool>& CanvasBlocker::OnCanvasLocked() { return State().locked; }
SafeEvent<>& CanvasBlocker::OnClick() { return State().click; }

void CanvasBlocker::OnPointerClick(engine::ui::PointerEventData&) { OnClick().Invoke(); }
void CanvasBlocker::Enabled() { OnCanvasLocked().Invoke(true); }
void CanvasBlocker::Disabled() { OnCanvasLocked().Invoke(false); }

}  // namespace Kelmo::UI
