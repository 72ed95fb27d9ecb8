// ButtonClickSound: the click of a button: the settings' click_btn_sound ("Button - Click"),
// heard even while the game is paused, and a 20 ms vibration.
#pragma once

#include "engine/core/component.h"

namespace Kelmo::Audio {

class ButtonClickSound final : public engine::Component {
public:
    static constexpr int kVibrationMilliseconds = 20;

    // A pointer click on the button.
    void OnPointerClick();
};

}  // namespace Kelmo::Audio
