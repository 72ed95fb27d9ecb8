/*
 * Decides per debug channel whether plain lines are written, and puts the channel's tag in front
 * of what goes to the engine log. The modes and the settings switch sit in one state object kept
 * as an engine service; readers look it up through the current engine and fall back to the default
 * rule when there is none. A forced mode is looked at first, and only then the channel's own rule.
 * Warnings, errors and exceptions skip that decision.
 */
#include "kelmo/debug/kelmo_debug.h"

#include <array>
#include <functional>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "kelmo/utility/catched_exception.h"

namespace Kelmo {
namespace {

struct DebugState {
    // Zero-filled, and zero is kDefaultRule, so a new engine starts with no channel forced.
    std::array<std::uint8_t, KelmoDebugExtensions::kChannelCount> debugMode{};
    // Empty until SetSettingsSwitch installs it; SettingsSwitch checks for that before calling.
    std::function<bool(KelmoDebug)> settings_switch;
};

// Without a current engine every channel follows its default rule.
std::array<std::uint8_t, KelmoDebugExtensions::kChannelCount>* Modes() {
    DebugState* s = engine::Engine::CurrentService<DebugState>();
    return s ? &s->debugMode : nullptr;
}

bool SettingsSwitch(KelmoDebug type) {
    DebugState* s = engine::Engine::CurrentService<DebugState>();
    return s && s->settings_switch && s->settings_switch(type);
}

// The remainder keeps the index inside the array whatever value was cast: 7 stays 7, while 8 would
// wrap to 0.
std::size_t Index(KelmoDebug type) { return static_cast<std::size_t>(type) % KelmoDebugExtensions::kChannelCount; }

// SetDebugToggle walks this list, so a new channel must be added here as well as to the enum. The
// reserved value 5 is left out.
constexpr KelmoDebug kAllChannels[] = {KelmoDebug::Game,         KelmoDebug::ADS,         KelmoDebug::Audio,
                                       KelmoDebug::Analytics,    KelmoDebug::AssetBundles, KelmoDebug::SceneLoader,
                                       KelmoDebug::Localization};

}  // namespace

std::string_view KelmoDebugName(KelmoDebug type) {
    switch (type) {
        case KelmoDebug::Game: return "Game";
        case KelmoDebug::ADS: return "ADS";
        case KelmoDebug::Audio: return "Audio";
        case KelmoDebug::Analytics: return "Analytics";
        case KelmoDebug::AssetBundles: return "AssetBundles";
        case KelmoDebug::SceneLoader: return "SceneLoader";
        case KelmoDebug::Localization: return "Localization";
    }
    // Reached by values without a case, such as the reserved 5.
    return "5";
}

std::uint8_t KelmoDebugExtensions::Mode(KelmoDebug type) {
    auto* modes = Modes();
    return modes ? (*modes)[Index(type)] : kDefaultRule;
}

bool KelmoDebugExtensions::IsEnabled(KelmoDebug type) {
    switch (Mode(type)) {
        case kForcedOn: return true;
        case kForcedOff: return false;
        default: break;
    }
    switch (type) {
        case KelmoDebug::Audio:
        case KelmoDebug::SceneLoader: return SettingsSwitch(type);
        case KelmoDebug::Analytics: return false;
        // Game, ADS, AssetBundles and Localization end up here.
        default: return engine::Device::Current().IsDevelopmentBuild();
    }
}

void KelmoDebugExtensions::SetEnabled(KelmoDebug type, bool debugLogMode) {
    // Without a state on the current engine the request is dropped, not remembered for later.
    if (auto* modes = Modes()) (*modes)[Index(type)] = debugLogMode ? kForcedOn : kForcedOff;
}

void KelmoDebugExtensions::SetDefaultRule(KelmoDebug type) {
    if (auto* modes = Modes()) (*modes)[Index(type)] = kDefaultRule;
}

void KelmoDebugExtensions::SetSettingsSwitch(engine::Engine& engine, std::function<bool(KelmoDebug)> on) {
    // Works on the engine passed in, not the current one, and uses Service instead of the lookup
    // that may give null.
    engine.Service<DebugState>().settings_switch = std::move(on);
}

std::string KelmoDebugExtensions::GetTag(KelmoDebug type) {
    return "Kelmo " + std::string(KelmoDebugName(type)) + " ► ";
}

std::string KelmoDebugExtensions::GetColoredTag(std::string_view tag, std::string_view color) {
    return "<color=#" + std::string(color) + "><b>" + std::string(tag) + " ► </b></color>";
}

void KelmoDebugExtensions::Log(KelmoDebug type, std::string_view message) {
    // The tag is built only for an enabled channel, but the caller has already paid for building
    // the message.
    if (IsEnabled(type)) engine::Log::Info(GetTag(type) + std::string(message));
}

void KelmoDebugExtensions::Warning(KelmoDebug type, std::string_view message) {
    engine::Log::Warning(GetTag(type) + std::string(message));
}

void KelmoDebugExtensions::Error(KelmoDebug type, std::string_view message) {
    engine::Log::Error(GetTag(type) + std::string(message));
}

void KelmoDebugExtensions::Exception(KelmoDebug type, std::string_view message, std::exception_ptr e) {
    CatchedException::Log(GetTag(type) + std::string(message), e);
}

void KelmoDebugExtensions::Exception(KelmoDebug type, std::string_view message, const std::exception& e) {
    CatchedException::Log(GetTag(type) + std::string(message), e);
}

void KelmoDebugExtensions::ExceptionCurrent(KelmoDebug type, std::string_view message) {
    // Outside a catch block std::current_exception() gives a null pointer, so call this while an
    // error is being handled.
    Exception(type, message, std::current_exception());
}

// Looks at one channel only: forcing Game on by SetEnabled also makes the toggle show on, whatever
// the others do.
bool KelmoDebugExtensions::DebugToggleState() { return Mode(KelmoDebug::Game) == kForcedOn; }

void KelmoDebugExtensions::SetDebugToggle(bool on) {
    for (KelmoDebug type : kAllChannels) {
        if (on) {
            SetEnabled(type, true);
        } else {
            SetDefaultRule(type);
        }
    }
}

}  // namespace Kelmo
