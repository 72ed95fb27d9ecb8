/*
 * Hands the quit action to the running engine's Quit().
 */
#include "game/lobby/exit_application.h"

#include "engine/core/engine.h"

namespace game {

void ExitApplication::Exit() { engine().Quit(); }

}  // namespace game
