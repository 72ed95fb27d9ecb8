// The template "PlayerHud": the play scene's HUD canvas with its GuiManager.
//
//   PlayerHud (screen canvas, 1280x720 reference, under the hotbar's canvas)
//     TouchPad              the whole screen turns the camera
//     MainPanel             on foot: the movement stick (bottom left), "Jump" and "Fire"
//                           (bottom right, the fire button carrying its own look pad), fly,
//                           camera (first/third person), sit, use, rotate and gravity-gun buttons
//     CarPanel, FreeLookPanel
//     HeartBar              ten hearts above the hotbar
//     Chat, FpsDisplay, ExitButton, PlayersButton (top)
//     PlayerListPanel       the player list (RightPanel, scene view id RightPanel::kViewId)
//     DeadPanel             the death panel with its respawn button
//     SniperZoom            the scope overlay
//
// The fly, exit and player-list buttons act on the local player and the HUD; "Jump", "Fire",
// "Sit", "Rotate" and "ExitVehicle" are virtual buttons, the same the keyboard drives.
#pragma once

#include <memory>

namespace engine {
class Engine;
class GameObject;
namespace ui {
struct Sprite;
}
}  // namespace engine

namespace game {

inline constexpr const char* kPlayerHudPath = "PlayerHud";
inline constexpr const char* kPlayerListEntryPath = "Other/PlayerListButton";

// The HUD's generated sprites: hearts and round buttons, made once per process.
struct HudSprites {
    std::shared_ptr<const engine::ui::Sprite> heart_full, heart_half, heart_empty, disc, ring, crown;
    static const HudSprites& Get();
};

engine::GameObject* BuildPlayerHud(engine::Engine& engine);
engine::GameObject* BuildPlayerListEntry(engine::Engine& engine);
// Registers "PlayerHud" and the player list's entry template.
void RegisterPlayerHudTemplates(engine::Engine& engine);
// What the HUD adds to an engine: the player list's remote calls (once per process), the
// "PlayerHud" template and the player list's entry.
void RegisterHud(engine::Engine& engine);

}  // namespace game
