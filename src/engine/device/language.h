// The user's language as the game's localization wants it: an ISO 639 code and its English name.
#pragma once

#include <string>
#include <string_view>

#include "engine/device/user_folders.h"

namespace engine {

struct Language {
    std::string code = "en";            // lower-case ISO 639 code: "ru", "de", "pt"
    std::string english_name = "English";  // "Russian", "German"; "Unknown" for codes we do not name

    bool operator==(const Language&) const = default;
};

// The English name of a language code ("ru" -> "Russian"), case-insensitive; "Unknown" when the
// code is not one of the common languages we name.
std::string_view LanguageEnglishName(std::string_view code);

// Reads a POSIX locale name: "ru_RU.UTF-8", "pt_BR", "de_DE@euro", "fr". "C", "POSIX", their
// variants ("C.UTF-8") and empty text give English. Text that is not a locale name gives the
// code "" with the name "Unknown".
Language LanguageFromLocale(std::string_view locale);

// The language the user asked for: the first set one of LANGUAGE (a colon-separated list; its
// first entry counts), LC_ALL, LC_MESSAGES, LANG. English when none is set.
Language LanguageFromEnvironment(const EnvLookup& env = ProcessEnvironment());

}  // namespace engine
