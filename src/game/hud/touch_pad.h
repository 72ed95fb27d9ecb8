// TouchPad: a screen area whose drags turn the camera. Each drag's movement since the last event,
// times 0.1, goes into the virtual axes "Mouse X" and "Mouse Y"; a finger that stops moving
// keeps its last delta for two frames, then reads 0.
//
// The pad writes the axes only while a finger is on it (and once more with 0 when it lifts), so
// on desktop the mouse's look motion, which writes the same axes, is not overwritten by an idle
// pad.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/ui/event_handlers.h"

namespace game {

class TouchPad final : public engine::Component,
                       public engine::ui::IPointerDownHandler,
                       public engine::ui::IPointerUpHandler,
                       public engine::ui::IDragHandler,
                       public engine::ui::IInitializePotentialDragHandler {
public:
    // Runs before the movement and look that read its axes in the same frame.
    static constexpr int kExecutionOrder = -100;

    bool NowTouch = false;  // kept for the record; not used
    float x = 0, y = 0;     // last drag delta, pixels
    std::string horizontalAxisName = "Mouse X";
    std::string verticalAxisName = "Mouse Y";
    bool drag = false;
    std::int32_t lastDragFrameNumber = 0;

    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
    void OnInitializePotentialDrag(engine::ui::PointerEventData& e) override;

protected:
    void Enabled() override;
    void Disabled() override;
    void Update() override;

private:
    bool published_nonzero_ = false;  // the axes hold a value this pad wrote
};

}  // namespace game
