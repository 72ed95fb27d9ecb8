// Settings: the settings panel. It shows and changes the graphics quality (three choices mapped
// to the rendering presets 0, 2 and 5), the camera sensitivity, shadows and clouds. The panel's
// widgets are bound to its operations by the scene that builds it; the values live in the
// stored preferences ("Sensivity" through GlobalOptions, "Shadow", "Clouds_test"). The quality
// choice itself is not stored here: the preset in force is the renderer's.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Engine;
class QualitySettings;
namespace ui {
class Dropdown;
class Slider;
class Toggle;
}  // namespace ui
}  // namespace engine

namespace game {

class Settings final : public engine::Component {
public:
    static constexpr const char* kShadowKey = "Shadow";
    static constexpr const char* kCloudsKey = "Clouds_test";

    engine::Ref<engine::ui::Dropdown> graphic_drop_down;
    engine::Ref<engine::ui::Slider> sensitivity_slider;
    engine::Ref<engine::ui::Toggle> shadow_toogle;
    engine::Ref<engine::ui::Toggle> clouds_toogle;

    // Panel choice <-> preset: 0 -> 0, 1 -> 2, 2 -> 5. Presets without a choice show as 0;
    // choices other than 1 and 2 select preset 0.
    static int ChoiceOfPreset(int preset);
    static int PresetOfChoice(int choice);
    // The choice "Default graphics" picks (Medium); the game also starts with its preset.
    static constexpr int kDefaultGraphic = 1;
    // Switches the engine's renderer, when it has one, to the default choice's preset: the
    // engine's own start preset has no choice on the panel and would read as "Low".
    static void UseStartPreset(engine::Engine& engine);

    // The choice of the preset in force (0 when the engine draws nothing).
    int GetGraphic() const;
    // Switches to the preset of choice i.
    void SetGraphic(int i);
    void SetSensitivity(float value);
    // Stores "Shadow" (1 or 0) and has the scene's ShadowHelper switch the sun's shadows.
    void ActiveShadow(bool active);
    // Stores "Clouds_test" (1 or 0).
    void ActiveClouds(bool active);
    // Choice 1, shadows and clouds on, through the widgets (whose bound actions apply them).
    void DefaultGraphicsSettings();
    // Sensitivity 2, through the slider.
    void DefaultControlSettings();

    // The quality presets of the engine's renderer; nullptr without one (headless tests).
    static engine::QualitySettings* Quality(engine::Engine& engine);

protected:
    // Shows the values in force without running the widgets' bound actions; with no stored
    // "Shadow", the shadow toggle shows the scene's sun as the scene made it (the toggle's own
    // state when the scene has no ShadowHelper).
    void FirstActive() override;
};

}  // namespace game
