/*
 * Checks events and passes them to the subscribed listeners, and turns scene changes into screen
 * events. The string, enum and message forms of logging all end in the Log overload that takes
 * optional fields, where the checks and the delivery take place. State() reaches the shared
 * listener lists and game mode, and hooks the scene changes on first use. Without a running
 * framework, calls do nothing or return defaults.
 */
#include "kelmo/analytics/analytics_manager.h"

#include <algorithm>
#include <charconv>

#include "engine/core/engine.h"
#include "engine/device/device.h"
#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/services/kelmo_runtime.h"

namespace Kelmo {
namespace {

struct HubState {
    SafeEvent<const std::string&, const OptionalFields&> on_log_event;
    SafeEvent<std::string&, engine::Scene*> on_screen_view_log;
    int game_mode = 0;
    bool hooked = false;
};

void OnSceneChanged(const std::string& from, const std::string& to);

HubState* State() {
    KelmoRuntime* rt = KelmoRuntime::Current();
    if (!rt) return nullptr;
    HubState& s = rt->State<HubState>();
    // The flag lives in the framework's own state, so the hook is added once for each running
    // framework, however often the hub is used.
    if (!s.hooked) {
        s.hooked = true;
        rt->AddSceneChangeHook(&OnSceneChanged);
    }
    return &s;
}

// Counts characters, not bytes, by skipping UTF-8 continuation bytes: "é" takes two bytes and
// counts as one. The mask keeps just the low byte's top two bits, so the result is the same
// whether char is signed or not.
std::size_t CodePoints(std::string_view s) {
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

bool AuthoringChecks() { return engine::Device::Current().IsDevelopmentBuild(); }

void OnSceneChanged(const std::string&, const std::string& to) {
    HubState* s = State();
    if (!s || to == "None") return;
    std::string name = to;
    // Scene "Garage" in game mode 2 is reported as "Garage_2"; in mode 0 it stays "Garage".
    if (s->game_mode > 0) {
        name += '_';
        name += std::to_string(s->game_mode);
    }
    engine::Engine* e = engine::Engine::Current();
    engine::Scene* scene = e ? e->scenes().ActiveScene() : nullptr;
    // The handlers share one string, so each sees the name as the earlier ones left it. A handler
    // that throws doesn't undo changes it has already made.
    for (const auto& handler : s->on_screen_view_log.CopyToList()) {
        try {
            handler(name, scene);
        } catch (...) {
            KelmoDebugExtensions::ExceptionCurrent(KelmoDebug::Analytics, "OnScreenViewLog");
        }
    }
    // Tested after all handlers have run, so a later handler can still fill in a name that an
    // earlier one emptied.
    if (name.empty()) return;
    AnalyticsManager::Log(std::string(AnalyticsEventName(AnalyticsEvents::LogScreen)),
                          Fields{{std::string(AnalyticsManager::default_field_name), name}});
}

std::string_view Trim(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// Splits at sep, dropping empty pieces.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    // The bound includes s.size() because a trailing separator leaves start there. For ";a;" the
    // pieces before the first and after the last separator are empty and dropped, which leaves
    // "a".
    while (start <= s.size()) {
        const std::size_t at = s.find(sep, start);
        const std::size_t end = at == std::string_view::npos ? s.size() : at;
        if (end > start) out.push_back(s.substr(start, end - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return out;
}

// Only digits and points count as a number, so "-5" and "1e3" stay text, as does "1.2.3" with its
// two points. "12" becomes an int and "3.5" a float.
FieldValue ParseValue(std::string_view text) {
    if (text.empty()) return std::string();
    int points = 0;
    for (char c : text) {
        if (c == '.') {
            ++points;
        } else if (c < '0' || c > '9') {
            return std::string(text);
        }
    }
    if (points > 1) return std::string(text);
    if (points == 1) {
        float f = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), f, std::chars_format::fixed);
        // A lone "." passes the character scan but fails here and stays text.
        if (ec != std::errc() || end != text.data() + text.size()) return std::string(text);
        return f;
    }
    int i = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), i);
    // Digits too large for an int, such as 99999999999, are reported as out of range and kept as
    // text, so no value is clipped.
    if (ec != std::errc() || end != text.data() + text.size()) return std::string(text);
    return i;
}

}  // namespace

// Fetching the state is enough, since State() adds the scene hook.
void AnalyticsManager::Init() { State(); }

void AnalyticsManager::AddOnLogEvent(LogEventListener listener) {
    if (HubState* s = State()) s->on_log_event += std::move(listener);
}

void AnalyticsManager::RemoveOnLogEvent(const LogEventListener& listener) {
    if (HubState* s = State()) s->on_log_event -= listener;
}

void AnalyticsManager::AddOnScreenViewLog(ScreenViewListener listener) {
    if (HubState* s = State()) s->on_screen_view_log += std::move(listener);
}

void AnalyticsManager::RemoveOnScreenViewLog(const ScreenViewListener& listener) {
    if (HubState* s = State()) s->on_screen_view_log -= listener;
}

int AnalyticsManager::game_mode() {
    HubState* s = State();
    return s ? s->game_mode : 0;
}

void AnalyticsManager::SetGameMode(int mode) {
    if (HubState* s = State()) s->game_mode = mode;
}

void AnalyticsManager::Log(const std::string& event_name, const OptionalFields& fields) {
    HubState* s = State();
    if (!s) return;
    const std::size_t length = CodePoints(event_name);
    // The length limit covers the event name alone and applies in every build; field names and
    // values aren't measured.
    if (length == 0 || length > static_cast<std::size_t>(event_name_limit)) {
        KelmoDebugExtensions::Error(KelmoDebug::Analytics, std::string("Invalid parameter name: Param names can be 1..") +
                                                               std::to_string(event_name_limit) +
                                                               " characters long!");
        return;
    }
    if (AuthoringChecks()) {
        // The event is written before its names are checked, so one that is about to be dropped
        // still shows on the channel.
        if (KelmoDebugExtensions::IsEnabled(KelmoDebug::Analytics))
            KelmoDebugExtensions::Log(KelmoDebug::Analytics, event_name + " " + ConvertFieldsToString(fields));
        // The views point into the caller's name and fields, which outlive this loop. One bad
        // name, of the event or of a field, stops the event for all listeners.
        std::vector<std::string_view> names{event_name};
        if (fields)
            for (const auto& [name, value] : *fields) names.push_back(name);
        for (std::string_view name : names) {
            if (validateParam(name)) continue;
            KelmoDebugExtensions::Error(
                KelmoDebug::Analytics,
                "Invalid parameter name: Param names may only contain alphanumeric characters and underscores '_', "
                "and must start with an alphabetic character.\nName: " +
                    std::string(name));
            return;
        }
    }
    // Walking a copy of the list lets a handler subscribe or unsubscribe during delivery without
    // disturbing the loop.
    for (const auto& handler : s->on_log_event.CopyToList()) {
        try {
            handler(event_name, fields);
        } catch (...) {
            KelmoDebugExtensions::ExceptionCurrent(KelmoDebug::Analytics, "Log Event");
        }
    }
}

void AnalyticsManager::Log(const std::string& event_name, const std::string& value) {
    if (value.empty()) {
        Log(event_name, OptionalFields{});
    } else {
        Log(event_name, Fields{{std::string(default_field_name), value}});
    }
}

void AnalyticsManager::Log(AnalyticsEvents event_name, const std::string& value) {
    // An enum value that is no member yields an empty name, which the length check then rejects
    // with an error.
    Log(std::string(AnalyticsEventName(event_name)), value);
}

void AnalyticsManager::Log(const std::string& event_name, const std::string& field_name, FieldValue value) {
    Log(event_name, Fields{{field_name, std::move(value)}});
}

void AnalyticsManager::Log(AnalyticsEvents event_name, const std::string& field_name, FieldValue value) {
    Log(std::string(AnalyticsEventName(event_name)), field_name, std::move(value));
}

void AnalyticsManager::LogEvent(AnalyticsEvents event, const std::string& message) {
    // Here the message is parsed into separate fields, whereas the Log overloads keep their text
    // whole in one field.
    Log(std::string(AnalyticsEventName(event)), ConvertStringToFieldss(message));
}

void AnalyticsManager::LogEvent(const std::string& event, const std::string& message) {
    Log(event, ConvertStringToFieldss(message));
}

void AnalyticsManager::LogStartApplication() {
    Log(std::string(AnalyticsEventName(AnalyticsEvents::StartApplication)), OptionalFields{});
}

std::string AnalyticsManager::ConvertFieldsToString(const OptionalFields& fields) {
    if (!fields) return {};
    std::string out;
    for (const auto& [name, value] : *fields) {
        // Every field adds at least its value separator, so the text is non-empty after the first
        // one and the test puts ';' between fields only. Separators inside a text value aren't
        // escaped, so such text doesn't convert back to the same fields.
        if (!out.empty()) out += field_separator;
        out += name;
        out += value_separator;
        out += FieldText(value);
    }
    return out;
}

// An empty message gives no map, but one made only of separators, such as ";;", gives a map
// without fields.
OptionalFields AnalyticsManager::ConvertStringToFieldss(std::string_view message) {
    if (message.empty()) return std::nullopt;
    Fields fields;
    for (std::string_view piece : Split(message, field_separator)) {
        const std::vector<std::string_view> parts = Split(piece, value_separator);
        if (parts.empty()) continue;
        if (parts.size() == 1) {
            // A piece without a value stays text even when it is all digits, so "12" alone becomes
            // message = "12". A second such piece replaces the first.
            SetField(fields, std::string(default_field_name), std::string(parts[0]));
            continue;
        }
        // Trimming the value lets "level: 12" still give the int 12, as a leading blank would make
        // ParseValue return text. The name keeps its blanks.
        SetField(fields, std::string(parts[0]), ParseValue(Trim(parts[1])));
    }
    return fields;
}

bool AnalyticsManager::validateParam(std::string_view name) {
    // An empty name passes this test; for events the length check in Log has already refused it.
    return name.find_first_of(" :.") == std::string_view::npos;
}

}  // namespace Kelmo
