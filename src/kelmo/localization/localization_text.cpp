/*
 * Turns the content of a text table into key/text pairs and looks strings up in them. Parse picks
 * one of three parsers by format, and each gives back either a complete table or an error, so a
 * bad entry rejects the whole table. TryParse wraps that outcome in a shared pointer and a bool.
 * Get then searches the entries in file order, which decides between duplicate keys.
 */
#include "kelmo/localization/localization_text.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/localization/csv_reader.h"

namespace Kelmo::Localization {
namespace {

using math::Error;
using math::ErrorCode;

Error Invalid(std::string message) { return Error{ErrorCode::InvalidData, std::move(message)}; }

// For " hi " first is 1 and the last kept position is 2, so the length is 2 - 1 + 1 = 2.
std::string Trim(std::string_view s) {
    constexpr std::string_view kSpace = " \t\n\v\f\r";
    const auto first = s.find_first_not_of(kSpace);
    // Text that is empty or all whitespace has to leave here, since substr throws when it starts
    // at npos.
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(kSpace) - first + 1));
}

// A member that is missing or null reads as "", like an unset field of the deserialized record.
math::Result<std::string> StringMember(const nlohmann::json& entry, const char* name, std::size_t index) {
    auto it = entry.find(name);
    if (it == entry.end() || it->is_null()) return std::string();
    // A number or boolean is refused, not converted; the message locates it, as in "data"[2].text
    // is not a string.
    if (!it->is_string())
        return Invalid("\"data\"[" + std::to_string(index) + "]." + name + " is not a string");
    return it->get<std::string>();
}

math::Result<LocalizationText> ParseJson(std::string_view content) {
    nlohmann::json doc;
    try {
        // The library throws on malformed text; catching it here lets callers deal with a returned
        // error alone.
        doc = nlohmann::json::parse(content.begin(), content.end());
    } catch (const nlohmann::json::exception& e) {
        return Invalid(e.what());
    }
    // Without this test a top-level array would pass as an empty table, because find on a
    // non-object returns end().
    if (!doc.is_object()) return Invalid("the JSON text is not an object");
    LocalizationText table;
    auto data = doc.find("data");
    // A missing or null "data" counts as a valid table with no entries, not as an error.
    if (data == doc.end() || data->is_null()) return table;
    if (!data->is_array()) return Invalid("\"data\" is not an array");
    table.data.reserve(data->size());
    for (std::size_t i = 0; i < data->size(); ++i) {
        const nlohmann::json& entry = (*data)[i];
        // Needed for the same reason as the root test: a bare string here would otherwise become
        // an entry with empty key and text.
        if (!entry.is_object()) return Invalid("\"data\"[" + std::to_string(i) + "] is not an object");
        auto key = StringMember(entry, "key", i);
        if (!key) return key.error();
        auto text = StringMember(entry, "text", i);
        if (!text) return text.error();
        // Duplicate keys are kept; the later ones are never returned by Get.
        table.data.push_back({std::move(key).value(), std::move(text).value()});
    }
    return table;
}

math::Result<LocalizationText> ParseXml(std::string_view content) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(content.data(), content.size());
    if (!parsed)
        return Invalid(std::string("XML error at byte ") + std::to_string(parsed.offset) + ": " + parsed.description());
    const pugi::xml_node root = doc.document_element();
    // Checked by name because the loop below finds nothing under a foreign root and would report
    // an empty table as success.
    if (std::string_view(root.name()) != "LocalizationText")
        return Invalid(std::string("the root element is <") + root.name() + ">, not <LocalizationText>");
    LocalizationText table;
    // pugixml gives null nodes for missing elements, so a table without <data> is empty, and a
    // missing attribute reads as "". Children of <data> with other names are skipped.
    for (pugi::xml_node entry : root.child("data").children("String"))
        table.data.push_back({entry.attribute("key").as_string(), entry.attribute("text").as_string()});
    return table;
}

math::Result<LocalizationText> ParseCsv(std::string_view content, std::string_view lang_key) {
    auto rows = CSVReader::Read(content);
    if (!rows) return rows.error();
    if (rows->empty()) return Invalid("the table has no rows");
    // Testing the first row up front reports a wrong language name as a missing column, not as a
    // bad cell in row 1.
    if (rows->front().find(lang_key) == rows->front().end())
        return Invalid("the table has no column \"" + std::string(lang_key) + "\"");
    LocalizationText table;
    table.data.reserve(rows->size());
    for (std::size_t i = 0; i < rows->size(); ++i) {
        const CSVReader::Row& row = (*rows)[i];
        auto key = row.find("Keys");
        auto text = row.find(lang_key);
        // One short row fails the whole table; the message numbers rows from 1, so index 0 is "row
        // 1".
        if (key == row.end() || text == row.end())
            return Invalid("row " + std::to_string(i + 1) + " has no " + (key == row.end() ? "\"Keys\"" : "language") +
                           " cell");
        // Only this form is trimmed; JSON and XML texts keep their leading and trailing spaces.
        table.data.push_back({Trim(CSVReader::ToText(key->second)), Trim(CSVReader::ToText(text->second))});
    }
    return table;
}

}  // namespace

std::string_view FileExtension(TextFormat format) {
    switch (format) {
        case TextFormat::JsonSingleRoot:
        case TextFormat::JsonSeveralRoot: return ".json";
        case TextFormat::XmlSingleRoot:
        case TextFormat::XmlSeveralRoot: return ".xml";
        default: return "";
    }
}

std::string TextFormatName(TextFormat format) {
    switch (format) {
        case TextFormat::none: return "none";
        case TextFormat::JsonSingleRoot: return "JsonSingleRoot";
        case TextFormat::XmlSingleRoot: return "XmlSingleRoot";
        case TextFormat::Obsolete: return "Obsolete";
        case TextFormat::JsonSeveralRoot: return "JsonSeveralRoot";
        case TextFormat::XmlSeveralRoot: return "XmlSeveralRoot";
    }
    // Reached by a value without a case above, so 42 gives "42".
    return std::to_string(static_cast<int>(format));
}

std::string LocalizationText::Get(std::string_view key, std::string_view defVal) const {
    // A linear, case-sensitive search. An entry found with empty text is returned as it is; the
    // default applies only when the key is absent.
    for (const LocalTextData& entry : data)
        if (entry.key == key) return entry.text;
    if (!defVal.empty()) return std::string(defVal);
    KelmoDebugExtensions::Error(KelmoDebug::Localization, "Text with key '" + std::string(key) + "'  does not exist .");
    return std::string(empty);
}

math::Result<LocalizationText> LocalizationText::Parse(std::string_view content, TextFormat format,
                                                          std::string_view lang_key) {
    switch (format) {
        case TextFormat::XmlSingleRoot:
        case TextFormat::XmlSeveralRoot: return ParseXml(content);
        // The only branch that uses lang_key: this form holds several languages side by side,
        // while the others hold one text per key.
        case TextFormat::Obsolete: return ParseCsv(content, lang_key);
        case TextFormat::JsonSingleRoot:
        case TextFormat::JsonSeveralRoot: return ParseJson(content);
        default: return Invalid("text format " + TextFormatName(format) + " holds no tables");
    }
}

bool LocalizationText::TryParse(std::string_view content, TextFormat format, std::shared_ptr<LocalizationText>& result,
                                std::string_view lang_key, std::string* error) {
    auto parsed = Parse(content, format, lang_key);
    if (!parsed) {
        // Drops a table the caller passed in, so that an old one can't be mistaken for the outcome
        // of a failed parse.
        result.reset();
        if (error) *error = parsed.error().message;
        return false;
    }
    // The new table's loaded_lang is still None here, as no parser sets it.
    result = std::make_shared<LocalizationText>(std::move(parsed).value());
    return true;
}

}  // namespace Kelmo::Localization
