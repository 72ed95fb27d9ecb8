// Vibration: short haptic feedback (button clicks) and patterns, with the player's switch
// "vibroEnabled" (1 on, 0 off; absent means on). It vibrates only on Android, through the small
// native class the application ships ("com.veruzadaveri.nativevibration.Vibration") reached over
// the platform's bridge; on every other platform every call does nothing. When the native class
// cannot be reached, that is logged once and vibration stays off for the rest of the run.
//
// The state belongs to the running framework (one per engine), like every framework service.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "kelmo/utility/delegate.h"

namespace Kelmo::Audio {

class Vibration {
public:
    static constexpr std::string_view native_android_class_name = "com.veruzadaveri.nativevibration.Vibration";
    static constexpr std::string_view settings_enabled = "vibroEnabled";
    static constexpr int code_invalid = -5;
    static constexpr int code_unknown = -1;
    static constexpr int code_disabled = 0;
    static constexpr int code_enabled = 1;

    // Vibrates once ("Vibrate" with the duration).
    static void Vibrate(std::int64_t milliseconds);
    // Vibrates a pattern ("VibratePattern").
    static void VibratePattern(const std::vector<std::int64_t>& pattern);
    // Cancels a running vibration ("Stop").
    static void Cancel();
    // With saving stores "vibroEnabled" (written at the next frame); unless the native class
    // failed, the state follows; listeners are told either way.
    static void SetEnabled(bool enabled, bool save_settings);
    // Reads the preference on first use; true only in the enabled state.
    static bool IsEnabled();
    // True only for "Android".
    static bool IsAllowPlatform(std::string_view platform);
    // One of the state codes.
    static int State();

    // Listeners of the enabled flag; a failing one is logged with the prefix "Vibration".
    static void AddOnVibroEnabled(Utility::Delegate<void(bool)> listener);
    static void RemoveOnVibroEnabled(const Utility::Delegate<void(bool)>& listener);

    // The platform's bridge to a static Java class: calls a method with 64-bit integer arguments
    // and throws when the call fails.
    using NativeClass = std::function<void(std::string_view method, const std::vector<std::int64_t>& args)>;
    // Finds a class by name; an empty NativeClass when there is no such class. The phone's
    // platform layer installs it; without one (the desktop) no class is ever found.
    using NativeClassFinder = std::function<NativeClass(std::string_view class_name)>;
    static void SetNativeClassFinder(NativeClassFinder finder);

private:
    static void CallNative(std::string_view nameMethod, const std::vector<std::int64_t>& args);
};

}  // namespace Kelmo::Audio
