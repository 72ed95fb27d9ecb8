// nlohmann-json stays in the analytics files that read and write JSON.
#include "kelmo/analytics/analytics_setup.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/device/device.h"
#include "kelmo/analytics/analytics_log.h"
#include "kelmo/analytics/analytics_manager.h"
#include "kelmo/analytics/remote_config.h"
#include "kelmo/scene_management/go_to_scene_button.h"
#include "kelmo/scene_management/screen_event_log.h"
#include "kelmo/services/awake_static.h"
#include "kelmo/services/kelmo_runtime.h"

namespace Kelmo {

using math::Error;
using math::ErrorCode;

math::Result<AnalyticsSettings> ParseAnalyticsSettings(std::string_view json) {
    // With exceptions switched off, malformed or empty text comes back as a discarded value, which
    // is not an object, so the check below turns both bad syntax and a wrong top-level type into
    // InvalidData.
    nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
    if (!j.is_object()) return Error{ErrorCode::InvalidData, "analytics settings must be a JSON object", {}};
    AnalyticsSettings s;
    // Starts from the defaults and overwrites only the keys present, so {} gives the plain
    // AnalyticsSettings. The first bad member ends the loop with an error naming its key, and the
    // values read before it are dropped with s.
    for (const auto& [key, value] : j.items()) {
        if (key == "local_event_log") {
            if (!value.is_boolean()) return Error{ErrorCode::InvalidData, "\"local_event_log\" must be true or false", key};
            s.local_event_log = value.get<bool>();
        } else if (key == "event_log_file" || key == "remote_config_file") {
            if (!value.is_string()) return Error{ErrorCode::InvalidData, "\"" + key + "\" must be a string", key};
            (key == "event_log_file" ? s.event_log_file : s.remote_config_file) = value.get<std::string>();
        } else {
            return Error{ErrorCode::InvalidData, "analytics settings have an unknown key \"" + key + "\"", key};
        }
    }
    return s;
}

math::Result<AnalyticsSettings> LoadAnalyticsSettings(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{ErrorCode::NotFound, "no analytics settings at " + path.string(), {}};
    std::stringstream text;
    text << in.rdbuf();
    return ParseAnalyticsSettings(text.str());
}

std::filesystem::path EventLogPath(const AnalyticsSettings& settings) {
    // A configured path is returned as it stands; a relative one is not joined to the data folder.
    // Only the default asks the current device, so an engine's device has to be current then.
    if (!settings.event_log_file.empty()) return settings.event_log_file;
    return engine::Device::Current().PersistentDataPath() / "Analytics" / "events.jsonl";
}

std::filesystem::path RemoteConfigPath(const AnalyticsSettings& settings) {
    if (!settings.remote_config_file.empty()) return settings.remote_config_file;
    return engine::Device::Current().PersistentDataPath() / "remote_config.json";
}

void RegisterAnalytics(engine::Engine& engine, const AnalyticsSettings& settings) {
    // The scope makes this engine current and Ensure gives it its runtime state. Both must come
    // before the calls below: RemoteConfig::SetPlatform looks up the current state and silently
    // drops the platform when there is none.
    engine::Engine::Scope scope(engine);
    KelmoRuntime::Ensure(engine);
    using namespace AnalyticsLog;
    if (settings.local_event_log) {
        ServiceAnalyticsLog::SetService(std::make_unique<LocalEventLog>(EventLogPath(settings)));
    } else {
        ServiceAnalyticsLog::SetService(std::make_unique<NullAnalyticsService>());
    }
    EngineAnalyticsLog::SetService(std::make_unique<NullEngineAnalytics>());
    // One file feeds both readers: LocalRemoteSettings takes its whole-number members,
    // LocalRemoteConfigFile takes every member as text.
    const std::filesystem::path remote = RemoteConfigPath(settings);
    ServiceAnalyticsLog::SetRemoteSettings(std::make_unique<LocalRemoteSettings>(remote));
    // Has to be installed before anything looks up a RemoteConfig value, because the first lookup
    // fixes the service for this runtime state.
    Services::RemoteConfig::SetPlatform(std::make_shared<Services::LocalRemoteConfigFile>(remote));
    AnalyticsManager::Init();
    // Neither hook captures anything, so both stay valid after the settings and the scope of this
    // call are gone.
    SceneManagement::GoToSceneButton::SetGameModeReset([] { AnalyticsManager::SetGameMode(0); });
    SceneManagement::ScreenEventLog::SetSink(
        [](const std::string& screen) { AnalyticsManager::Log(AnalyticsEvents::LogScreen, screen); });

    AwakeStatic::Add(engine, engine::StartupMoment::BeforeFirstScene, "EngineAnalyticsLog.StaticAwake",
                     &EngineAnalyticsLog::StaticAwake, true);
    AwakeStatic::Add(engine, engine::StartupMoment::AfterFirstSceneLoaded, "ServiceAnalyticsLog.StaticAwake",
                     &ServiceAnalyticsLog::StaticAwake, false);
}

}  // namespace Kelmo
