// LocalizationStorage: the holder of the current language and its voiced clips. It decides nothing
// about texts: making a language ready asks the manager for that language's text table, stores the
// choice when asked to, and tells the listeners of OnLanguageLoaded.
// LocalizationResources: the storage that takes its clips from the engine's resources: language-free
// ones from "Sounds/NonLanguage/", those of the current language from "Sounds/MultiLanguage/" +
// member name + "/".
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/audio/audio_clip.h"
#include "kelmo/localization/languages.h"
#include "kelmo/services/safe_event.h"

namespace Kelmo::Localization {

class LocalizationStorage {
public:
    using Clip = std::shared_ptr<engine::AudioClip>;
    using SoundList = std::unordered_map<std::string, Clip>;

    virtual ~LocalizationStorage() = default;

    // Raised with the language every time one is made ready, after its text table was asked for
    // (not after it arrived). Listeners run in the order they were added; one that throws is
    // logged and removed. One event per running framework.
    static SafeEvent<Language>& OnLanguageLoaded();

    // Makes the language the detection picks ready.
    virtual void InitLanguage() = 0;
    // Switches to required_lang (see LocalizationResources).
    virtual void InitLanguage(Language required_lang) = 0;
    // loaded_lang when one is ready, else Languages::DetectLanguage(false).
    virtual Language GetLoadedLang() const;
    virtual bool IsLanguageReady() const { return loaded_lang != Language::None; }
    // The clip of the current language named `name` (any letter case).
    virtual bool TryGetSoundLang(std::string_view name, Clip& clip) const;
    // The language-free clip named `name`. With no language-free clips at all it reports success
    // with no clip, so that a game without them gets no "not found" messages.
    virtual bool TryGetSoundNonLang(std::string_view name, Clip& clip) const;

    // loaded_lang = lang; unless None: asks the manager for its text table, stores it as the
    // player's choice when `save`, raises OnLanguageLoaded(lang).
    void SetReadyLanguage(Language lang, bool save);
    // Adds the clip under its lower-case name. A name already present keeps its first clip and
    // logs "Can't add sound [<name>]" as an exception on the Localization channel.
    void AddSound(const Clip& clip, SoundList& list);

    SoundList language_sounds;
    SoundList nonlanguage_sounds;
    Language loaded_lang = Language::None;
};

class LocalizationResources final : public LocalizationStorage {
public:
    static constexpr std::string_view multilanguage_path = "Sounds/MultiLanguage/";
    static constexpr std::string_view nonlanguage_path = "Sounds/NonLanguage/";

    // Reads the language-free clips of the running engine's resources.
    LocalizationResources();

    // InitLanguage(Languages::DetectLanguage(true)).
    void InitLanguage() override;
    // Nothing when it is the current language. An unavailable language logs "Language are not
    // available for project <name>" and announces the current language again without saving.
    // Otherwise the language's clips replace the previous ones, "Initialization resources for
    // <name>" is logged and the language is made ready and saved.
    void InitLanguage(Language required_lang) override;
};

}  // namespace Kelmo::Localization
