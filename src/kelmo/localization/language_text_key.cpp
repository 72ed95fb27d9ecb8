/*
 * Keeps text labels in step with the current language: a component fills its label when enabled,
 * again whenever a language is loaded, and stops listening when disabled. Both Refresh methods
 * take the language only because the event passes it; the text comes from the table
 * LocalizationManager has installed.
 */
#include "kelmo/localization/language_text_key.h"

#include "engine/core/game_object.h"
#include "kelmo/localization/localization_manager.h"

namespace Kelmo::Localization {
namespace {

using Listener = SafeEvent<Language>::Listener;

}  // namespace

void LanguageTextKey::Refresh(Language any_lang) {
    (void)any_lang;
    auto* label = GetComponent<engine::ui::Text>();
    if (!label) return;
    // Captured before SetText below overwrites the authored text, which is the fallback for a
    // missing key.
    if (defaultValue.empty()) defaultValue = label->text();
    // Enabled before the tables are in (a start straight into a later scene builds its labels
    // before the start-up there loads them): the authored text stays until OnLanguageLoaded.
    if (!LocalizationManager::localization_text()) return;
    label->SetText(LocalizationManager::GetString(text_key, defaultValue));
}

void LanguageTextKey::Enabled() {
    Refresh(Languages::GetLanguage());
    LocalizationManager::OnLanguageLoaded() += Listener::Bind(this, &LanguageTextKey::Refresh);
}

void LanguageTextKey::Disabled() {
    // The listener is built anew, so it has to name the same object and method as in Enabled.
    LocalizationManager::OnLanguageLoaded() -= Listener::Bind(this, &LanguageTextKey::Refresh);
}

std::string LanguageText::AliasKey(AliasNames alias) {
    switch (alias) {
        case AliasNames::play_btn: return "play_btn";
    }
    // A value outside the enumeration gives its number as the key: 7 gives "7".
    return std::to_string(static_cast<int>(alias));
}

void LanguageText::Refresh(Language any_lang) {
    (void)any_lang;
    if (auto* label = GetComponent<engine::ui::Text>()) label->SetText(LocalizationManager::GetString(AliasKey(alias)));
}

void LanguageText::Enabled() {
    Refresh(Languages::GetLanguage());
    LocalizationManager::OnLanguageLoaded() += Listener::Bind(this, &LanguageText::Refresh);
}

void LanguageText::Disabled() {
    LocalizationManager::OnLanguageLoaded() -= Listener::Bind(this, &LanguageText::Refresh);
}

LanguageTextKey* FollowTextKey(engine::ui::Text& label, const std::string& key) {
    engine::GameObject& object = label.gameObject();
    const bool was_active = object.activeSelf();
    object.SetActive(false);
    auto* follow = object.AddComponent<LanguageTextKey>();
    follow->text_key = key;
    // Reactivation runs Enabled and so the first Refresh; an object that was inactive waits until
    // it is activated.
    object.SetActive(was_active);
    return follow;
}

}  // namespace Kelmo::Localization
