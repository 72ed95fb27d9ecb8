// Bases for buttons and toggles with behaviour of their own, and the pause buttons. When created
// they attach themselves to their control, make an animator on the same object run in real time
// (unaffected by pause) and, with center_pivot, move the pivot to the centre without moving the
// rectangle.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"

namespace Kelmo::UI {

class ButtonClickHandler : public engine::Component {
public:
    using Requires = engine::ComponentList<engine::ui::RectTransform, engine::ui::Button>;

    bool center_pivot = true;
    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::ui::RectTransform> rectTransform;

protected:
    void Created() override;
    virtual void OnButtonClick() = 0;
};

class ToggleButton : public engine::Component {
public:
    using Requires = engine::ComponentList<engine::ui::RectTransform, engine::ui::Toggle>;

    engine::Ref<engine::ui::Toggle> toggle;
    engine::Ref<engine::ui::RectTransform> rectTransform;
    bool center_pivot = true;

    // Sets the toggle (which raises its change).
    void SetToggle(bool param) {
        if (engine::ui::Toggle* t = toggle.Get()) t->SetIsOn(param);
    }

protected:
    void Created() override;
    virtual void OnValueChanged(bool value) = 0;
};

// A click pauses (pause true) or resumes the game.
class PauseButton final : public ButtonClickHandler {
public:
    bool pause = true;

protected:
    void OnButtonClick() override;
};

// A click toggles the pause.
class PauseToggleButton final : public ButtonClickHandler {
protected:
    void OnButtonClick() override;
};

}  // namespace Kelmo::UI
