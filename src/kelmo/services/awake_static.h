// AwakeStatic: the framework's start-up routines and their gate. A start-up routine runs once, at
// one of the engine's two start-up moments (before the first scene loads, or just after it has
// loaded). Gated routines run only while the gate is open: the gate is open until the settings are
// loaded, then follows their static_awake_initialization.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/engine.h"

namespace Kelmo {

class AwakeStatic {
public:
    // The message of the abort of a gated routine.
    static constexpr std::string_view kSkipMessage = "by Kelmo Settings.";

    static bool enabled();
    static void SetEnabled(bool enabled);

    // True while the gate is open. Otherwise the abort of the routine named `target` is logged
    // ("SkipAwakeStatic - by Kelmo Settings.") and false is returned: the routine then returns.
    static bool Done(std::string_view target);

    // Registers a routine to run at `moment` of `engine`'s start (at once if it has passed).
    // Gated routines first call Done(name). A routine that throws is logged under its name and
    // start-up goes on.
    static void Add(engine::Engine& engine, engine::StartupMoment moment, std::string name,
                    std::function<void()> routine, bool gated);
};

}  // namespace Kelmo
