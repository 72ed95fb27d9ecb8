/*
 * Ties a toggle to one of the available languages: creation sets its initial state and subscribes
 * to it, and each switch to on goes through Languages::SetLanguage.
 */
#include "kelmo/localization/lang_toggle.h"

#include "engine/core/game_object.h"

namespace Kelmo::Localization {

void LangToggle::Created() {
    if (!Languages::IsAvailable(lang)) {
        gameObject().SetActive(false);
        return;
    }
    auto* toggle = GetComponent<engine::ui::Toggle>();
    if (!toggle) return;
    // Set before the listener is added, so showing the current language does not set it again.
    if (lang == Languages::GetLanguage()) toggle->SetIsOn(true);
    listener_ = toggle->onValueChanged.AddListener([this](bool enabled) { OnValueChanged(enabled); });
}

void LangToggle::Destroyed() {
    auto* toggle = GetComponent<engine::ui::Toggle>();
    if (toggle && listener_) toggle->onValueChanged.RemoveListener(listener_);
}

void LangToggle::OnValueChanged(bool enabled) {
    if (enabled) Languages::SetLanguage(lang);
}

}  // namespace Kelmo::Localization
