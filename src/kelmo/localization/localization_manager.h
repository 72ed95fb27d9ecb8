// LocalizationManager: the one place game and framework code ask for localized strings and voiced
// clips. It keeps the installed text table of the current language and the active storage, asks
// for a new table whenever a language is made ready, and falls back quietly: a missing string gives
// the caller's default (or "####"), a missing table the main language's table, a missing clip
// nothing. Its state belongs to the running framework (one per engine) and lives as long as it.
//
// Start-up (InitLocalization) creates a LocalizationResources storage after the first scene has
// loaded; the first table is then loaded inside the first scene transition, so the menu never shows
// a text before its table is installed.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "kelmo/localization/languages.h"
#include "kelmo/localization/localization_storage.h"
#include "kelmo/localization/localization_text.h"
#include "kelmo/services/safe_event.h"

namespace Kelmo::Localization {

class LocalizationManager {
public:
    // The event of LocalizationStorage::OnLanguageLoaded; adding a listener twice keeps one copy.
    static SafeEvent<Language>& OnLanguageLoaded() { return LocalizationStorage::OnLanguageLoaded(); }

    // Installs the storage, then makes `target` ready, or the detected language when target is None.
    static void Initialize(std::unique_ptr<LocalizationStorage> storage_handler, Language target);
    // Switches the storage to lang; nothing before a storage exists.
    static void SetLanguage(Language lang);
    // The storage's language, or Languages::DetectLanguage(false) before there is a storage.
    static Language GetLanguage();
    // The storage, or nullptr.
    static LocalizationStorage* storage();
    // The installed table, or nullptr.
    static std::shared_ptr<const LocalizationText> localization_text();
    // The language of the installed table; None without one.
    static Language loaded_text_lang();

    // Asks for the table of lang unless the settings' format is none or that table is installed.
    // The load joins the first scene transition while the initial scene is open, else it starts
    // at once (tables shipped with the game are then installed before this returns).
    static void InitLanguageText(Language lang);
    // Receives a finished load: success installs the table; failure asks for the main language's
    // table (unless lang is the main language) and warns "Text file for <name> not found !".
    // A table that arrives for a language no longer wanted (the player switched again while it
    // was downloading) is dropped.
    static void ResultLoadTextHandler(std::shared_ptr<LocalizationText> result, bool successfully, Language lang);

    // The installed table's text for key (see LocalizationText::Get). Before a table is installed:
    // defValue, with an error about the early call when the settings name a text format.
    static std::string GetString(std::string_view key, std::string_view defValue);
    static std::string GetString(std::string_view key) { return GetString(key, LocalizationText::empty); }

    // Adds a clip to the current language's clips (multilanguage) or to the language-free ones.
    static void AddSound(const std::shared_ptr<engine::AudioClip>& clip, bool multilanguage);
    // The clip of the current language named `name`, else the language-free one, else nullptr
    // ("Sound [<name>] not found!" unless there are no language-free clips at all).
    static std::shared_ptr<engine::AudioClip> GetSound(std::string_view name);
};

// Kept for old callers.
class LanguageAudio {
public:
    [[deprecated("This logic move to LocalizationManager.")]]
    static std::shared_ptr<engine::AudioClip> GetSoundByName(std::string_view name, bool multilanguage) {
        (void)multilanguage;
        return LocalizationManager::GetSound(name);
    }
};

}  // namespace Kelmo::Localization
