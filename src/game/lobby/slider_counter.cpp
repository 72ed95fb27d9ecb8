/*
 * Keeps a text on the same object in step with a slider: one listener is added at creation and
 * removed at destruction, and each change re-reads the slider instead of using the event's
 * argument.
 */
#include "game/lobby/slider_counter.h"

#include <cmath>

#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "math/number_text.h"

namespace game {

// Rounded to hundredths before formatting: 3.456 becomes 346 / 100 = 3.46.
std::string SliderCounter::ValueText(float value) { return math::FormatFloat(std::round(value * 100.0f) / 100.0f); }

void SliderCounter::Created() {
    if (!slider) return;
    listener_ = slider->onValueChanged.AddListener([this](float) { OnSliderValueChange(); });
    OnSliderValueChange();
}

void SliderCounter::Destroyed() {
    if (slider) slider->onValueChanged.RemoveListener(listener_);
}

void SliderCounter::OnSliderValueChange() {
    engine::ui::Text* text = GetComponent<engine::ui::Text>();
    if (text && slider) text->SetText(ValueText(slider->value()));
}

}  // namespace game
