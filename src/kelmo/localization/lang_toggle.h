// LangToggle: a toggle that picks one language. It reads the current language once, when created
// (on when it is its language); switching it on sets its language, switching it off does nothing.
// A toggle for a language the application does not offer hides its object.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_event.h"
#include "kelmo/localization/languages.h"

namespace Kelmo::Localization {

class LangToggle final : public engine::Component {
public:
    using Requires = engine::ComponentList<engine::ui::Toggle>;

    Language lang = Language::English;

    void OnValueChanged(bool enabled);

protected:
    void Created() override;
    void Destroyed() override;

private:
    engine::ui::ListenerId listener_ = 0;
};

}  // namespace Kelmo::Localization
