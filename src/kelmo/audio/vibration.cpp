/*
 * Gates native vibration calls behind a small state machine in valid_state. It starts unknown,
 * becomes enabled or disabled on the first read of the preference or through SetEnabled, and turns
 * invalid when the native class is missing or throws. Nothing here leads out of invalid. Vibrate,
 * VibratePattern and Cancel share CallNative, which looks the class up on first need and caches
 * it.
 */
#include "kelmo/audio/vibration.h"

#include <algorithm>

#include "engine/device/device.h"
#include "engine/prefs/prefs.h"
#include "kelmo/services/kelmo_runtime.h"
#include "kelmo/services/next_frame_call.h"
#include "kelmo/utility/catched_exception.h"

namespace Kelmo::Audio {
namespace {

struct VibrationState {
    Vibration::NativeClass native_android_class;
    int valid_state = Vibration::code_unknown;
    std::vector<Utility::Delegate<void(bool)>> OnVibroEnabled;
};

// The state of the running framework; a process-wide one when there is none.
VibrationState& Current() {
    // Listeners and state kept in the fallback are not carried over to a framework that starts
    // later.
    if (VibrationState* s = KelmoRuntime::CurrentState<VibrationState>()) return *s;
    static VibrationState outside;
    return outside;
}

// Kept outside VibrationState, so one installed finder serves whichever framework is running.
Vibration::NativeClassFinder& Finder() {
    static Vibration::NativeClassFinder finder;
    return finder;
}

void ReadStateOnce(VibrationState& s) {
    // Leaves a state that is already decided alone. Once SetEnabled has set it, the preference is
    // not read over it.
    if (s.valid_state != Vibration::code_unknown) return;
    s.valid_state = engine::Prefs::Current().GetInt(Vibration::settings_enabled, 1) == 1 ? Vibration::code_enabled
                                                                                       : Vibration::code_disabled;
}

std::string NotFoundPrefix() {
    return "Vibration: " + std::string(Vibration::native_android_class_name) + " class not found!\n";
}

}  // namespace

bool Vibration::IsAllowPlatform(std::string_view platform) { return platform == "Android"; }

void Vibration::CallNative(std::string_view nameMethod, const std::vector<std::int64_t>& args) {
    // Checked first, so that other platforms do not search for the class and end up invalid.
    if (!IsAllowPlatform(engine::Device::Current().PlatformName())) return;
    VibrationState& s = Current();
    ReadStateOnce(s);
    if (s.valid_state != code_enabled) return;
    try {
        if (!s.native_android_class) {
            // An unavailable bridge or a missing finder leaves the class empty, which is handled
            // below like a class that was not found.
            if (engine::Device::Current().NativeCallsAvailable() && Finder())
                s.native_android_class = Finder()(native_android_class_name);
            if (!s.native_android_class) {
                CatchedException(NotFoundPrefix(), "ClassNotFoundException",
                                 std::string(native_android_class_name))
                    .Write();
                // Later calls now stop at the enabled check above, which keeps the failure from
                // being logged again.
                s.valid_state = code_invalid;
                return;
            }
        }
        s.native_android_class(nameMethod, args);
    } catch (...) {
        CatchedException::LogCurrent(NotFoundPrefix());
        s.native_android_class = nullptr;
        s.valid_state = code_invalid;
    }
}

void Vibration::Vibrate(std::int64_t milliseconds) { CallNative("Vibrate", {milliseconds}); }

void Vibration::VibratePattern(const std::vector<std::int64_t>& pattern) { CallNative("VibratePattern", pattern); }

// Passes the same enabled check as Vibrate, so it has to come before SetEnabled(false, ...) to
// reach the native class.
void Vibration::Cancel() { CallNative("Stop", {}); }

void Vibration::SetEnabled(bool enabled, bool save_settings) {
    if (save_settings) {
        engine::Prefs::Current().SetInt(settings_enabled, enabled ? 1 : 0);
        NextFrameCall::SavePrefs();
    }
    VibrationState& s = Current();
    // An invalid state is kept: after a failure, SetEnabled(true, true) stores 1 and tells
    // listeners true, yet IsEnabled() stays false.
    if (s.valid_state != code_invalid) s.valid_state = enabled ? code_enabled : code_disabled;
    // The copy lets a listener add or remove listeners while being called.
    for (const auto& listener : std::vector(s.OnVibroEnabled)) {
        try {
            listener(enabled);
        } catch (...) {
            CatchedException::LogCurrent("Vibration");
        }
    }
}

bool Vibration::IsEnabled() {
    VibrationState& s = Current();
    ReadStateOnce(s);
    return s.valid_state == code_enabled;
}

// Does not read the preference, so it can give code_unknown until another call has settled the
// state.
int Vibration::State() { return Current().valid_state; }

void Vibration::AddOnVibroEnabled(Utility::Delegate<void(bool)> listener) {
    if (!listener) return;
    auto& list = Current().OnVibroEnabled;
    if (std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(std::move(listener));
}

void Vibration::RemoveOnVibroEnabled(const Utility::Delegate<void(bool)>& listener) {
    auto& list = Current().OnVibroEnabled;
    auto it = std::find(list.begin(), list.end(), listener);
    if (it != list.end()) list.erase(it);
}

// Does not reset a class already found or an invalid state, so install the finder before the first
// vibration.
void Vibration::SetNativeClassFinder(NativeClassFinder finder) { Finder() = std::move(finder); }

}  // namespace Kelmo::Audio
