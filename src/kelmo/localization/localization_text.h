// LocalizationText: the interface strings of one language as key/text pairs, and the parsers of its
// three file forms:
//   JSON  {"data": [{"key": "play_btn", "text": "Play"}, ...]}            (other members ignored)
//   XML   <LocalizationText><data><String key="play_btn" text="Play"/>...</data></LocalizationText>
//   CSV   a header line with "Keys" and one column per language member name ("English", ...),
//         then one line per entry (read by CSVReader)
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kelmo/localization/languages.h"
#include "kelmo/services/kelmo_settings.h"
#include "math/result.h"

namespace Kelmo::Localization {

// The extension a download of a table in this format asks for: ".json", ".xml", or "" (none and
// the comma-separated format).
std::string_view FileExtension(TextFormat format);
// The member name: "none", "JsonSingleRoot", ..., "Obsolete"; other values as their number.
std::string TextFormatName(TextFormat format);

struct LocalTextData {
    std::string key;
    std::string text;
};

class LocalizationText {
public:
    // What a lookup gives for a missing key when the caller has no default.
    static constexpr std::string_view empty = "####";

    // The entries in file order.
    std::vector<LocalTextData> data;

    // The language the table was loaded for (set by the manager when it installs it).
    Language loaded_lang() const { return loaded_lang_; }
    void set_loaded_lang(Language lang) { loaded_lang_ = lang; }

    // The text of the first entry whose key equals `key` exactly. With none: `defVal` when it is
    // not empty, else "####" and the error "Text with key '<key>'  does not exist ." on the
    // Localization channel.
    std::string Get(std::string_view key, std::string_view defVal) const;

    // Parses a table. `lang_key` is the language's member name, read only by the comma-separated
    // form. Malformed text, a missing column, or a format with no tables is an InvalidData error
    // that says what is wrong; nothing is logged here.
    static math::Result<LocalizationText> Parse(std::string_view content, TextFormat format,
                                                   std::string_view lang_key);
    // Parse as a bool: the table in `result` on success, nullptr otherwise; the reason goes to
    // `error` when given.
    static bool TryParse(std::string_view content, TextFormat format, std::shared_ptr<LocalizationText>& result,
                         std::string_view lang_key, std::string* error = nullptr);

private:
    Language loaded_lang_ = Language::None;
};

}  // namespace Kelmo::Localization
