// AnalyticsManager: the one hub every analytics event goes through. Callers name an event and give
// a few fields; the hub checks the name (1 to 40 characters), converts compact message texts into
// fields when asked, and passes the event to every subscribed adapter (OnLogEvent). In
// development builds it also checks that names hold no space, colon or full stop, dropping the
// event with an error on the Analytics channel, and writes each event on that channel while the
// channel is enabled.
//
// The hub logs the screen event "LogScreen" by itself on every change of the active scene (none
// for the empty transition scene "None"); OnScreenViewLog handlers may rename or drop it.
//
// Main thread only; its state belongs to the running framework.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/scene.h"
#include "kelmo/analytics/analytics_events.h"
#include "kelmo/services/safe_event.h"

namespace Kelmo {

class AnalyticsManager {
public:
    static constexpr char field_separator = ';';
    static constexpr char value_separator = ':';
    static constexpr int event_name_limit = 40;
    static constexpr std::string_view default_field_name = "message";
    // The authoring-environment preference that enables the Analytics channel.
    static constexpr std::string_view debug_mode_editor_prefs = "analyticsdebugmodeeditro";

    using LogEventListener = Utility::Delegate<void(const std::string&, const OptionalFields&)>;
    using ScreenViewListener = Utility::Delegate<void(std::string&, engine::Scene*)>;

    // The adapters. A handler that throws is logged on the Analytics channel ("Log Event") and
    // the others are still called.
    static void AddOnLogEvent(LogEventListener listener);
    static void RemoveOnLogEvent(const LogEventListener& listener);
    // Handlers that may rename (or empty, to drop) the screen event of a scene change.
    static void AddOnScreenViewLog(ScreenViewListener listener);
    static void RemoveOnScreenViewLog(const ScreenViewListener& listener);

    // Appended to screen names as "_<mode>" when above 0.
    static int game_mode();
    static void SetGameMode(int mode);

    // The core operation (see above).
    static void Log(const std::string& event_name, const OptionalFields& fields);
    // One field "message" = value, or no fields for an empty value.
    static void Log(const std::string& event_name, const std::string& value);
    static void Log(AnalyticsEvents event_name, const std::string& value);
    static void Log(const std::string& event_name, const std::string& field_name, FieldValue value);
    static void Log(AnalyticsEvents event_name, const std::string& field_name, FieldValue value);
    [[deprecated("Recomended use Log() instead.")]] static void LogEvent(AnalyticsEvents event, const std::string& message);
    [[deprecated("Recomended use Log() instead.")]] static void LogEvent(const std::string& event, const std::string& message);
    static void LogStartApplication();

    // name:value pairs joined by ';' in order; "" for no map.
    static std::string ConvertFieldsToString(const OptionalFields& fields);
    // "level:12;time:3.5;ok" gives level = 12 (int), time = 3.5 (float), message = "ok". A value of
    // digits with at most one '.' becomes a float (with the point) or an int (without), unless it
    // does not fit; anything else stays text. A name given twice keeps its place and takes the
    // later value. No fields for an empty message.
    static OptionalFields ConvertStringToFieldss(std::string_view message);
    // False when the name holds a space, a colon or a full stop.
    static bool validateParam(std::string_view name);

    // Hooks the screen events on the running framework (done on first use of the hub).
    static void Init();
};

}  // namespace Kelmo
