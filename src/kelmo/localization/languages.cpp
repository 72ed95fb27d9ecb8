/*
 * Converts between language names, stored numbers and device codes through one name table, and
 * chooses the language to use from the stored preference, the device and the application's
 * settings. The settings lists are parsed anew on each call, so a change to them takes effect at
 * once. The current language is not kept here: reading it, setting it and listening for changes
 * are passed on to LocalizationManager. The only state of this code is the replaceable query for
 * the phone's language name.
 */
#include "kelmo/localization/languages.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "engine/device/device.h"
#include "engine/prefs/prefs.h"
#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/localization/localization_manager.h"
#include "kelmo/services/kelmo_settings.h"
#include "kelmo/services/next_frame_call.h"

namespace Kelmo::Localization {
namespace {

// Has to stay in step with the Language enumeration: Name, Parse and IsMember know a member only
// through this table. A language left out would be written as its number and dropped from the
// settings lists. The size 44 is fixed, so it changes with each entry added or removed.
constexpr std::array<std::pair<Language, std::string_view>, 44> kMembers{{
    {Language::None, "None"},
    {Language::Arabic, "Arabic"},
    {Language::Basque, "Basque"},
    {Language::Belarusian, "Belarusian"},
    {Language::Bulgarian, "Bulgarian"},
    {Language::Catalan, "Catalan"},
    {Language::Chinese, "Chinese"},
    {Language::Czech, "Czech"},
    {Language::Danish, "Danish"},
    {Language::Dutch, "Dutch"},
    {Language::English, "English"},
    {Language::Estonian, "Estonian"},
    {Language::Faroese, "Faroese"},
    {Language::Finnish, "Finnish"},
    {Language::French, "French"},
    {Language::German, "German"},
    {Language::Greek, "Greek"},
    {Language::Hebrew, "Hebrew"},
    {Language::Hungarian, "Hungarian"},
    {Language::Icelandic, "Icelandic"},
    {Language::Indonesian, "Indonesian"},
    {Language::Italian, "Italian"},
    {Language::Japanese, "Japanese"},
    {Language::Korean, "Korean"},
    {Language::Latvian, "Latvian"},
    {Language::Lithuanian, "Lithuanian"},
    {Language::Norwegian, "Norwegian"},
    {Language::Polish, "Polish"},
    {Language::Portuguese, "Portuguese"},
    {Language::Romanian, "Romanian"},
    {Language::Russian, "Russian"},
    {Language::SerboCroatian, "SerboCroatian"},
    {Language::Slovak, "Slovak"},
    {Language::Slovenian, "Slovenian"},
    {Language::Spanish, "Spanish"},
    {Language::Swedish, "Swedish"},
    {Language::Thai, "Thai"},
    {Language::Turkish, "Turkish"},
    {Language::Ukrainian, "Ukrainian"},
    {Language::Vietnamese, "Vietnamese"},
    {Language::Hindi, "Hindi"},
    {Language::Filipino, "Filipino"},
    {Language::Kazakh, "Kazakh"},
    {Language::Taiwanese, "Taiwanese"},
}};

constexpr int kChineseSimplified = 40;
constexpr int kChineseTraditional = 41;
constexpr int kUnknownDeviceLanguage = 42;

// The cast checks nothing, so the result may be a value without a member, such as 42 from the
// device or an old number from the preferences. Callers filter these with IsAvailable or pass them
// on.
Language FromInt(int value) { return static_cast<Language>(value); }
int ToInt(Language lang) { return static_cast<int>(lang); }

// The sizes are compared first because std::equal reads as many characters from b as a has. The
// characters are taken as unsigned because std::tolower is undefined for negative values.
bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// Names need their exact spelling here. Skipped names take no position: "English", "Foo",
// "Russian" gives a list in which Russian has index 1.
std::vector<Language> ParseList(const std::vector<std::string>& names) {
    std::vector<Language> out;
    for (const std::string& name : names)
        if (auto lang = Languages::Parse(name)) out.push_back(*lang);
    return out;
}

// A function-local static is built on first use, so a query can be set even during static
// initialization.
Languages::NativeLanguageQuery& NativeQuery() {
    static Languages::NativeLanguageQuery query;
    return query;
}

// Step 3 of the device rule: the phone names the language in English.
Language AskNativeLayer() {
    std::optional<std::string> name;
    try {
        if (NativeQuery()) name = NativeQuery()();
    } catch (...) {
        // A query that throws is logged and then treated like one without an answer, which gives
        // English.
        KelmoDebugExtensions::ExceptionCurrent(KelmoDebug::Localization, "GetOSLanguage");
        name.reset();
    }
    if (!name) return Language::English;
    return Languages::Parse(*name, true).value_or(Language::English);
}

}  // namespace

std::string Languages::Name(Language lang) {
    for (const auto& [member, name] : kMembers)
        if (member == lang) return std::string(name);
    return std::to_string(ToInt(lang));
}

std::optional<Language> Languages::Parse(std::string_view name, bool ignore_case) {
    for (const auto& [member, member_name] : kMembers)
        if (ignore_case ? EqualNoCase(member_name, name) : member_name == name) return member;
    return std::nullopt;
}

bool Languages::IsMember(Language lang) {
    return std::any_of(kMembers.begin(), kMembers.end(), [lang](const auto& m) { return m.first == lang; });
}

std::vector<Language> Languages::available_languages() {
    return ParseList(KelmoSettings::settings().available_languages);
}

bool Languages::IsAvailable(Language lang) {
    const std::vector<Language> list = available_languages();
    return std::find(list.begin(), list.end(), lang) != list.end();
}

int Languages::IndexOfLocalStorage(Language lang) {
    // "None" is a name that Parse accepts, so without this check a list containing it would give
    // None a position.
    if (lang == Language::None) return -1;
    const std::vector<Language> list = ParseList(KelmoSettings::settings().localized_local_storage);
    auto it = std::find(list.begin(), list.end(), lang);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Languages::SaveSetting(Language lang) {
    // The new value can be read back at once; only the writing is left to the next frame.
    engine::Prefs::Current().SetInt(kCurrentLanguagePref, ToInt(lang));
    NextFrameCall::SavePrefs();
}

void Languages::SetLanguage(Language lang) {
    KelmoDebugExtensions::Log(KelmoDebug::Localization, "SetLanguage: " + Name(lang));
    LocalizationManager::SetLanguage(lang);
}

void Languages::SetLanguageByName(std::string_view lname) {
    // Searching the available languages rather than calling Parse keeps a known language that is
    // not offered from being set.
    for (Language lang : available_languages()) {
        if (Name(lang) == lname) {
            SetLanguage(lang);
            return;
        }
    }
}

Language Languages::GetLanguage() { return LocalizationManager::GetLanguage(); }

Language Languages::GetMainLanguage() {
    const std::vector<Language> list = available_languages();
    if (list.empty() || std::find(list.begin(), list.end(), Language::English) != list.end()) return Language::English;
    return list.front();
}

Language Languages::GetNextLanguage() {
    const Language current = GetLanguage();
    const std::vector<Language> list = available_languages();
    auto it = std::find(list.begin(), list.end(), current);
    // Returning here also keeps the increment below from moving past the end.
    if (it == list.end()) return current;
    ++it;
    return it == list.end() ? list.front() : *it;
}

Language Languages::GetSystemLanguage() {
    const Language lang = GetOSLanguage();
    KelmoDebugExtensions::Log(KelmoDebug::Localization, "Device language is " + Name(lang));
    return lang;
}

// The special names come before the table because Parse knows neither "Croatian" nor "Serbian".
// Members above 39 are outside the device numbering: "Hindi" parses to 50 and so gives 42, the
// code for which GetOSLanguage may ask the phone.
int Languages::DeviceLanguageCode(const engine::Language& device_language) {
    const std::string& name = device_language.english_name;
    if (name == "Afrikaans") return 0;
    // The desktop names the two halves of the old Serbo-Croatian code apart.
    if (name == "Croatian" || name == "Serbian") return ToInt(Language::SerboCroatian);
    if (auto lang = Parse(name)) {
        const int value = ToInt(*lang);
        if (value >= 1 && value <= 39) return value;
    }
    return kUnknownDeviceLanguage;
}

Language Languages::GetOSLanguage() {
    engine::Device& device = engine::Device::Current();
    const int code = DeviceLanguageCode(device.DeviceLanguage());
    if (code == ToInt(Language::Catalan)) return Language::Spanish;
    // Languages numbered 50 and above can be found only this way: Hindi arrives as code 42, and
    // the phone's answer "Hindi" then parses to 50. Without native calls, 42 goes on unchanged.
    if (code == kUnknownDeviceLanguage && device.NativeCallsAvailable()) return AskNativeLayer();
    return FinlterNotSupported(FromInt(code));
}

// Example with English and Russian available and nothing stored: a Ukrainian device gives Russian
// through the override. With English alone, Russian is unavailable too, so the main language,
// English, is used. Without checkAvailable the device language is returned as it is, even when it
// is 42 and no member.
Language Languages::DetectLanguage(bool checkAvailable) {
    const Language stored = FromInt(engine::Prefs::Current().GetInt(kCurrentLanguagePref, 0));
    // A stored language that the application no longer offers is passed over, and the choice
    // starts again from the device.
    if (stored != Language::None && IsAvailable(stored)) return stored;
    const Language device = GetSystemLanguage();
    if (checkAvailable && !IsAvailable(device)) {
        const Language replaced = GetOverrideLanguage(device);
        return IsAvailable(replaced) ? replaced : GetMainLanguage();
    }
    return device;
}

Language Languages::GetOverrideLanguage(Language target) {
    switch (target) {
        case Language::Belarusian:
        case Language::Latvian:
        case Language::Lithuanian:
        case Language::Ukrainian: return Language::Russian;
        default: return target;
    }
}

Language Languages::FinlterNotSupported(Language target) {
    // Compared as numbers because 40 and 41 have no members in the enumeration.
    const int code = ToInt(target);
    if (code == ToInt(Language::Catalan)) return Language::Spanish;
    if (code == kChineseSimplified || code == kChineseTraditional) return Language::Chinese;
    return target;
}

// Goes by the device's language, not by the one the player chose. Kazakh has the value 52, so it
// can come only from the phone's native answer.
bool Languages::IsMuslim() {
    switch (GetOSLanguage()) {
        case Language::Arabic:
        case Language::Indonesian:
        case Language::Turkish:
        case Language::Kazakh: return true;
        default: return false;
    }
}

void Languages::SetNativeLanguageQuery(NativeLanguageQuery query) { NativeQuery() = std::move(query); }

SafeEvent<Language>& Languages::OnLangChange() { return LocalizationManager::OnLanguageLoaded(); }

}  // namespace Kelmo::Localization
