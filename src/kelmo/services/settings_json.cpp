// Overrides of the settings record from JSON. nlohmann-json stays in this file.
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "kelmo/services/kelmo_settings.h"

namespace Kelmo {
namespace {

using math::Error;
using math::ErrorCode;
using Json = nlohmann::json;

// Reads one field into the record; an error text when the value does not fit.
using FieldReader = std::function<std::string(const Json&, KelmoSettingsData&)>;

// Shares one contract with the readers below: out is written when the value fits and stays as it
// was otherwise. An empty return means success; any other text is the end of the sentence
// ParseSettingsJson builds, such as: field "click_btn_sound" must be a string. An empty JSON
// string is accepted.
std::string ReadString(const Json& j, std::string& out) {
    if (!j.is_string()) return "must be a string";
    out = j.get<std::string>();
    return {};
}

// Does no conversion: 0, 1, null and the string "true" are all refused.
std::string ReadBool(const Json& j, bool& out) {
    if (!j.is_boolean()) return "must be true or false";
    out = j.get<bool>();
    return {};
}

// Whole numbers pass as well as fractions, so 2 reads as 2.0; a number in quotes is refused.
std::string ReadFloat(const Json& j, float& out) {
    if (!j.is_number()) return "must be a number";
    out = j.get<float>();
    return {};
}

std::string ReadUInt32(const Json& j, std::uint32_t& out) {
    // The parser's stored type decides, not the value: 3.0 is held as a floating-point number and
    // is refused although it is whole.
    if (!j.is_number_integer() && !j.is_number_unsigned()) return "must be a whole number";
    // The parser stores integers without a minus sign as unsigned, so ordinary values end in this
    // branch: 4294967295 passes and 4294967296 is refused. The range is checked on 64 bits before
    // the cast, which would otherwise wrap 4294967296 to 0.
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v > 4294967295ull) return "must fit in 32 bits";
        out = static_cast<std::uint32_t>(v);
        return {};
    }
    // Signed integers arrive here, which for parsed text means negative ones: -1 is refused
    // instead of wrapping to 4294967295.
    const auto v = j.get<std::int64_t>();
    if (v < 0 || v > 4294967295ll) return "must fit in 32 bits";
    out = static_cast<std::uint32_t>(v);
    return {};
}

std::string ReadStringList(const Json& j, std::vector<std::string>& out) {
    if (!j.is_array()) return "must be a list of strings";
    // Collected aside so that a bad element in the middle leaves out untouched. The new list
    // replaces the old one as a whole and is not appended to it; an empty array clears it.
    std::vector<std::string> list;
    for (const Json& e : j) {
        if (!e.is_string()) return "must be a list of strings";
        list.push_back(e.get<std::string>());
    }
    out = std::move(list);
    return {};
}

std::string ReadPathInfo(const Json& j, Utility::PathInfo& out) {
    if (!j.is_object()) return "must be an object with \"prefix\" and \"postfix\"";
    // Starts from a default PathInfo, not from the value in out: a key left out of the object
    // falls back to the default and does not keep what the base record had.
    Utility::PathInfo p;
    for (const auto& [key, value] : j.items()) {
        if (!value.is_string()) return "\"" + key + "\" must be a string";
        if (key == "prefix") {
            p.prefix = value.get<std::string>();
        } else if (key == "postfix") {
            p.postfix = value.get<std::string>();
        } else {
            // Unknown keys are errors so that a misspelt one is reported and not silently ignored.
            return "has an unknown key \"" + key + "\"";
        }
    }
    out = std::move(p);
    return {};
}

std::string ReadPathList(const Json& j, std::vector<Utility::PathInfo>& out) {
    if (!j.is_array()) return "must be a list of path descriptions";
    std::vector<Utility::PathInfo> list;
    for (const Json& e : j) {
        Utility::PathInfo p;
        // The first bad element ends the reading with its own text, and out keeps its old list.
        if (std::string err = ReadPathInfo(e, p); !err.empty()) return err;
        list.push_back(std::move(p));
    }
    out = std::move(list);
    return {};
}

std::string ReadAudioGroups(const Json& j, std::vector<AudioGroupSettings>& out) {
    if (!j.is_array()) return "must be a list of groups";
    std::vector<AudioGroupSettings> list;
    for (const Json& e : j) {
        if (!e.is_object()) return "must be a list of groups";
        // Each group starts from the defaults of AudioGroupSettings, so an object without keys is
        // a valid group. Groups are not merged by position with those already in the record.
        AudioGroupSettings g;
        for (const auto& [key, value] : e.items()) {
            std::string err;
            if (key == "isMusicLike") {
                err = ReadBool(value, g.isMusicLike);
            } else if (key == "isSoloGroup") {
                err = ReadBool(value, g.isSoloGroup);
            } else if (key == "volume_multiplier") {
                err = ReadFloat(value, g.volume_multiplier);
            } else {
                err = "has an unknown key \"" + key + "\"";
            }
            // Checked after each key, before err is made anew for the next one, so a later good
            // key cannot hide an earlier failure.
            if (!err.empty()) return err;
        }
        list.push_back(g);
    }
    out = std::move(list);
    return {};
}

// An enumeration member by name or by number.
template <class E>
std::string ReadEnum(const Json& j, E& out, const std::map<std::string, E>& members) {
    // Names are matched exactly, including case. A string is looked up as a name even when it
    // holds digits, so "1" in quotes does not select member number 1.
    if (j.is_string()) {
        auto it = members.find(j.get<std::string>());
        if (it == members.end()) return "names no member";
        out = it->second;
        return {};
    }
    if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        // The number is compared with the listed members and not cast straight to E, so out can
        // hold no value outside the map. Should two names share a number, the first in name order
        // is met first; both give the same value.
        for (const auto& [name, member] : members)
            if (static_cast<std::int64_t>(member) == v) {
                out = member;
                return {};
            }
        return "names no member";
    }
    return "must be a member name or number";
}

std::string ReadKey(const Json& j, engine::Key& out) {
    if (!j.is_string()) return "must be a key name";
    const std::string name = j.get<std::string>();
    // A linear search over the key codes from 0 to kKeyCount - 1, comparing the exact spelling
    // that KeyName gives. The first match wins; numeric key codes are not accepted here.
    for (int k = 0; k < engine::kKeyCount; ++k) {
        if (engine::KeyName(static_cast<engine::Key>(k)) == name) {
            out = static_cast<engine::Key>(k);
            return {};
        }
    }
    return "names no key";
}

const std::map<std::string, FieldReader>& Fields() {
    using D = KelmoSettingsData;
    // Built once on the first call and shared afterwards. The strings are the keys users write in
    // their JSON, matched letter for letter, so respelling one makes existing settings fail as an
    // unknown field. A record field without an entry here cannot be overridden from JSON.
    static const std::map<std::string, FieldReader> fields = {
        {"android_policy_url", [](const Json& j, D& d) { return ReadString(j, d.android_policy_url); }},
        {"ios_policy_url", [](const Json& j, D& d) { return ReadString(j, d.ios_policy_url); }},
        {"android_terms_url", [](const Json& j, D& d) { return ReadString(j, d.android_terms_url); }},
        {"ios_terms_url", [](const Json& j, D& d) { return ReadString(j, d.ios_terms_url); }},
        {"click_btn_sound", [](const Json& j, D& d) { return ReadString(j, d.click_btn_sound); }},
        {"audio_controller_debug", [](const Json& j, D& d) { return ReadBool(j, d.audio_controller_debug); }},
        {"audio_standard_lang", [](const Json& j, D& d) { return ReadString(j, d.audio_standard_lang); }},
        {"audio_groups", [](const Json& j, D& d) { return ReadAudioGroups(j, d.audio_groups); }},
        {"scene_loader_debug", [](const Json& j, D& d) { return ReadBool(j, d.scene_loader_debug); }},
        {"transition_duration", [](const Json& j, D& d) { return ReadFloat(j, d.transition_duration); }},
        {"first_scene_name", [](const Json& j, D& d) { return ReadString(j, d.first_scene_name); }},
        {"video_player_scene_name", [](const Json& j, D& d) { return ReadString(j, d.video_player_scene_name); }},
        {"splash_video_path", [](const Json& j, D& d) { return ReadString(j, d.splash_video_path); }},
        {"transition_method",
         [](const Json& j, D& d) {
             // These spellings are matched exactly: "None" is a member here while "none" is not,
             // the reverse of locale_text_format below.
             return ReadEnum(j, d.transition_method,
                             {{"Default", TransitionMethod::Default},
                              {"Tween", TransitionMethod::Tween},
                              {"None", TransitionMethod::None}});
         }},
        {"available_languages", [](const Json& j, D& d) { return ReadStringList(j, d.available_languages); }},
        {"localized_local_storage", [](const Json& j, D& d) { return ReadStringList(j, d.localized_local_storage); }},
        {"locale_text_format",
         [](const Json& j, D& d) {
             return ReadEnum(j, d.locale_text_format,
                             {{"none", TextFormat::none},
                              {"JsonSingleRoot", TextFormat::JsonSingleRoot},
                              {"XmlSingleRoot", TextFormat::XmlSingleRoot},
                              {"Obsolete", TextFormat::Obsolete},
                              {"JsonSeveralRoot", TextFormat::JsonSeveralRoot},
                              {"XmlSeveralRoot", TextFormat::XmlSeveralRoot}});
         }},
        {"localized_text_path", [](const Json& j, D& d) { return ReadPathInfo(j, d.localized_text_path); }},
        {"asset_bundle_storage_enabled",
         [](const Json& j, D& d) { return ReadBool(j, d.asset_bundle_storage_enabled); }},
        {"global_bundle_storage_path", [](const Json& j, D& d) { return ReadString(j, d.global_bundle_storage_path); }},
        {"custom_global_assets_version",
         [](const Json& j, D& d) { return ReadUInt32(j, d.custom_global_assets_version); }},
        {"asssetbundle_pathes", [](const Json& j, D& d) { return ReadPathList(j, d.asssetbundle_pathes); }},
        {"experimental_logic", [](const Json& j, D& d) { return ReadBool(j, d.experimental_logic); }},
        {"portrait_orientation_only", [](const Json& j, D& d) { return ReadBool(j, d.portrait_orientation_only); }},
        {"static_awake_initialization",
         [](const Json& j, D& d) { return ReadBool(j, d.static_awake_initialization); }},
        {"resized_capture_hotkey", [](const Json& j, D& d) { return ReadKey(j, d.resized_capture_hotkey); }},
        {"locking_capture_aspects", [](const Json& j, D& d) { return ReadBool(j, d.locking_capture_aspects); }},
    };
    return fields;
}

}  // namespace

// Lays the fields named in the JSON over a copy of base; fields not named keep their base value,
// so an empty object returns base unchanged. It is all or nothing: one bad field gives an error
// and no partly changed record.
math::Result<KelmoSettingsData> ParseSettingsJson(std::string_view json, const KelmoSettingsData& base) {
    // With exceptions off a syntax error comes back as a discarded value, tested on the next line.
    // Empty text and JSON comments count as syntax errors too.
    const Json root = Json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) return Error{ErrorCode::InvalidData, "ProjectSettings: the text is not valid JSON", {}};
    if (!root.is_object()) return Error{ErrorCode::InvalidData, "ProjectSettings: the text must be a JSON object", {}};
    KelmoSettingsData out = base;
    // The parser keeps an object's keys sorted, so with several bad fields the one reported is the
    // first by name, not the first in the text.
    for (const auto& [key, value] : root.items()) {
        auto it = Fields().find(key);
        if (it == Fields().end())
            return Error{ErrorCode::InvalidData, "ProjectSettings: unknown field \"" + key + "\"", key};
        if (std::string err = it->second(value, out); !err.empty())
            return Error{ErrorCode::InvalidData, "ProjectSettings: field \"" + key + "\" " + err, key};
    }
    return out;
}

// Checks the file, reads it whole and hands the text to ParseSettingsJson, adding the path to
// parse errors because that function does not know where its text came from.
math::Result<KelmoSettingsData> LoadSettingsFile(const std::filesystem::path& path, const KelmoSettingsData& base) {
    std::error_code ec;
    // The error_code overload reports failures without throwing. A directory or a path that cannot
    // be examined ends as NotFound, like a missing file.
    if (!std::filesystem::is_regular_file(path, ec))
        return Error{ErrorCode::NotFound, "ProjectSettings: no file at " + path.string(), {}};
    // A settings record is a few kilobytes; anything far larger is not one.
    constexpr std::uintmax_t kMaxBytes = 1 << 20;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // ec is tested as well because size means nothing after a failed query. A file of exactly
    // 1048576 bytes still passes.
    if (ec || size > kMaxBytes)
        return Error{ErrorCode::InvalidData, "ProjectSettings: " + path.string() + " is not a settings file (too large)", {}};
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{ErrorCode::IoError, "ProjectSettings: cannot read " + path.string(), {}};
    std::ostringstream text;
    // An empty file leaves text empty, which the parser then refuses as invalid JSON.
    text << in.rdbuf();
    if (in.bad()) return Error{ErrorCode::IoError, "ProjectSettings: cannot read " + path.string(), {}};
    auto parsed = ParseSettingsJson(text.str(), base);
    if (!parsed) {
        // Works on a copy, so the error code and the other details stay as the parser set them and
        // the message alone grows.
        Error e = parsed.error();
        e.message += " (" + path.string() + ")";
        return e;
    }
    return parsed;
}

}  // namespace Kelmo
