/*
 * Connects the settings panel to the renderer, the preferences and the scene's sun. FirstActive
 * fills the widgets from the values in force; after that, the setters carry each change to where
 * it lives. Quality goes to the renderer, sensitivity through GlobalOptions, and shadows and
 * clouds into the preferences.
 */
#include "game/settings/settings.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_system.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "game/settings/global_options.h"
#include "game/settings/shadow_helper.h"
#include "kelmo/services/next_frame_call.h"

namespace game {

// Undoes PresetOfChoice for the three choices: choice 2 gives preset 5, which reads back as 2.
// Preset 3 has no choice and reads as 0.
int Settings::ChoiceOfPreset(int preset) {
    switch (preset) {
    case 2: return 1;
    case 5: return 2;
    default: return 0;
    }
}

int Settings::PresetOfChoice(int choice) {
    switch (choice) {
    case 1: return 2;
    case 2: return 5;
    default: return 0;
    }
}

engine::QualitySettings* Settings::Quality(engine::Engine& engine) {
    auto* render = engine.GetSubsystem<engine::RenderSystem>();
    return render ? &render->quality() : nullptr;
}

void Settings::UseStartPreset(engine::Engine& engine) {
    if (engine::QualitySettings* quality = Quality(engine)) quality->SetLevel(PresetOfChoice(kDefaultGraphic));
}

int Settings::GetGraphic() const {
    const engine::QualitySettings* quality = Quality(engine());
    return quality ? ChoiceOfPreset(quality->level()) : 0;
}

void Settings::SetGraphic(int i) {
    engine::QualitySettings* quality = Quality(engine());
    if (!quality) {
        engine::Log::Warning("Settings: no renderer, the graphics quality stays as it is");
        return;
    }
    quality->SetLevel(PresetOfChoice(i));
}

void Settings::SetSensitivity(float value) { GlobalOptions::SetSensetive(value); }

void Settings::ActiveShadow(bool active) {
    engine().prefs().SetInt(kShadowKey, active ? 1 : 0);
    Kelmo::NextFrameCall::SavePrefs();
    // The choice is stored first, so it is kept even in a scene without a ShadowHelper, and the
    // next one created reads it.
    if (ShadowHelper* helper = engine().FindObjectOfType<ShadowHelper>()) helper->ActiveShadow(active);
}

// Only stores the choice; nothing in the running scene is switched here.
void Settings::ActiveClouds(bool active) {
    engine().prefs().SetInt(kCloudsKey, active ? 1 : 0);
    Kelmo::NextFrameCall::SavePrefs();
}

void Settings::DefaultGraphicsSettings() {
    // SetValue, unlike the silent calls in FirstActive, runs the bound actions, and those apply
    // and store the defaults.
    if (graphic_drop_down) graphic_drop_down->SetValue(kDefaultGraphic);
    if (shadow_toogle) shadow_toogle->SetIsOn(true);
    if (clouds_toogle) clouds_toogle->SetIsOn(true);
}

void Settings::DefaultControlSettings() {
    if (sensitivity_slider) sensitivity_slider->SetValue(GlobalOptions::kDefaultSensitivity);
}

void Settings::FirstActive() {
    const engine::Prefs& prefs = engine().prefs();
    // Silent on purpose: preset 3 shows as choice 0, and a notification would switch the renderer
    // to preset 0 just by opening the panel.
    if (graphic_drop_down) graphic_drop_down->SetValueWithoutNotify(GetGraphic());
    if (sensitivity_slider) sensitivity_slider->SetValueWithoutNotify(GlobalOptions::GetSensetive());
    if (shadow_toogle) {
        // Tells a stored 0, shadows turned off, from no choice at all.
        if (prefs.HasKey(kShadowKey)) {
            shadow_toogle->SetIsOnWithoutNotify(prefs.GetInt(kShadowKey) == 1);
        } else if (const ShadowHelper* helper = engine().FindObjectOfType<ShadowHelper>()) {
            // Nothing chosen yet: the scene's sun as the scene made it.
            shadow_toogle->SetIsOnWithoutNotify(helper->light_shadow != engine::LightShadows::None);
        }
    }
    // A missing key counts as clouds on.
    if (clouds_toogle) clouds_toogle->SetIsOnWithoutNotify(!prefs.HasKey(kCloudsKey) || prefs.GetInt(kCloudsKey) == 1);
}

}  // namespace game
