// The lobby's templates: "Lobby/ServerButton" (one room of a list, with a ServerButton) and
// "Lobby/PageSwitch" (the paged list's page switch, with a ScrollRectOptimizerButton).
#pragma once

namespace engine {
class Engine;
}

namespace game {

inline constexpr float kServerButtonHeight = 64;
inline constexpr float kPageSwitchHeight = 40;

void RegisterLobbyTemplates(engine::Engine& engine);

}  // namespace game
