// VirtualButton: an on-screen button that holds a virtual button of the input registry ("Jump",
// "Fire", "Sit", ...) while a finger is on it, exactly as the bound key does on desktop, so game
// code reads one button whichever drives it.
//
// A look pad may ride on the button (`drag_pad`): drags that start on the button reach that pad
// while it is enabled, which is how aiming continues while the fire button is held.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/event_handlers.h"

namespace game {

class TouchPad;

class VirtualButton final : public engine::Component,
                            public engine::ui::IPointerDownHandler,
                            public engine::ui::IPointerUpHandler,
                            public engine::ui::IDragHandler,
                            public engine::ui::IInitializePotentialDragHandler {
public:
    std::string button_name;        // template data
    engine::Ref<TouchPad> drag_pad;  // optional

    bool pressed() const { return pressed_; }

    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData& e) override;
    void OnInitializePotentialDrag(engine::ui::PointerEventData& e) override;

protected:
    // A button hidden while held (a panel switch) lets go, or the button would stay held.
    void Disabled() override;

private:
    void Release();
    bool pressed_ = false;
};

}  // namespace game
