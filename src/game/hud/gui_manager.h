// GuiManager: the play scene's HUD controller. It shows one of three control panels (on foot,
// in a car, free look), the death panel whose respawn button works only after a delay, the tool
// buttons other parts ask for (building, gravity gun, signs), moves camera turning to the fire
// button's pad while "Fire" is held, forwards chat input, sign edits and the "use" button, and
// leaves the room.
//
// FpsDisplay, a frame-time read-out, lives on the same HUD.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_instance.h"
#include "game/play_scene/play_scene_interfaces.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace game {

class GameManager;
class HeartBar;
class TouchPad;

struct GuiSetup {
    engine::Ref<engine::GameObject> main_panel;
    engine::Ref<engine::GameObject> car_panel;
    engine::Ref<engine::GameObject> free_look_panel;
};

struct PlayersListSetup {
    engine::Ref<engine::GameObject> player_list_panel;
    engine::Ref<engine::GameObject> root_list;  // container of the entries
    engine::Ref<engine::ui::Text> room_name;
};

class GuiManager final : public IGuiManager {
public:
    static constexpr bool kDisallowMultiple = true;
    static engine::SceneInstance<GuiManager> Instance;

    // ---- template data ----
    engine::Ref<engine::GameObject> sniper_zoom;
    GuiSetup gui_setup;
    PlayersListSetup players_list_setup;
    engine::Ref<TouchPad> touch_pad;       // turns the camera over the screen
    engine::Ref<TouchPad> touch_pad_fire;  // turns it over the fire button while firing
    engine::Ref<HeartBar> heart_bar;
    engine::Ref<engine::GameObject> dead_panel;
    engine::Ref<engine::ui::Button> respawn_button;
    engine::Ref<engine::GameObject> chat;  // container of the chat lines
    engine::Ref<engine::GameObject> rotate_button;
    engine::Ref<engine::GameObject> plate_settings_panel;
    engine::Ref<engine::GameObject> sit_down_button;
    engine::Ref<engine::GameObject> mechanism_button;
    engine::Ref<GameManager> game_manager;  // the scene's hub when empty
    engine::Ref<engine::GameObject> BlockCategory;
    engine::Ref<engine::GameObject> ObjectCategory;
    std::vector<engine::Ref<engine::GameObject>> gravity_buttons;
    std::vector<engine::Ref<engine::GameObject>> buttons_to_hide_for_passager;
    engine::Ref<engine::GameObject> CarExitButton;
    engine::Ref<engine::GameObject> CarEnterButton;

    // Shows the panel of `state` and hides the others; a value of no panel hides all three.
    void SetGuiState(GuiState state) override;
    void SetGuiState(int state) { SetGuiState(static_cast<GuiState>(state)); }
    GuiState gui_state() const { return gui_state_; }
    // Shows the death panel; the respawn button works after `time` seconds of game time.
    void ActiveRespawnButton(float time) override;
    // Shows `hp` on the heart bar, when there is one.
    void ShowHp(int hp) override;
    // The respawn button's action: the hub makes a new character at once at its spawn point,
    // without a team (in a PvP room with the local player's own), and the panel hides. Nothing
    // happens while the button is not yet usable.
    void Respawn();
    void ActiveGravityGunButtons(bool value) override;
    void ActiveRotateButton(bool value) override;
    void ActiveSignSettingPanel(bool value) override;
    void ActiveMechanismButton(bool value) override;
    void ActiveSitDownButton(bool value) override;
    void ActiveSniperZoom(bool value) override;
    void SendMessageChat(const std::string& message);
    void SetSignText(const std::string& message);
    void SetSingColor(int color);
    void UseMechanismButton();
    void UpdatePlayerListPanel();
    // Disconnects from the service and goes back to the menu.
    void ExitRoom();

protected:
    void Created() override;
    void FirstActive() override;
    void Update() override;
    void Destroyed() override;

private:
    void SetUsable(bool usable);
    GuiState gui_state_ = GuiState::Main;
    std::uint64_t respawn_invoke_ = 0;
};

// A frame-time read-out: "{ms} ms ({fps} fps)" every `interval` seconds from a smoothed frame time,
// the real (wall-clock) one, not the game clock's.
class FpsDisplay final : public engine::Component {
public:
    engine::Ref<engine::ui::Text> text;  // its own text, found when created
    float interval = 0.5f;
    float timer = 0;
    float deltaTime = 0;

    // The read-out for a smoothed frame time in seconds: "20.0 ms (50 fps)" for 0.02.
    static std::string Format(float delta_time);

protected:
    void Created() override;
    void Update() override;
};

}  // namespace game
