// The framework's debug channels. Every framework message goes to a named channel and carries the
// channel's tag ("Kelmo SceneLoader ► ..."); plain lines of a channel are written only while the
// channel is enabled, warnings and errors always. Channel modes belong to the current engine (one
// set per engine) and are not stored.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "kelmo/utility/type_name.h"

namespace engine {
class Engine;
}

namespace Kelmo {

enum class KelmoDebug : std::uint8_t {
    Game = 0,
    ADS = 1,
    Audio = 2,
    Analytics = 3,
    AssetBundles = 4,
    // 5 is reserved.
    SceneLoader = 6,
    Localization = 7,
};

// "Game", "ADS", "Audio", "Analytics", "AssetBundles", "SceneLoader", "Localization".
std::string_view KelmoDebugName(KelmoDebug type);

class KelmoDebugExtensions {
public:
    // Per channel: 0 follows the default rule, 1 forced on, 2 forced off.
    static constexpr std::uint8_t kDefaultRule = 0, kForcedOn = 1, kForcedOff = 2;
    static constexpr int kChannelCount = 8;

    // Forced on or off, else the default rule: Audio follows the settings' audio_controller_debug,
    // SceneLoader follows scene_loader_debug, Analytics is off, every other channel is on exactly
    // in development builds.
    static bool IsEnabled(KelmoDebug type);
    // Forces the channel on or off.
    static void SetEnabled(KelmoDebug type, bool debugLogMode);
    // Puts the channel back to its default rule.
    static void SetDefaultRule(KelmoDebug type);
    static std::uint8_t Mode(KelmoDebug type);
    // Where the default rule of Audio and SceneLoader is read on `engine`: the settings record's
    // switches, installed by the framework's runtime (debug sits below services). Without it,
    // those channels are off, as in a fresh record.
    static void SetSettingsSwitch(engine::Engine& engine, std::function<bool(KelmoDebug)> on);

    // "Kelmo " + channel name + " ► ".
    static std::string GetTag(KelmoDebug type);
    // "<color=#" + color + "><b>" + tag + " ► </b></color>" (the authoring tool's coloured form).
    static std::string GetColoredTag(std::string_view tag, std::string_view color);

    // Plain line tag + message, only while the channel is enabled.
    static void Log(KelmoDebug type, std::string_view message);
    // Plain line tag + the type name of target + message.
    template <class T>
    static void Log(KelmoDebug type, const T& target, std::string_view message) {
        if (IsEnabled(type)) Log(type, Utility::TypeNameOf(target) + std::string(message));
    }
    static void Warning(KelmoDebug type, std::string_view message);
    static void Error(KelmoDebug type, std::string_view message);
    // Logs a CatchedException with the prefix tag + message around e; always written.
    static void Exception(KelmoDebug type, std::string_view message, std::exception_ptr e);
    static void Exception(KelmoDebug type, std::string_view message, const std::exception& e);
    // Inside a catch block: the error being handled.
    static void ExceptionCurrent(KelmoDebug type, std::string_view message);

    // The developer toggle "Debug Kelmo": shows on while the Game channel is forced on. On forces
    // every channel on; off puts every channel back to its default rule (it does not force them off).
    static constexpr std::string_view kDebugToggleLabel = "Debug Kelmo";
    static bool DebugToggleState();
    static void SetDebugToggle(bool on);
};

}  // namespace Kelmo
