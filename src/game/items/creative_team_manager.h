// CreativeTeamManager: a marker the play scene's canvas carries; it has no behaviour of its own.
#pragma once

#include "engine/core/component.h"

namespace game {

class CreativeTeamManager final : public engine::Component {};

}  // namespace game
