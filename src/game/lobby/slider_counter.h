// SliderCounter: shows a slider's value in the text on its own object (a "10" beside the
// players slider, a "3.5" beside the sensitivity).
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {
class Slider;
}

namespace game {

class SliderCounter final : public engine::Component {
public:
    engine::Ref<engine::ui::Slider> slider;

    // The value in decimal: whole numbers without a point, others to two places at most.
    static std::string ValueText(float value);
    void OnSliderValueChange();

protected:
    void Created() override;
    // Again before the first frame: code that set the slider silently while the scene started
    // (a settings panel showing a stored value) is shown too.
    void FirstActive() override { OnSliderValueChange(); }
    void Destroyed() override;

private:
    engine::ui::ListenerId listener_ = 0;
};

}  // namespace game
