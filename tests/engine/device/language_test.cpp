/*
 * Checks how a language is derived from locale variables and how a code maps to an English name.
 * Each table row gives a small environment and the expected result, and the lookup reads only that
 * row, so the machine's own settings play no part.
 */
#include "engine/device/language.h"

#include <gtest/gtest.h>

#include <map>

namespace engine {
namespace {

struct LanguageCase {
    std::map<std::string, std::string> env;
    Language expected;
};

// Territory, encoding and modifier are cut off and case is ignored: "sr_RS.UTF-8@latin" gives
// "sr". C, POSIX and an empty environment mean English. A code without a known name keeps the
// code, while a value that is no code at all gives an empty one. Empty entries in LANGUAGE are
// skipped, so ":" falls through to LANG, but LC_ALL set to C ends the search.
const LanguageCase kLanguageCases[] = {
    {{{"LANG", "ru_RU.UTF-8"}}, {"ru", "Russian"}},
    {{{"LANG", "C"}}, {"en", "English"}},
    {{{"LANG", "POSIX"}}, {"en", "English"}},
    {{{"LANG", "C.UTF-8"}}, {"en", "English"}},
    {{}, {"en", "English"}},
    {{{"LANG", "pt_BR"}}, {"pt", "Portuguese"}},
    {{{"LANG", "de_DE@euro"}}, {"de", "German"}},
    {{{"LANG", "sr_RS.UTF-8@latin"}}, {"sr", "Serbian"}},
    {{{"LANG", "zh_CN.GB18030"}}, {"zh", "Chinese"}},
    {{{"LANG", "FR_fr"}}, {"fr", "French"}},
    {{{"LANG", "fil_PH"}}, {"fil", "Unknown"}},
    {{{"LANG", "/usr/share/garbage"}}, {"", "Unknown"}},
    // Precedence: LANGUAGE, LC_ALL, LC_MESSAGES, LANG.
    {{{"LANGUAGE", "de:fr"}, {"LC_ALL", "es_ES"}, {"LANG", "ru_RU.UTF-8"}}, {"de", "German"}},
    {{{"LANGUAGE", "::uk_UA"}, {"LANG", "ru_RU"}}, {"uk", "Ukrainian"}},
    {{{"LANGUAGE", ":"}, {"LANG", "ru_RU"}}, {"ru", "Russian"}},
    {{{"LC_ALL", "es_ES.UTF-8"}, {"LC_MESSAGES", "it_IT"}, {"LANG", "ru_RU"}}, {"es", "Spanish"}},
    {{{"LC_MESSAGES", "it_IT"}, {"LANG", "ru_RU"}}, {"it", "Italian"}},
    {{{"LC_ALL", "C"}, {"LANG", "ru_RU"}}, {"en", "English"}},
};

TEST(Language, ComesFromTheFirstSetLocaleVariable) {
    for (const LanguageCase& c : kLanguageCases) {
        std::string trace;
        // Lists the row's variables so that a failure names its case.
        for (const auto& [name, value] : c.env) trace += name + "=" + value + " ";
        SCOPED_TRACE(trace);
        auto lookup = [&](const char* name) -> std::optional<std::string> {
            auto it = c.env.find(name);
            if (it == c.env.end()) return std::nullopt;
            return it->second;
        };
        EXPECT_EQ(LanguageFromEnvironment(lookup), c.expected);
    }
}

TEST(Language, EnglishNamesAreCaseInsensitive) {
    EXPECT_EQ(LanguageEnglishName("RU"), "Russian");
    EXPECT_EQ(LanguageEnglishName("ja"), "Japanese");
    EXPECT_EQ(LanguageEnglishName("zh"), "Chinese");
    EXPECT_EQ(LanguageEnglishName("af"), "Afrikaans");  // both ends of the table
    EXPECT_EQ(LanguageEnglishName("xx"), "Unknown");
    EXPECT_EQ(LanguageEnglishName(""), "Unknown");
}

}  // namespace
}  // namespace engine
