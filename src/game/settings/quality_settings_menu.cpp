/*
 * Lets the player step through the presets while the renderer keeps its current one. Created
 * restores the stored level and wires the arrows, and Enabled starts from the renderer's level.
 * Each step goes through SetLevel, which updates the widgets and the stored value; Disabled then
 * hands the chosen level to the renderer.
 */
#include "game/settings/quality_settings_menu.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/prefs/prefs.h"
#include "engine/render/quality_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/settings/settings.h"
#include "kelmo/services/next_frame_call.h"

namespace game {

std::string QualitySettingsMenu::GetLevelName(int level) {
    return std::string(engine::QualitySettings::LevelName(level));
}

void QualitySettingsMenu::Created() {
    // The highest level, 5 for six presets. SetLevel clamps to it, so it has to be set before the
    // first call.
    levelCount = engine::QualitySettings::kCount - 1;
    if (engine::QualitySettings* quality = Settings::Quality(engine())) {
        const int stored = engine().prefs().GetInt(settingLevelPref, quality->level());
        // The costly parts (shadow maps) follow when the chooser hides, not during loading.
        if (stored != quality->level()) quality->SetLevel(stored, false);
    }
    if (increaseLevel) increase_listener_ = increaseLevel->onClick.AddListener([this] { IncreaseLevel(); });
    if (decreaseLevel) decrease_listener_ = decreaseLevel->onClick.AddListener([this] { DecreseLevel(); });
}

// The listeners capture this, so they must not outlive the component.
void QualitySettingsMenu::Destroyed() {
    if (increaseLevel) increaseLevel->onClick.RemoveListener(increase_listener_);
    if (decreaseLevel) decreaseLevel->onClick.RemoveListener(decrease_listener_);
}

void QualitySettingsMenu::Enabled() {
    const engine::QualitySettings* quality = Settings::Quality(engine());
    // Without a renderer the last chosen level is shown again.
    SetLevel(quality ? quality->level() : targetLevel);
}

void QualitySettingsMenu::Disabled() {
    if (engine::QualitySettings* quality = Settings::Quality(engine())) quality->SetLevel(targetLevel, true);
}

void QualitySettingsMenu::SetLevel(int level) {
    targetLevel = std::clamp(level, 0, levelCount);
    if (fillProgress) {
        // Level 3 of 5 fills 0.6 of the bar. A single preset shows a full bar and avoids dividing
        // by zero.
        const float fraction = levelCount > 0 ? static_cast<float>(targetLevel) / levelCount : 1.0f;
        fillProgress->SetAnchorMax({fraction, fillProgress->anchorMax().y});
    }
    if (levelName) levelName->SetText(GetLevelName(targetLevel));
    engine().prefs().SetInt(settingLevelPref, targetLevel);
    Kelmo::NextFrameCall::SavePrefs();
}

void QualitySettingsMenu::IncreaseLevel() {
    if (targetLevel < levelCount) SetLevel(targetLevel + 1);
}

void QualitySettingsMenu::DecreseLevel() {
    if (targetLevel > 0) SetLevel(targetLevel - 1);
}

}  // namespace game
