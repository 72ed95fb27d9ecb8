/*
 * Defines the two shared events and raises them for the current engine, so callers enter the right
 * scope first.
 */
#include "game/play_scene/player_events.h"

namespace game {

PerEngineEvent<> PlayerEvents::OnPlayerDead;
PerEngineEvent<IPlayerManager::PlayerState> PlayerEvents::OnPlayerChangeState;

void PlayerEvents::OnPlayerDeadEvent() { OnPlayerDead.Invoke(); }

void PlayerEvents::OnChangePlayerStateEvent(IPlayerManager::PlayerState state) { OnPlayerChangeState.Invoke(state); }

}  // namespace game
