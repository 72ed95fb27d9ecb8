/*
 * Passes left pointer clicks through the same Click() check that calls from code use.
 */
#include "engine/ui/button.h"

namespace engine::ui {

bool Button::Click() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    Click();
}

}  // namespace engine::ui
