/*
 * Keeps typed preferences in a map and moves them between memory and a JSON file. Open reads the
 * whole file through ParseFile, which fills the map or gives a reason to refuse the file; a
 * refused file is renamed aside and the store starts empty. Setters go through Put, which raises
 * the generation counter only on a real change, while Open and a successful Save bring the saved
 * counter level with it. Save encodes the map in full before the file is touched. Engine creates
 * its store on first use, and Prefs::Current hands out a throwaway store when no engine is
 * current.
 */
#include "engine/prefs/prefs.h"

#include <charconv>
#include <cstring>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/device/atomic_file.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// ParseFile accepts this number alone, so raising it makes existing files get moved aside unless
// ParseFile also learns to read the older number.
constexpr int kFormat = 1;
// JSON has no number for these three values, so they are stored as strings; FloatFromJson must
// recognise the same spellings.
constexpr const char* kNaN = "NaN";
constexpr const char* kInfinity = "Infinity";
constexpr const char* kMinusInfinity = "-Infinity";

// The file keeps the shortest decimal that reads back as the same float ("0.1", not
// "0.10000000149011612"), unless going through a double would round it differently; then the
// float's exact double is kept instead.
Json FloatToJson(float value) {
    if (std::isnan(value)) return kNaN;
    if (std::isinf(value)) return value > 0 ? kInfinity : kMinusInfinity;
    char text[64];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    if (error == std::errc()) {
        double shortest = 0;
        auto parsed = std::from_chars(text, end, shortest);
        // The sign bit is compared separately because -0 == +0, so a lost sign would pass the
        // equality test. For 0.1f the text is "0.1", which parses to the double 0.1 and casts back
        // to the same float, so 0.1 is stored.
        if (parsed.ec == std::errc() && static_cast<float>(shortest) == value &&
            std::signbit(shortest) == std::signbit(value)) {
            return shortest;
        }
    }
    return static_cast<double>(value);
}

std::optional<float> FloatFromJson(const Json& value) {
    if (value.is_number()) {
        // Whole JSON numbers are accepted too, so a 1 typed by hand reads as 1.0f. The range is
        // tested before the cast because converting a double beyond float's range is undefined:
        // 1e39 gives nullopt.
        double number = value.get<double>();
        // Halfway between the largest float and 2^128: anything below rounds to a finite float.
        constexpr double kFloatLimit = 0x1.ffffffp127;
        if (!std::isfinite(number) || std::abs(number) >= kFloatLimit) return std::nullopt;
        return static_cast<float>(number);
    }
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text == kNaN) return std::numeric_limits<float>::quiet_NaN();
        if (text == kInfinity) return std::numeric_limits<float>::infinity();
        if (text == kMinusInfinity) return -std::numeric_limits<float>::infinity();
    }
    return std::nullopt;
}

std::optional<int> IntFromJson(const Json& value) {
    // The unsigned test must come first, since is_number_integer() is also true for unsigned
    // values. Read as int64, 2^64-1 would turn into -1 and pass the range check below; here it is
    // refused, as is 2147483648.
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        if (number > std::uint64_t(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(number);
    }
    if (value.is_number_integer()) {
        auto number = value.get<std::int64_t>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(number);
    }
    return std::nullopt;
}

// Parses the whole file; nullopt (with the reason) when any part of it is not as Save writes it:
// a half-understood file is moved aside whole rather than partly dropped.
using ValueMap = std::map<std::string, std::variant<int, float, std::string>, std::less<>>;

// A returned string is the reason for refusal; nullopt means success. Entries reach `out` as they
// are read, so after a failure it still holds those before the bad one and the caller must discard
// them.
std::optional<std::string> ParseFile(const std::string& text, ValueMap& out) {
    Json root = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) return "not valid JSON";
    if (!root.is_object()) return "not a JSON object";
    auto format = root.find("format");
    if (format == root.end() || !format->is_number_integer() || format->get<std::int64_t>() != kFormat) {
        return "unknown format";
    }
    auto prefs = root.find("prefs");
    if (prefs == root.end() || !prefs->is_object()) return "no \"prefs\" object";
    for (const auto& [key, entry] : prefs->items()) {
        if (!entry.is_object()) return "entry \"" + key + "\" is not an object";
        auto type = entry.find("type");
        auto value = entry.find("value");
        if (type == entry.end() || !type->is_string() || value == entry.end()) {
            return "entry \"" + key + "\" has no type or value";
        }
        const auto& type_name = type->get_ref<const std::string&>();
        if (type_name == "int") {
            auto number = IntFromJson(*value);
            if (!number) return "entry \"" + key + "\" is not an int";
            out.insert_or_assign(key, *number);
        } else if (type_name == "float") {
            auto number = FloatFromJson(*value);
            if (!number) return "entry \"" + key + "\" is not a float";
            out.insert_or_assign(key, *number);
        } else if (type_name == "string" && value->is_string()) {
            out.insert_or_assign(key, value->get<std::string>());
        } else {
            return "entry \"" + key + "\" has a bad type";
        }
    }
    return std::nullopt;
}

// The suffix is appended to the file name itself, so the new name stays in the same folder and a
// plain rename is enough. The stamp only resolves seconds, so when the name is taken a counter
// follows it, starting with "-2"; each try starts again from `path` so that counters do not pile
// up.
std::filesystem::path AsideName(const std::filesystem::path& path) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path aside = path;
    aside += std::string(".corrupt-") + stamp;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(aside, ec) && n < 1000; ++n) {
        aside = path;
        aside += std::string(".corrupt-") + stamp + "-" + std::to_string(n);
    }
    return aside;
}

}  // namespace

Prefs::Prefs(std::filesystem::path path) { Open(std::move(path)); }

bool Prefs::Open(std::filesystem::path path) {
    path_ = std::move(path);
    values_.clear();
    file_blocked_ = false;
    // Loading counts as a change for anyone watching Generation(), even when the new store is
    // empty. Levelling the saved counter right after it keeps Dirty() false.
    MarkChanged();
    saved_generation_ = generation_;

    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone counts as present
    // and is then handled as an unreadable file.
    const bool exists = std::filesystem::exists(std::filesystem::symlink_status(path_, ec));
    if (!exists) return true;

    std::optional<std::string> problem;
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream text;
    // Streaming a buffer that yields no characters sets failbit, so a zero-length file also counts
    // as unreadable. The directory test is separate because opening a directory as a stream can
    // succeed on some platforms.
    if (!in || std::filesystem::is_directory(path_, ec) || !(text << in.rdbuf())) {
        problem = "cannot be read";
    } else {
        try {
            problem = ParseFile(text.str(), values_);
        } catch (const std::exception& e) {
            problem = std::string("cannot be parsed: ") + e.what();
        }
    }
    if (!problem) return true;
    // Drops the entries ParseFile stored before it met the bad one.
    values_.clear();

    const std::filesystem::path aside = AsideName(path_);
    std::filesystem::rename(path_, aside, ec);
    if (ec) {
        // The unreadable file is still at path_, so Save refuses to write until another Open
        // resets this flag.
        file_blocked_ = true;
        Log::Warning("Prefs file " + path_.string() + " " + *problem + "; it could not be moved aside (" +
                     ec.message() + "), so it will not be overwritten. Starting with empty prefs.");
    } else {
        Log::Warning("Prefs file " + path_.string() + " " + *problem + "; moved it to " + aside.string() +
                     " and started with empty prefs.");
    }
    return false;
}

int Prefs::GetInt(std::string_view key, int default_value) const {
    auto it = values_.find(key);
    if (it == values_.end()) return default_value;
    // get_if gives null when the key holds another type, which leads to the default just as a
    // missing key does.
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : default_value;
}

float Prefs::GetFloat(std::string_view key, float default_value) const {
    auto it = values_.find(key);
    if (it == values_.end()) return default_value;
    const float* value = std::get_if<float>(&it->second);
    return value ? *value : default_value;
}

std::string Prefs::GetString(std::string_view key, std::string_view default_value) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(default_value);
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string(default_value);
}

bool Prefs::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Prefs::SetInt(std::string_view key, int value) { Put(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { Put(key, value); }
void Prefs::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

// The index comparison comes first, so std::get<float> is reached only when both sides hold a
// float. A change of type alone is a change: int 1 followed by float 1 replaces the value. Writing
// an equal value leaves the generation alone, so code that sets the same value every frame does
// not make the store dirty.
void Prefs::Put(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
        MarkChanged();
        return;
    }
    // Bitwise for floats, so that writing the same NaN twice is not a change but -0 after +0 is.
    const bool same = it->second.index() == value.index() &&
                      (std::holds_alternative<float>(value)
                           ? std::memcmp(&std::get<float>(it->second), &std::get<float>(value), sizeof(float)) == 0
                           : it->second == value);
    if (same) return;
    it->second = std::move(value);
    MarkChanged();
}

void Prefs::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    MarkChanged();
}

void Prefs::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    MarkChanged();
}

// Writes even when nothing has changed; callers that want to avoid that check Dirty() first.
bool Prefs::Save() {
    if (path_.empty()) {
        Log::Error("Prefs not saved: the store has no file");
        return false;
    }
    if (file_blocked_) {
        Log::Error("Prefs not saved: " + path_.string() + " could not be read or moved aside earlier");
        return false;
    }
    std::string text;
    try {
        Json prefs = Json::object();
        for (const auto& [key, value] : values_) {
            Json entry;
            if (const int* number = std::get_if<int>(&value)) {
                // nlohmann::json turns a list of pairs that each start with a string into an
                // object, so this is {"type": ..., "value": ...}, the shape ParseFile expects.
                entry = {{"type", "int"}, {"value", *number}};
            } else if (const float* real = std::get_if<float>(&value)) {
                entry = {{"type", "float"}, {"value", FloatToJson(*real)}};
            } else {
                entry = {{"type", "string"}, {"value", std::get<std::string>(value)}};
            }
            prefs[key] = std::move(entry);
        }
        Json root = {{"format", kFormat}, {"prefs", std::move(prefs)}};
        // The default error handler throws on invalid UTF-8, and one bad string would then stop
        // the whole store from being saved; `replace` writes U+FFFD instead.
        text = root.dump(2, ' ', false, Json::error_handler_t::replace);
        text += '\n';
    } catch (const std::exception& e) {
        Log::Error(std::string("Prefs not saved: cannot encode them: ") + e.what());
        return false;
    }
    // Replace the file a symlink points to (dotfile managers), not the link itself.
    std::error_code ec;
    // If the link cannot be resolved, the target stays path_ itself.
    std::filesystem::path target = path_;
    if (std::filesystem::is_symlink(path_, ec)) {
        std::filesystem::path resolved = std::filesystem::weakly_canonical(path_, ec);
        if (!ec) target = resolved;
    }
    if (math::Result<void> written = WriteFileAtomically(target, text); !written) {
        Log::Error("Prefs not saved: " + written.error().message);
        return false;
    }
    // Reached only after the write succeeded; on the failure paths the store stays dirty, so a
    // later Save can try again.
    saved_generation_ = generation_;
    return true;
}

std::filesystem::path Prefs::DefaultPath(const EnvLookup& env) {
    return UserFolder(UserFolderKind::Config, env) / "prefs.json";
}

Prefs& Engine::prefs() {
    // The default file is opened only if OpenPrefs has not chosen another one before the first
    // use. The result can be ignored because a failed Open still leaves a usable, empty store.
    if (!prefs_) OpenPrefs(Prefs::DefaultPath());
    return *prefs_;
}

bool Engine::OpenPrefs(std::filesystem::path path) {
    // The Prefs object is made once and then reopened, so references from prefs() stay valid and
    // the generation keeps rising across files.
    if (!prefs_) prefs_ = {new Prefs(), [](Prefs* p) { delete p; }};
    return prefs_->Open(std::move(path));
}

Prefs& Prefs::Current() {
    if (Engine* engine = Engine::Current()) return engine->prefs();
    static Prefs detached;
    static bool warned = false;
    if (!warned) {
        warned = true;
        Log::Warning("Prefs used with no current engine: the value is not kept");
    }
    // A value set through one call is gone at the next: Current().SetInt("a", 1) followed by
    // Current().GetInt("a") gives 0.
    detached.values_.clear();
    return detached;
}

}  // namespace engine
