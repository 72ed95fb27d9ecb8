/*
 * Connects a control's event to a virtual method of the handler on the same object, so a subclass
 * supplies only the reaction. Created does the wiring and then the shared setup in Prepare; the
 * pause buttons forward their click to PauseManager.
 */
#include "kelmo/ui/button_handlers.h"

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "kelmo/services/pause_manager.h"
#include "kelmo/ui/rect_transform_utils.h"

namespace Kelmo::UI {
namespace {

void Prepare(engine::Component& self, engine::Ref<engine::ui::RectTransform>& rect, bool center_pivot) {
    rect = self.GetComponent<engine::ui::RectTransform>();
    if (auto* animator = self.GetComponent<engine::Animator>()) animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    // Needs the rectangle looked up above; without one the pivot step is skipped.
    if (center_pivot && rect) RectTransformUtils::CenterPivot(*rect.Get());
}

}  // namespace

void ButtonClickHandler::Created() {
    button = GetComponent<engine::ui::Button>();
    // The listener captures a Ref instead of this and tests it on each click, so a click does
    // nothing once the Ref yields null.
    engine::Ref<ButtonClickHandler> self(this);
    if (button)
        button->onClick.AddListener([self] {
            if (ButtonClickHandler* h = self.Get()) h->OnButtonClick();
        });
    Prepare(*this, rectTransform, center_pivot);
}

void ToggleButton::Created() {
    toggle = GetComponent<engine::ui::Toggle>();
    engine::Ref<ToggleButton> self(this);
    if (toggle)
        toggle->onValueChanged.AddListener([self](bool value) {
            if (ToggleButton* t = self.Get()) t->OnValueChanged(value);
        });
    Prepare(*this, rectTransform, center_pivot);
}

// Reads pause at click time, so changing it later changes what the button does.
void PauseButton::OnButtonClick() { PauseManager::SetPause(pause); }

void PauseToggleButton::OnButtonClick() { PauseManager::TogglePause(); }

}  // namespace Kelmo::UI
