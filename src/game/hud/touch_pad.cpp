#include "game/hud/touch_pad.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/pointer_event_data.h"

namespace game {

namespace {
// Drag deltas in pixels to look-axis units.
constexpr float kAxisPerPixel = 0.1f;
// Frames a finger may rest before its last delta is dropped.
constexpr std::int32_t kRestFrames = 2;
}  // namespace

void TouchPad::Enabled() {
    engine::Input& input = engine().input();
    for (const std::string* name : {&horizontalAxisName, &verticalAxisName}) {
        if (input.AxisExists(*name)) input.UnregisterAxis(*name);
        input.RegisterAxis(*name);
    }
}

void TouchPad::Disabled() {
    // Two pads share the look axes (the screen and the fire button, swapped while firing): the
    // axes stay registered for the other one and for the mouse; only this pad's motion stops.
    if (published_nonzero_) {
        engine().input().SetAxis(horizontalAxisName, 0);
        engine().input().SetAxis(verticalAxisName, 0);
    }
    drag = false;
    x = y = 0;
    published_nonzero_ = false;
}

void TouchPad::OnPointerDown(engine::ui::PointerEventData& e) {
    drag = true;
    OnDrag(e);
}

void TouchPad::OnDrag(engine::ui::PointerEventData& e) {
    x = e.delta.x;
    y = e.delta.y;
    lastDragFrameNumber = static_cast<std::int32_t>(engine().time().FrameCount());
}

void TouchPad::OnPointerUp(engine::ui::PointerEventData&) {
    drag = false;
    x = y = 0;
}

void TouchPad::OnInitializePotentialDrag(engine::ui::PointerEventData& e) { e.useDragThreshold = false; }

void TouchPad::Update() {
    const auto frame = static_cast<std::int32_t>(engine().time().FrameCount());
    if (drag && lastDragFrameNumber < frame - kRestFrames) x = y = 0;
    if (!drag && !published_nonzero_) return;
    engine::Input& input = engine().input();
    input.SetAxis(horizontalAxisName, kAxisPerPixel * x);
    input.SetAxis(verticalAxisName, kAxisPerPixel * y);
    published_nonzero_ = drag;
}

}  // namespace game
