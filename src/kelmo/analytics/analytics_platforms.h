// The analytics platforms the adapters talk to, and the desktop ones. A phone build plugs in its
// analytics services; the desktop has:
//  - LocalEventLog: the external analytics service as a file in the data folder, one JSON line per
//    event ({"time": ..., "event": ..., "params": {...}}); nothing leaves the machine. Used only
//    when the settings switch it on.
//  - NullAnalyticsService / NullEngineAnalytics: accept everything, keep nothing.
//  - LocalRemoteSettings: the engine's remote settings (ints by key) read from a local JSON file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "kelmo/analytics/analytics_events.h"
#include "kelmo/services/safe_event.h"

namespace Kelmo::AnalyticsLog {

// A parameter as the analytics service takes it.
using ParamValue = std::variant<std::int32_t, double, std::string>;
using Params = std::vector<std::pair<std::string, ParamValue>>;

// The external analytics service: events with typed parameters.
class IAnalyticsService {
public:
    // Its standard screen-view event and parameters.
    static constexpr std::string_view kScreenViewEvent = "screen_view";
    static constexpr std::string_view kScreenClassParam = "screen_class";
    static constexpr std::string_view kScreenNameParam = "screen_name";

    virtual ~IAnalyticsService() = default;
    virtual void LogEvent(std::string_view name, const Params& params) = 0;
};

// The engine's own analytics service: custom events, and the privacy switches.
class IEngineAnalytics {
public:
    virtual ~IEngineAnalytics() = default;
    virtual void CustomEvent(std::string_view name, const OptionalFields& fields) = 0;
    virtual void SetLimitUserTracking(bool limited) = 0;
    virtual void SetDeviceStatsEnabled(bool enabled) = 0;
};

// The engine's remote settings: ints by key, and a notice when they were updated.
class IRemoteSettings {
public:
    virtual ~IRemoteSettings() = default;
    virtual std::optional<int> GetInt(std::string_view key) const = 0;
    SafeEvent<> OnUpdated;
};

class NullAnalyticsService final : public IAnalyticsService {
public:
    void LogEvent(std::string_view, const Params&) override {}
};

class NullEngineAnalytics final : public IEngineAnalytics {
public:
    void CustomEvent(std::string_view, const OptionalFields&) override {}
    void SetLimitUserTracking(bool) override {}
    void SetDeviceStatsEnabled(bool) override {}
};

class LocalEventLog final : public IAnalyticsService {
public:
    // Appends to the file at path (its folder is made when missing). A file that cannot be
    // written is reported once as a warning; events are then dropped.
    explicit LocalEventLog(std::filesystem::path path);
    void LogEvent(std::string_view name, const Params& params) override;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::ofstream out_;
    bool failed_ = false;
};

class LocalRemoteSettings final : public IRemoteSettings {
public:
    // Reads the JSON object at path: its whole-number members are the settings. A missing file
    // gives no settings; one that is not a JSON object is reported and gives none.
    explicit LocalRemoteSettings(std::filesystem::path path);
    std::optional<int> GetInt(std::string_view key) const override;
    // Reads the file again and tells OnUpdated.
    void Reload();

private:
    std::filesystem::path path_;
    std::map<std::string, int, std::less<>> values_;
};

}  // namespace Kelmo::AnalyticsLog
