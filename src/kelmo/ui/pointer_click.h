// Click forwarding: PointerClickBase passes a pointer click on to Click() only while the
// interactive control on the same object (if any) is interactable; PointerClickHandler raises its
// `click` event with the click.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/selectable.h"
#include "kelmo/services/safe_event.h"

namespace Kelmo::UI {

class PointerClickBase : public engine::Component, public engine::ui::IPointerClickHandler {
public:
    // The interactive control on the same object, if any (found when created).
    engine::Ref<engine::ui::Selectable> selectable;

    void OnPointerClick(engine::ui::PointerEventData& e) override;

protected:
    void Created() override { selectable = GetComponent<engine::ui::Selectable>(); }
    virtual void Click(engine::ui::PointerEventData& e) = 0;
};

class PointerClickHandler final : public PointerClickBase {
public:
    SafeEvent<engine::ui::PointerEventData&> click;

    // Adds a callback; returns the handler so calls chain.
    PointerClickHandler* OnClick(SafeEvent<engine::ui::PointerEventData&>::Listener callback) {
        click += std::move(callback);
        return this;
    }

protected:
    void Click(engine::ui::PointerEventData& e) override { click.Invoke(e); }
};

}  // namespace Kelmo::UI
