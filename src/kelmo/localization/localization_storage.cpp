/*
 * Keeps voiced clips in maps keyed by lower-case name and carries out language switches. A switch
 * in LocalizationResources checks availability, refills language_sounds, then ends in
 * SetReadyLanguage, which records the language, requests its text table and tells the listeners.
 * The language-free clips are loaded once, in the constructor, and survive every switch.
 */
#include "kelmo/localization/localization_storage.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/localization/localization_manager.h"
#include "kelmo/localization/localization_state.h"
#include "kelmo/services/kelmo_runtime.h"

namespace Kelmo::Localization {
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// On a miss, clip keeps whatever the caller had in it.
bool Find(const LocalizationStorage::SoundList& list, std::string_view name, LocalizationStorage::Clip& clip) {
    auto it = list.find(Lower(name));
    if (it == list.end()) return false;
    clip = it->second;
    return true;
}

std::vector<LocalizationStorage::Clip> ClipsIn(std::string_view folder) {
    engine::Engine* e = engine::Engine::Current();
    if (!e) return {};
    return e->resources().LoadAll<engine::AudioClip>(folder);
}

}  // namespace

SafeEvent<Language>& LocalizationStorage::OnLanguageLoaded() { return CurrentLocalizationState().on_language_loaded; }

Language LocalizationStorage::GetLoadedLang() const {
    return loaded_lang != Language::None ? loaded_lang : Languages::DetectLanguage(false);
}

bool LocalizationStorage::TryGetSoundLang(std::string_view name, Clip& clip) const {
    return Find(language_sounds, name, clip);
}

bool LocalizationStorage::TryGetSoundNonLang(std::string_view name, Clip& clip) const {
    if (nonlanguage_sounds.empty()) {
        clip = nullptr;
        return true;
    }
    return Find(nonlanguage_sounds, name, clip);
}

void LocalizationStorage::SetReadyLanguage(Language lang, bool save) {
    // Set before the calls below, so a listener that asks GetLoadedLang already gets the new
    // language.
    loaded_lang = lang;
    if (lang == Language::None) return;
    LocalizationManager::InitLanguageText(lang);
    if (save) Languages::SaveSetting(lang);
    OnLanguageLoaded().Invoke(lang);
}

void LocalizationStorage::AddSound(const Clip& clip, SoundList& list) {
    if (!clip) return;
    const std::string key = Lower(clip->name());
    // Names differing only in case collide: after "Click", a clip named "click" is logged and
    // dropped.
    if (!list.emplace(key, clip).second) {
        KelmoDebugExtensions::Exception(
            KelmoDebug::Localization, "Can't add sound [" + clip->name() + "]",
            std::invalid_argument("An item with the same key has already been added. Key: " + key));
    }
}

LocalizationResources::LocalizationResources() {
    for (const Clip& clip : ClipsIn(nonlanguage_path)) AddSound(clip, nonlanguage_sounds);
}

void LocalizationResources::InitLanguage() { InitLanguage(Languages::DetectLanguage(true)); }

void LocalizationResources::InitLanguage(Language required_lang) {
    if (required_lang == loaded_lang) return;
    const std::string name = Languages::Name(required_lang);
    if (!Languages::IsAvailable(required_lang)) {
        KelmoDebugExtensions::Error(KelmoDebug::Localization, "Language are not available for project " + name);
        // If no language is ready yet, loaded_lang is None and this call returns without
        // announcing anything.
        SetReadyLanguage(loaded_lang, false);
        return;
    }
    // Must come before the AddSound loop: AddSound keeps the first clip of a name, so leftovers
    // would block the new language's clips.
    language_sounds.clear();
    const std::vector<Clip> clips = ClipsIn(std::string(multilanguage_path) + name + "/");
    KelmoDebugExtensions::Log(KelmoDebug::Localization, "Initialization resources for " + name);
    for (const Clip& clip : clips) AddSound(clip, language_sounds);
    SetReadyLanguage(required_lang, true);
}

}  // namespace Kelmo::Localization
