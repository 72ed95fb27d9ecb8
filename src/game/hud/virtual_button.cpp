/*
 * Turns touches into a paired press and release of a named input button, and passes drags on to an
 * optional look pad.
 */
#include "game/hud/virtual_button.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "game/hud/touch_pad.h"

namespace game {

void VirtualButton::OnPointerDown(engine::ui::PointerEventData&) {
    if (pressed_ || button_name.empty()) return;
    pressed_ = true;
    engine().input().PressButton(button_name);
}

void VirtualButton::OnPointerUp(engine::ui::PointerEventData& e) {
    Release();
    if (TouchPad* pad = drag_pad.Get(); pad && pad->IsActiveAndEnabled()) pad->OnPointerUp(e);
}

void VirtualButton::OnDrag(engine::ui::PointerEventData& e) {
    TouchPad* pad = drag_pad.Get();
    if (!pad || !pad->IsActiveAndEnabled()) return;
    if (!pad->drag) {
        // The pad never saw the press, so the first drag has to open its touch; with `drag` unset
        // the pad would not publish the motion.
        pad->OnPointerDown(e);
        return;
    }
    pad->OnDrag(e);
}

void VirtualButton::OnInitializePotentialDrag(engine::ui::PointerEventData& e) {
    if (drag_pad) e.useDragThreshold = false;
}

void VirtualButton::Disabled() { Release(); }

void VirtualButton::Release() {
    // Both lifting the finger and disabling end here, and the flag makes the second call do
    // nothing.
    if (!pressed_) return;
    pressed_ = false;
    engine().input().ReleaseButton(button_name);
}

}  // namespace game
