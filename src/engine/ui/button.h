// Button: runs its onClick listeners when clicked (pressed and released on it without dragging
// away), or when Click() is called, as long as it is active and interactable.
#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class Button final : public Selectable, public IPointerClickHandler {
public:
    UiEvent<> onClick;

    // A click from code; ignored (false) when the button is inactive or not interactable.
    bool Click();

    void OnPointerClick(PointerEventData& e) override;
};

}  // namespace engine::ui
