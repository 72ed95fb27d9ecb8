// CanvasBlocker: a full-screen catcher placed over a canvas while something modal runs. It
// announces when it locks (becomes active) and unlocks the canvas, and when it is clicked.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/event_handlers.h"
#include "kelmo/services/safe_event.h"

namespace Kelmo::UI {

class CanvasBlocker final : public engine::Component, public engine::ui::IPointerClickHandler {
public:
    // Listeners get true when a blocker becomes active, false when it becomes inactive.
    static SafeEvent<bool>& OnCanvasLocked();
    static SafeEvent<>& OnClick();

    void OnPointerClick(engine::ui::PointerEventData& e) override;

protected:
    void Enabled() override;
    void Disabled() override;
};

}  // namespace Kelmo::UI
