// Languages: the languages the framework knows, which of them this application offers, and how the
// language to use is chosen: the player's stored choice ("CurrentLanguage"), else the device's
// language, else the main language. The numeric value of a Language is what the preference stores;
// its member name is the column name of comma-separated tables, the folder name of voiced clips
// and, in lower case, part of text table paths.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/device/language.h"
#include "kelmo/services/safe_event.h"

namespace Kelmo::Localization {

class Languages {
public:
    // 40 to 49 are not members: the device numbering uses 40 and 41 for the two written forms of
    // Chinese and 42 for a language it cannot name (see GetOSLanguage).
    enum class Language : std::int32_t {
        None = 0,
        Arabic = 1,
        Basque = 2,
        Belarusian = 3,
        Bulgarian = 4,
        Catalan = 5,
        Chinese = 6,
        Czech = 7,
        Danish = 8,
        Dutch = 9,
        English = 10,
        Estonian = 11,
        Faroese = 12,
        Finnish = 13,
        French = 14,
        German = 15,
        Greek = 16,
        Hebrew = 17,
        Hungarian = 18,
        Icelandic = 19,
        Indonesian = 20,
        Italian = 21,
        Japanese = 22,
        Korean = 23,
        Latvian = 24,
        Lithuanian = 25,
        Norwegian = 26,
        Polish = 27,
        Portuguese = 28,
        Romanian = 29,
        Russian = 30,
        SerboCroatian = 31,
        Slovak = 32,
        Slovenian = 33,
        Spanish = 34,
        Swedish = 35,
        Thai = 36,
        Turkish = 37,
        Ukrainian = 38,
        Vietnamese = 39,
        Hindi = 50,
        Filipino = 51,
        Kazakh = 52,
        Taiwanese = 53,
    };

    // The stored preference holding the last language made ready with saving; 0 or absent: none.
    static constexpr std::string_view kCurrentLanguagePref = "CurrentLanguage";

    // ---- names ----
    // The member name ("Russian"); a value that names no member is written as its number ("42").
    static std::string Name(Language lang);
    // The member of that name; exact spelling, or any letter case when ignore_case. Numbers and
    // unknown names give nullopt.
    static std::optional<Language> Parse(std::string_view name, bool ignore_case = false);
    // Whether the value is one of the members above (None included).
    static bool IsMember(Language lang);

    // ---- configuration ----
    // The settings' available languages in their order; names that are no member are skipped.
    static std::vector<Language> available_languages();
    static bool IsAvailable(Language lang);
    // Position of lang in the settings' localized_local_storage; -1 for None or when absent.
    static int IndexOfLocalStorage(Language lang);
    static bool IsLocalStorage(Language lang) { return IndexOfLocalStorage(lang) >= 0; }

    // ---- the current language ----
    // Stores "CurrentLanguage" = lang and asks for the preferences to be written at the next frame.
    static void SaveSetting(Language lang);
    // Logs "SetLanguage: " + name, then LocalizationManager::SetLanguage(lang).
    static void SetLanguage(Language lang);
    // The first available language whose member name equals lname exactly; no match does nothing.
    static void SetLanguageByName(std::string_view lname);
    static Language GetLanguage();
    static std::string GetLanguageName() { return Name(GetLanguage()); }
    // English when the available list is empty or holds English, else the first available one.
    static Language GetMainLanguage();
    // The language after the current one in the available list, wrapping to the first; the
    // current language itself when it is not listed.
    static Language GetNextLanguage();

    // ---- the device ----
    // GetOSLanguage(), after logging "Device language is " + its name.
    static Language GetSystemLanguage();
    // The device language (engine::Device::Current()) converted: Catalan gives Spanish, the two
    // Chinese codes give Chinese; a language the device numbering cannot name (42) is asked of the
    // phone's native layer when there is one (see SetNativeLanguageQuery), else stays 42 and so
    // matches no available language.
    static Language GetOSLanguage();
    // The device numbering of a language as the desktop reports it: the member's value for the
    // languages 1 to 39, 0 for Afrikaans, 42 for any other.
    static int DeviceLanguageCode(const engine::Language& device_language);
    // The language to use when none is loaded: a stored available choice, else the device
    // language; with checkAvailable, an unavailable device language is first replaced by its
    // override (GetOverrideLanguage) and, when still unavailable, by GetMainLanguage().
    static Language DetectLanguage(bool checkAvailable);
    // Belarusian, Latvian, Lithuanian and Ukrainian give Russian; others are returned unchanged.
    static Language GetOverrideLanguage(Language target);
    // Device code 5 (Catalan) gives Spanish, 40 and 41 give Chinese; others unchanged.
    static Language FinlterNotSupported(Language target);
    // Whether the device language is Arabic, Indonesian, Turkish or Kazakh.
    static bool IsMuslim();

    // The phone's English name of its language (Locale.getDefault().getDisplayLanguage(Locale.US)),
    // used for device code 42 when the device has native calls. nullopt when the exchange failed;
    // the language is then English, as it is for a name that is no member. An empty query (the
    // default) counts as a failed exchange.
    using NativeLanguageQuery = std::function<std::optional<std::string>()>;
    static void SetNativeLanguageQuery(NativeLanguageQuery query);

    // Raised with the language each time one is made ready (LocalizationManager::OnLanguageLoaded).
    static SafeEvent<Language>& OnLangChange();
};

using Language = Languages::Language;

}  // namespace Kelmo::Localization
