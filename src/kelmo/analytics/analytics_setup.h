// Puts analytics on an engine, after Kelmo::Bootstrap and before engine.Start:
//
//   auto settings = Kelmo::LoadAnalyticsSettings("assets/Analytics.json");   // optional file
//   Kelmo::RegisterAnalytics(engine, settings ? settings.value() : Kelmo::AnalyticsSettings{});
//
// It installs the desktop platforms (the local event log when switched on, else nothing is kept;
// remote settings and remote configuration from a local JSON file), hooks the screen events and
// registers the adapters' start-up routines: EngineAnalyticsLog before the first scene (gated by
// the settings record), ServiceAnalyticsLog after it. Nothing is ever sent over the network.
#pragma once

#include <filesystem>

#include "engine/core/engine.h"
#include "math/result.h"

namespace Kelmo {

struct AnalyticsSettings {
    // Append every event as a JSON line to event_log_file.
    bool local_event_log = false;
    // Empty: <data folder>/Analytics/events.jsonl.
    std::filesystem::path event_log_file;
    // The JSON object read as remote settings and remote configuration. Empty:
    // <data folder>/remote_config.json.
    std::filesystem::path remote_config_file;
};

// Reads {"local_event_log": bool, "event_log_file": "...", "remote_config_file": "..."}; missing
// keys keep their defaults. A missing file is a NotFound error; unknown keys, values of the wrong
// type and text that is not a JSON object are InvalidData errors.
math::Result<AnalyticsSettings> LoadAnalyticsSettings(const std::filesystem::path& path);
math::Result<AnalyticsSettings> ParseAnalyticsSettings(std::string_view json);

// The files the settings name, with the defaults filled in from the device's data folder.
std::filesystem::path EventLogPath(const AnalyticsSettings& settings);
std::filesystem::path RemoteConfigPath(const AnalyticsSettings& settings);

void RegisterAnalytics(engine::Engine& engine, const AnalyticsSettings& settings = {});

}  // namespace Kelmo
