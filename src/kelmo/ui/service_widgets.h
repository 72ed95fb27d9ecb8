// The service widgets on real UI widgets. RegisterServiceWidgets puts on an engine, after
// Kelmo::Bootstrap:
//  - the service canvas "ServiceCanvas": a screen-overlay canvas above every scene canvas, scaled
//    with the screen, taking pointer events, with a persistent event system; it is made right
//    after the first scene has loaded;
//  - the templates "WarningPanel" (a dimmed backdrop with a panel of title, message, toggle,
//    image, progress indicator and accept / cancel buttons), "ServiceMessage" (a text banner) and
//    "FadeScreen" (a full-screen image whose opacity follows the fade, with its loading indicator),
//    each replacing a template of that name registered before;
//  - the sprite "Nointernet", drawn in code, unless the game registered one;
//  - a UiSystem when the engine has none.
//
//   Kelmo::Bootstrap(engine);
//   Kelmo::UI::RegisterServiceWidgets(engine);
//
// The views below mirror the widgets' parts (widget_parts.h) into the UI every frame and turn
// clicks on the UI back into the parts' clicks, so the service logic never touches the UI.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_image.h"
#include "kelmo/ui/service_fade.h"

namespace Kelmo::UI {

class WarningPanel;
class ServiceMessage;

void RegisterServiceWidgets(engine::Engine& engine);

// Dresses an object as the service canvas (idempotent): what ServiceContainer's canvas builder
// does to "ServiceCanvas".
void DressServiceCanvas(engine::GameObject& canvas);

// Runs `on_click` when its object is clicked.
class ClickForwarder final : public engine::Component, public engine::ui::IPointerClickHandler {
public:
    std::function<void()> on_click;
    void OnPointerClick(engine::ui::PointerEventData&) override {
        if (on_click) on_click();
    }
};

// The fade screen's look: the background image takes the fade's colour, the opacity group its
// opacity (and blocks pointers while the screen is not clear).
class FadeScreenView final : public engine::Component, public IFadeView {
public:
    engine::Ref<engine::ui::Image> background;
    engine::Ref<engine::ui::CanvasGroup> group;

    void ApplyAlpha(float alpha) override;
    void ApplyColor(math::Color color) override;
};

class WarningPanelView final : public engine::Component, public engine::ui::IPointerClickHandler {
public:
    engine::Ref<engine::ui::Text> title, message, toggle_label;
    engine::Ref<engine::ui::Toggle> toggle;
    engine::Ref<engine::ui::Image> image, indicator;
    engine::Ref<engine::GameObject> accept, cancel;

    // A click on the dimmed backdrop (the panel object itself).
    void OnPointerClick(engine::ui::PointerEventData&) override;

protected:
    void Created() override;
    void LateUpdate() override { Sync(); }

private:
    void Sync();
    WarningPanel* Panel() const;
    std::string shown_sprite_;
};

class ServiceMessageView final : public engine::Component {
public:
    engine::Ref<engine::ui::Text> label;

protected:
    void LateUpdate() override;
};

}  // namespace Kelmo::UI
