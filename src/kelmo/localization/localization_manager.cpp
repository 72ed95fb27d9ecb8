/*
 * Answers requests for localized strings and voiced clips out of the LocalizationState of the
 * current runtime; the static methods keep nothing themselves. Initialize installs a storage and
 * has it make a language ready. The storage's SetReadyLanguage calls back into InitLanguageText,
 * whose loader reports to ResultLoadTextHandler, and that installs the table GetString reads.
 * Lookups made before these steps still return something: the default string, a null clip or the
 * detected language.
 */
#include "kelmo/localization/localization_manager.h"

#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/localization/loadable_lang_text.h"
#include "kelmo/localization/localization_state.h"
#include "kelmo/services/kelmo_runtime.h"
#include "kelmo/services/kelmo_settings.h"

namespace Kelmo::Localization {
namespace {

// Shared tail of the messages about early calls. It starts with the bracket that closes the name,
// so the text in front of it must end in "[" plus that name.
constexpr std::string_view kEarly =
    "] early. Resources are still being analyzed. Everything should be ready during the transition from the "
    "initialization scene.";

}  // namespace

// The slot is looked up again on each call, so a reference kept across a change of runtime may
// belong to the wrong one. What is stored while no runtime exists stays in the static fallback and
// is not copied to a slot later.
LocalizationState& CurrentLocalizationState() {
    if (LocalizationState* s = KelmoRuntime::CurrentState<LocalizationState>()) return *s;
    static LocalizationState process_wide;
    return process_wide;
}

void LocalizationManager::Initialize(std::unique_ptr<LocalizationStorage> storage_handler, Language target) {
    LocalizationState& s = CurrentLocalizationState();
    // The storage is installed before a language is made ready, because listeners of
    // OnLanguageLoaded run inside InitLanguage and may already ask this class for clips or the
    // language. A null handler removes the previous storage and ends here.
    s.storage = std::move(storage_handler);
    if (!s.storage) return;
    if (target != Language::None) {
        s.storage->InitLanguage(target);
    } else {
        s.storage->InitLanguage();
    }
}

void LocalizationManager::SetLanguage(Language lang) {
    if (LocalizationStorage* st = storage()) st->InitLanguage(lang);
}

Language LocalizationManager::GetLanguage() {
    if (LocalizationStorage* st = storage()) return st->GetLoadedLang();
    return Languages::DetectLanguage(false);
}

LocalizationStorage* LocalizationManager::storage() { return CurrentLocalizationState().storage.get(); }

std::shared_ptr<const LocalizationText> LocalizationManager::localization_text() {
    return CurrentLocalizationState().localization_text;
}

Language LocalizationManager::loaded_text_lang() {
    const auto& text = CurrentLocalizationState().localization_text;
    return text ? text->loaded_lang() : Language::None;
}

void LocalizationManager::InitLanguageText(Language lang) {
    const KelmoSettingsData& settings = KelmoSettings::settings();
    if (settings.locale_text_format == TextFormat::none) return;
    LocalizationState& s = CurrentLocalizationState();
    // Recorded before the check for an installed table. If English is installed, German is still
    // loading and the player returns to English, no load starts, but the German table is now
    // recognized as stale when it arrives.
    s.wanted_text_lang = lang;
    if (s.localization_text && s.localization_text->loaded_lang() == lang) return;
    auto loader = std::make_shared<LoadableLangText>(settings.localized_text_path, settings.locale_text_format,
                                                     &LocalizationManager::ResultLoadTextHandler, lang);
    loader->LoadOnZeroScene();
}

void LocalizationManager::ResultLoadTextHandler(std::shared_ptr<LocalizationText> result, bool successfully,
                                                Language lang) {
    LocalizationState& s = CurrentLocalizationState();
    if (successfully && result) {
        if (s.wanted_text_lang != Language::None && lang != s.wanted_text_lang) {
            KelmoDebugExtensions::Log(KelmoDebug::Localization, "Text file for " + Languages::Name(lang) +
                                                                    " came after a newer request, dropped");
            return;
        }
        result->set_loaded_lang(lang);
        s.localization_text = std::move(result);
        return;
    }
    // InitLanguageText also makes the main language the wanted one, so the fallback table is not
    // dropped as stale. A failure of the main language itself asks for nothing more, which keeps
    // the retries from going round forever.
    if (lang != Languages::GetMainLanguage()) InitLanguageText(Languages::GetMainLanguage());
    KelmoDebugExtensions::Warning(KelmoDebug::Localization, "Text file for " + Languages::Name(lang) + " not found !");
}

std::string LocalizationManager::GetString(std::string_view key, std::string_view defValue) {
    const LocalizationState& s = CurrentLocalizationState();
    // Once a table is installed, missing keys are handled by Get, which replaces an empty
    // defValue; without a table defValue is returned as it is, even when empty.
    if (s.localization_text) return s.localization_text->Get(key, defValue);
    if (KelmoSettings::settings().locale_text_format != TextFormat::none)
        KelmoDebugExtensions::Error(KelmoDebug::Localization,
                                    "You try to get the string [" + std::string(key) + std::string(kEarly));
    return std::string(defValue);
}

void LocalizationManager::AddSound(const std::shared_ptr<engine::AudioClip>& clip, bool multilanguage) {
    if (!clip) {
        KelmoDebugExtensions::Error(KelmoDebug::Localization, "You try to add the NULL AudioClip");
        return;
    }
    LocalizationStorage* st = storage();
    if (!st) {
        KelmoDebugExtensions::Error(KelmoDebug::Localization, "You try to add the AudioClip [" + clip->name() +
                                                                  std::string(kEarly));
        return;
    }
    // The choice of list decides how long the clip stays: LocalizationResources empties
    // language_sounds when it switches language and leaves nonlanguage_sounds alone.
    st->AddSound(clip, multilanguage ? st->language_sounds : st->nonlanguage_sounds);
}

std::shared_ptr<engine::AudioClip> LocalizationManager::GetSound(std::string_view name) {
    LocalizationStorage* st = storage();
    if (!st) {
        KelmoDebugExtensions::Error(KelmoDebug::Localization,
                                    "You try to get the AudioClip [" + std::string(name) + std::string(kEarly));
        return nullptr;
    }
    LocalizationStorage::Clip clip;
    // The order matters: a clip of the current language hides a language-free clip of the same
    // name.
    if (st->TryGetSoundLang(name, clip)) return clip;
    if (st->TryGetSoundNonLang(name, clip)) return clip;
    KelmoDebugExtensions::Error(KelmoDebug::Localization, "Sound [" + std::string(name) + "] not found!");
    return nullptr;
}

}  // namespace Kelmo::Localization
