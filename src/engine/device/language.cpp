/*
 * Turns locale names into a language code and English name. The environment lookup picks one
 * locale string, the parser cuts it down to its language part, and a sorted table supplies the
 * name. A default-constructed Language, meaning English, stands for no preference, while an empty
 * code marks text that could not be parsed.
 */
#include "engine/device/language.h"

#include <algorithm>
#include <array>
#include <utility>

namespace engine {
namespace {

// Keep entries ordered by code and the count in step with them: too large a count leaves empty
// pairs at the end, which fail the sort check below.
constexpr std::array<std::pair<std::string_view, std::string_view>, 49> kLanguageNames{{
    {"af", "Afrikaans"},  {"ar", "Arabic"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},
    {"ca", "Catalan"},    {"cs", "Czech"},      {"da", "Danish"},     {"de", "German"},
    {"el", "Greek"},      {"en", "English"},    {"es", "Spanish"},    {"et", "Estonian"},
    {"eu", "Basque"},     {"fa", "Persian"},    {"fi", "Finnish"},    {"fo", "Faroese"},
    {"fr", "French"},     {"he", "Hebrew"},     {"hi", "Hindi"},      {"hr", "Croatian"},
    {"hu", "Hungarian"},  {"hy", "Armenian"},   {"id", "Indonesian"}, {"is", "Icelandic"},
    {"it", "Italian"},    {"ja", "Japanese"},   {"ka", "Georgian"},   {"kk", "Kazakh"},
    {"ko", "Korean"},     {"lt", "Lithuanian"}, {"lv", "Latvian"},    {"ms", "Malay"},
    {"nb", "Norwegian"},  {"nl", "Dutch"},      {"nn", "Norwegian"},  {"no", "Norwegian"},
    {"pl", "Polish"},     {"pt", "Portuguese"}, {"ro", "Romanian"},   {"ru", "Russian"},
    {"sk", "Slovak"},     {"sl", "Slovenian"},  {"sr", "Serbian"},    {"sv", "Swedish"},
    {"th", "Thai"},       {"tr", "Turkish"},    {"uk", "Ukrainian"},  {"vi", "Vietnamese"},
    {"zh", "Chinese"},
}};
// Looked up by binary search.
static_assert(std::is_sorted(kLanguageNames.begin(), kLanguageNames.end()));

// Handles ASCII only, so the result does not depend on the C locale as std::tolower does.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::string_view LanguageEnglishName(std::string_view code) {
    std::string lower(code);
    std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
    auto it = std::lower_bound(kLanguageNames.begin(), kLanguageNames.end(), lower,
                               [](const auto& entry, const std::string& key) { return entry.first < key; });
    // lower_bound returns the first entry not below the key, so "xx" lands on "zh"; the equality
    // test rejects such near misses.
    if (it != kLanguageNames.end() && it->first == lower) return it->second;
    return "Unknown";
}

Language LanguageFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
    // The suffix is already cut, so "C.UTF-8" arrives as "C". The comparison is case-sensitive:
    // "c" fails the length test below instead.
    if (language.empty() || language == "C" || language == "POSIX") return {};
    const bool well_formed = (language.size() == 2 || language.size() == 3) &&
                             std::all_of(language.begin(), language.end(), IsLetter);
    if (!well_formed) return {"", "Unknown"};
    std::string code(language);
    std::transform(code.begin(), code.end(), code.begin(), Lower);
    // A well-formed code missing from the table is kept: "fil" gives code "fil" with the name
    // "Unknown".
    return {code, std::string(LanguageEnglishName(code))};
}

Language LanguageFromEnvironment(const EnvLookup& env) {
    if (auto list = env("LANGUAGE")) {
        std::string_view entries(*list);
        // Empty entries ("::ru") are skipped, as gettext does.
        while (!entries.empty()) {
            std::size_t colon = entries.find(':');
            std::string_view first = entries.substr(0, colon);
            // For "::ru" two passes drop the empty entries and the third returns Russian. A list
            // of colons alone falls through to the variables below.
            if (!first.empty()) return LanguageFromLocale(first);
            if (colon == std::string_view::npos) break;
            entries.remove_prefix(colon + 1);
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // The first variable set decides even if its value is malformed; later ones are not
        // consulted.
        if (auto value = env(name)) return LanguageFromLocale(*value);
    }
    return {};
}

}  // namespace engine
