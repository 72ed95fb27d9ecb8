// ButtonClickSound: the click of a button: put beside an engine::ui::Button (or any clickable
// widget), every pointer click on it plays the settings' click_btn_sound ("Button - Click"), heard
// even while the game is paused, and asks for a 20 ms vibration.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/event_handlers.h"

namespace Kelmo::Audio {

class ButtonClickSound final : public engine::Component, public engine::ui::IPointerClickHandler {
public:
    static constexpr int kVibrationMilliseconds = 20;

    void OnPointerClick(engine::ui::PointerEventData& e) override;
};

}  // namespace Kelmo::Audio
