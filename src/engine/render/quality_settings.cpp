/*
 * Holds the fixed preset table and moves the current level within it. Levels are clamped on the
 * way in, so current() and expensive() can index the table unchecked.
 */
#include "engine/render/quality_settings.h"

#include <algorithm>

namespace engine {

const std::array<QualityPreset, QualitySettings::kCount>& QualitySettings::Presets() {
    static const std::array<QualityPreset, kCount> presets{{
        {"Very Low", false, false, 512, 20, false, 32},
        {"Low", true, false, 1024, 30, false, 64},
        {"Medium", true, true, 1024, 40, true, 128},
        {"High", true, true, 2048, 60, true, 256},
        {"Very High", true, true, 2048, 80, true, 512},
        {"Ultra", true, true, 4096, 120, true, 1024},
    }};
    return presets;
}

std::string_view QualitySettings::LevelName(int level) {
    if (level < 0 || level >= kCount) return "";
    return Presets()[static_cast<std::size_t>(level)].name;
}

void QualitySettings::SetLevel(int level, bool apply_expensive) {
    // With six presets, 9 becomes 5 and -1 becomes 0, so stepping past either end stays put.
    level_ = std::clamp(level, 0, kCount - 1);
    if (apply_expensive) expensive_level_ = level_;
}

}  // namespace engine
