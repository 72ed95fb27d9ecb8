// The two analytics adapters on the hub's OnLogEvent.
//
// ServiceAnalyticsLog forwards to the external analytics service: names cut to 40 characters,
// "LogScreen" as the service's standard screen-view event (screen class "game.scene", screen name
// the message) on the devices picked to collect screen views, and fields as parameters: numbers
// as 32-bit ints or doubles, text trimmed and cut to 100 characters. A failing event is logged
// and dropped. Which devices collect screen views is decided from the remote setting
// "СuttingScreenViewEvent" (f): every device when f <= 1, else one in f on average, decided again
// whenever the remote settings change.
//
// EngineAnalyticsLog forwards events as custom events of the engine's analytics service.
#pragma once

#include <memory>
#include <string>

#include "kelmo/analytics/analytics_events.h"
#include "kelmo/analytics/analytics_platforms.h"

namespace Kelmo::AnalyticsLog {

class ServiceAnalyticsLog {
public:
    // The first letter is the Cyrillic capital U+0421, as the remote settings spell the key.
    static constexpr std::string_view kCuttingScreenViewEvent = "\xD0\xA1uttingScreenViewEvent";
    static constexpr int kDefaultScreenViewReduceFactor = 10;
    static constexpr int kParamTextLimit = 100;

    // Start-up routine after the first scene: subscribes (once) to the hub and to remote-settings
    // updates, and decides whether this device collects screen views.
    static void StaticAwake();
    static void RefreshCollectScreenViewEvent();
    static void Log(const std::string& event, const OptionalFields& fields);

    static int screenViewReduceFactor();
    static bool collectScreenView();

    // The service it forwards to (NullAnalyticsService until one is set).
    static void SetService(std::unique_ptr<IAnalyticsService> service);
    static IAnalyticsService& Service();
    // The engine's remote settings it reads (none until set).
    static void SetRemoteSettings(std::unique_ptr<IRemoteSettings> settings);
    static IRemoteSettings* RemoteSettings();

    // A field as a parameter; nullopt (with the reason) when it cannot be one.
    static std::optional<ParamValue> ToParam(const FieldValue& value, std::string* error = nullptr);
};

class EngineAnalyticsLog {
public:
    // Gated start-up routine before the first scene: limits tracking on iPhone, then subscribes
    // (once) to the hub.
    static void StaticAwake();
    static void Log(const std::string& event, const OptionalFields& fields);

    static void SetService(std::unique_ptr<IEngineAnalytics> service);
    static IEngineAnalytics& Service();
};

}  // namespace Kelmo::AnalyticsLog
