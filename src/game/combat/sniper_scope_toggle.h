// SniperScopeToggle: the HUD's scope toggle while the sniper rifle is held. On, it hides the
// rifle body ("sniper_3_main"), switches to first person, swaps the HUD for the scope picture and
// narrows the main camera to 15 degrees; the zoom button steps 15 -> 10 -> 5 -> 1 -> 15. Off, it
// restores the HUD, 60 degrees and third person when the player chose it. Whenever the toggle
// becomes active it is set to off.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Toggle;
}

namespace game {

class ThirdPersonToggle;

class SniperScopeToggle final : public engine::Component {
public:
    static constexpr float kZoomedOut = 60;
    static constexpr const char* kRifleBody = "sniper_3_main";

    engine::Ref<engine::GameObject> spawnmenu;
    std::vector<engine::Ref<engine::GameObject>> UItoDisable;
    engine::Ref<engine::GameObject> sniperpanel;
    engine::Ref<ThirdPersonToggle> thirdPersonToggle;
    int zoomlvl = 15;

    // The toggle's value change.
    void ToggleScope(bool on);
    void ZoomButton();
    void ZoomIn();
    void ZoomOut();

protected:
    void Created() override;
    void Enabled() override;
    // The desktop's controls while the rifle is held: the right mouse button works the toggle,
    // the wheel presses the zoom button.
    void Update() override;

private:
    engine::GameObject* RifleBody() const;
    void SetFieldOfView(float fov);
    engine::ui::Toggle* toggle() const;

    bool hotbar_added_ = false;
};

}  // namespace game
