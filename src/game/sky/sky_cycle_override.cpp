/*
 * Parses a pair of cycle lengths from text and keeps one process-wide override. The two halves are
 * independent: ParseSkyCycle changes no state, and the setter stores what it is given unchecked,
 * with nullopt clearing it.
 */
#include "game/sky/sky_cycle_override.h"

#include <charconv>
#include <cmath>

namespace game {
namespace {

std::optional<SkyCycle> g_override;

std::optional<float> ParseSeconds(std::string_view text) {
    float value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so ptr != end refuses "60s"; it also
    // reads "inf" and "nan", which isfinite turns away.
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

std::optional<SkyCycle> ParseSkyCycle(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::optional<float> duration = ParseSeconds(text.substr(0, colon));
    const std::optional<float> night = ParseSeconds(text.substr(colon + 1));
    if (!duration || !night || !(*duration > 0) || *night < 0 || !(*night < *duration)) return std::nullopt;
    return SkyCycle{*duration, *night};
}

void SetSkyCycleOverride(std::optional<SkyCycle> cycle) { g_override = cycle; }
std::optional<SkyCycle> SkyCycleOverride() { return g_override; }

}  // namespace game
