/*
 * Rewrites a drop-down's option texts when the component is enabled and again on each language
 * load until it is disabled. The first texts are kept as fallbacks, so a key missing from one
 * language does not leave the previous language's text showing.
 */
#include "game/lobby/localized_dropdown.h"

#include "engine/core/game_object.h"
#include "kelmo/localization/localization_manager.h"

namespace game {
namespace {

using Listener = Kelmo::SafeEvent<Kelmo::Localization::Language>::Listener;

}  // namespace

void LocalizedDropdown::Refresh(Kelmo::Localization::Language any_lang) {
    (void)any_lang;
    auto* dropdown = GetComponent<engine::ui::Dropdown>();
    if (!dropdown) return;
    // Copies only options not yet captured, before they are overwritten: with 3 captured and 5
    // options, indices 3 and 4 are added.
    if (built_texts_.size() < dropdown->options.size())
        for (std::size_t i = built_texts_.size(); i < dropdown->options.size(); ++i)
            built_texts_.push_back(dropdown->options[i].text);
    for (std::size_t i = 0; i < dropdown->options.size() && i < keys.size(); ++i)
        dropdown->options[i].text = Kelmo::Localization::LocalizationManager::GetString(keys[i], built_texts_[i]);
    dropdown->RefreshShownValue();
}

void LocalizedDropdown::Enabled() {
    // Catches up with a language loaded while the component was disabled and not listening.
    Refresh(Kelmo::Localization::Languages::GetLanguage());
    Kelmo::Localization::LocalizationManager::OnLanguageLoaded() += Listener::Bind(this, &LocalizedDropdown::Refresh);
}

void LocalizedDropdown::Disabled() {
    Kelmo::Localization::LocalizationManager::OnLanguageLoaded() -= Listener::Bind(this, &LocalizedDropdown::Refresh);
}

}  // namespace game
