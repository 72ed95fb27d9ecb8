// A development aid: cycle lengths that replace the play scene's own, so that scripted runs and
// render tests see a whole day and night within a minute. Set by `orvik --sky-cycle`; never
// stored, so it lasts for one run of the program.
#pragma once

#include <optional>
#include <string_view>

namespace game {

struct SkyCycle {
    float duration = 0;  // CycleDuration, seconds (> 0)
    float night = 0;     // night_time: the night begins this far into the cycle (0 <= night < duration)
};

// Parses "SECONDS:NIGHT" ("60:30"); nullopt for anything else or lengths out of range.
std::optional<SkyCycle> ParseSkyCycle(std::string_view text);

void SetSkyCycleOverride(std::optional<SkyCycle> cycle);
std::optional<SkyCycle> SkyCycleOverride();

}  // namespace game
