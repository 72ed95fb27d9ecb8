/*
 * Switches the parts of the play HUD on and off and passes the player's actions on to the managers
 * that carry them out. Its references are filled in by the HUD builder and tested before use, so a
 * missing part is skipped. Other code can reach the controller through the static Instance, which
 * is set on creation and cleared on destruction. A death goes through ActiveRespawnButton, which
 * starts a timer, and then Respawn, which works once the timer has unlocked the button. FpsDisplay
 * stands apart and writes only its own text.
 */
#include "game/hud/gui_manager.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "game/items/find_object.h"
#include "engine/input/input.h"
#include "engine/network/network.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/hud/heart_bar.h"
#include "game/hud/touch_pad.h"
#include "game/hud/player_list.h"
#include "game/play_scene/game_manager.h"
#include "game/play_scene/player_manager.h"
#include "game/play_scene/propierties_keys.h"
#include "game/play_scene/player_properties.h"
#include "game/play_scene/room_properties.h"
#include "kelmo/scene_management/scenes.h"

namespace game {

engine::SceneInstance<GuiManager> GuiManager::Instance;

namespace {
// The map texture number of the construction site, whose play is with props only.
constexpr int kConstructionSiteTexture = 1000;
// The room's "BuildMode" of gravity-gun play.
constexpr int kGravityGunBuildMode = 1;

// An empty reference is skipped, and SetActive is called only on a real change, so asking for the
// state an object already has sets off no activation.
void Show(const engine::Ref<engine::GameObject>& object, bool visible) {
    if (object && object->activeSelf() != visible) object->SetActive(visible);
}
}  // namespace


void GuiManager::Created() { Instance.Set(this); }

void GuiManager::Destroyed() { Instance.Clear(this); }

void GuiManager::FirstActive() {
    // The tab pages live in the creative menu on the player canvas, made before the HUD wakes.
    engine::GameObject* canvas = engine().Find("PlayerCanvas(Clone)");
    // A page already set on the component is kept; only an empty reference is looked up by name
    // under the player canvas.
    if (!BlockCategory) BlockCategory = engine::Ref<engine::GameObject>(FindObject::Find(canvas, "BlockCategory"));
    if (!ObjectCategory) ObjectCategory = engine::Ref<engine::GameObject>(FindObject::Find(canvas, "ObjectCategory"));
    bool props_only = false;
    engine::Network* network = engine::Network::Of(engine());
    // In an online room the room's own property decides, and a room without the key counts as an
    // ordinary one. Offline or outside a room the map number in the preferences decides.
    if (network && !network->OfflineMode() && network->InRoom()) {
        auto it = network->RoomProperties().find(PropiertiesKeys::BuildModeKey);
        props_only = it != network->RoomProperties().end() && it->second.AsInt32(0) == kGravityGunBuildMode;
    } else {
        props_only = engine().prefs().GetInt(PropiertiesKeys::MapTexture, 0) == kConstructionSiteTexture;
    }
    if (props_only) {
        Show(BlockCategory, false);
        Show(ObjectCategory, true);
    }
}

void GuiManager::Update() {
    // Without a local player there is nobody to aim, so the zoom controls are taken off.
    if (!PlayerManager::Local(engine())) Show(sniper_zoom, false);
    const engine::Input& input = engine().input();
    // While Fire is held the fire button's pad turns the camera and the full-screen pad is off, so
    // that the two do not both turn it. Letting go swaps them back.
    if (input.GetButtonDown("Fire")) {
        if (touch_pad && touch_pad->enabled()) touch_pad->SetEnabled(false);
        if (touch_pad_fire && !touch_pad_fire->enabled()) touch_pad_fire->SetEnabled(true);
    }
    if (input.GetButtonUp("Fire")) {
        if (touch_pad_fire) touch_pad_fire->SetEnabled(false);
        if (touch_pad) touch_pad->SetEnabled(true);
    }
}

void GuiManager::SetGuiState(GuiState state) {
    // All three go off before one comes on, so two panels never show together. Asking for the
    // current state again switches its panel off and on.
    for (const auto* panel : {&gui_setup.main_panel, &gui_setup.car_panel, &gui_setup.free_look_panel})
        if (*panel && (*panel)->activeSelf()) (*panel)->SetActive(false);
    gui_state_ = state;
    switch (state) {
    case GuiState::Main: Show(gui_setup.main_panel, true); break;
    case GuiState::Car: Show(gui_setup.car_panel, true); break;
    case GuiState::FreeLook: Show(gui_setup.free_look_panel, true); break;
    default: break;
    }
}

void GuiManager::SetUsable(bool usable) {
    if (respawn_button) respawn_button->SetInteractable(usable);
}

void GuiManager::ShowHp(int hp) {
    if (heart_bar) heart_bar->SetHp(hp);
}

void GuiManager::ActiveRespawnButton(float time) {
    Show(dead_panel, true);
    SetUsable(false);
    // Drops the timer of an earlier death. With a delay of 5 s and deaths at 0 s and 3 s, the
    // first timer would otherwise unlock the button at 5 s instead of 8 s.
    CancelInvoke(respawn_invoke_);
    respawn_invoke_ = Invoke([this] { SetUsable(true); }, time);
}

void GuiManager::Respawn() {
    if (respawn_button && !respawn_button->interactable()) return;
    GameManager* hub = game_manager.Get();
    if (!hub) {
        // Instance is a static that takes no engine argument, so it is read inside a scope on this
        // HUD's own engine.
        engine::Engine::Scope scope(engine());
        hub = GameManager::Instance.Get();
    }
    // In a PvP room the new body keeps its team (its name tag colour and who may hit it).
    PlayerProperties::Team team = PlayerProperties::Team::none;
    if (engine::Network* n = engine::Network::Of(engine()); n && n->InRoom() && !n->OfflineMode()) {
        engine::Engine::Scope scope(engine());
        if (RoomProperties::GetGameMode() == RoomProperties::GameMode::PvP10x10 && n->LocalPlayer())
            team = PlayerProperties::GetTeam(*n->LocalPlayer());
    }
    if (hub) hub->Respawn(0, hub->spawn_point, team);
    Show(dead_panel, false);
    // Locks the button until the next death starts the delay again, so a second press cannot make
    // another character.
    SetUsable(false);
}

void GuiManager::ActiveGravityGunButtons(bool value) {
    for (const auto& button : gravity_buttons) Show(button, value);
}

void GuiManager::ActiveRotateButton(bool value) { Show(rotate_button, value); }

void GuiManager::ActiveSignSettingPanel(bool value) { Show(plate_settings_panel, value); }

void GuiManager::ActiveMechanismButton(bool value) { Show(mechanism_button, value); }

void GuiManager::ActiveSitDownButton(bool value) { Show(sit_down_button, value); }
void GuiManager::ActiveSniperZoom(bool value) { Show(sniper_zoom, value); }

void GuiManager::SendMessageChat(const std::string& message) {
    if (message.empty()) return;
    if (IChatManager* chat_manager = FindChatManager(engine())) chat_manager->SendMessagePlayer(message);
}

void GuiManager::SetSignText(const std::string& message) {
    if (message.empty()) return;
    if (IMechanismManager* mechanisms = FindMechanismManager(engine())) mechanisms->SetSignText(message);
}

void GuiManager::SetSingColor(int color) {
    if (IMechanismManager* mechanisms = FindMechanismManager(engine())) mechanisms->SetSignColor(color);
}

void GuiManager::UseMechanismButton() {
    if (IMechanismManager* mechanisms = FindMechanismManager(engine())) mechanisms->UseMechanism();
}

void GuiManager::UpdatePlayerListPanel() {
    if (RightPanel* panel = RightPanel::Instance.Get()) panel->UpdatePlayerList();
}

void GuiManager::ExitRoom() {
    if (engine::Network* network = engine::Network::Of(engine())) network->Disconnect();
    Kelmo::SceneManagement::SceneLoader::SwitchToScene(Kelmo::SceneManagement::Scenes::Menu, -1);
}

// ---- FpsDisplay ------------------------------------------------------------------------------

std::string FpsDisplay::Format(float delta_time) {
    // A zero or negative time reads as 0 fps instead of dividing by zero.
    const float fps = delta_time > 0 ? 1.0f / delta_time : 0.0f;
    return fmt::format("{:.1f} ms ({:.0f} fps)", delta_time * 1000.0f, fps);
}

void FpsDisplay::Created() { text = engine::Ref<engine::ui::Text>(GetComponent<engine::ui::Text>()); }

void FpsDisplay::Update() {
    // The real frame time: game time is scaled, paused, clamped, and a scripted run's is a fixed
    // 1/60 s a frame.
    const float dt = engine().time().WallDelta();
    // Each frame moves the average a tenth of the way to the new time. It starts at 0, so the
    // first read-outs are too low: at a steady 0.02 s it stands near 0.0186 after 25 frames.
    deltaTime += (dt - deltaTime) * 0.1f;
    timer += dt;
    if (timer >= interval) {
        if (text) text->SetText(Format(deltaTime));
        timer = 0;
    }
}

}  // namespace game
