// QualitySettingsMenu: a stand-alone chooser of the rendering preset (all six of them), with a
// name, a fill bar and two arrows. The chosen level is stored as "QualitySettingsLevel" and put
// back when a scene with the chooser loads; the preset switches fully when the chooser hides.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {
class Button;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace game {

class QualitySettingsMenu final : public engine::Component {
public:
    static constexpr const char* settingLevelPref = "QualitySettingsLevel";

    engine::Ref<engine::ui::Text> levelName;
    engine::Ref<engine::ui::RectTransform> fillProgress;  // its right anchor shows the level
    engine::Ref<engine::ui::Button> increaseLevel;
    engine::Ref<engine::ui::Button> decreaseLevel;
    int targetLevel = 0;
    int levelCount = 0;  // number of presets - 1

    // Shows and stores a level (the preset follows when the chooser hides).
    void SetLevel(int level);
    void IncreaseLevel();
    void DecreseLevel();
    static std::string GetLevelName(int level);

protected:
    void Created() override;
    void Enabled() override;
    void Disabled() override;
    void Destroyed() override;

private:
    engine::ui::ListenerId increase_listener_ = 0, decrease_listener_ = 0;
};

}  // namespace game
