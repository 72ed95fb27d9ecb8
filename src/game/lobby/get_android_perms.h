// GetAndroidPerms: stands in the menu scene where the phone build asks for its permissions;
// the game needs none at run time, so it does nothing.
#pragma once

#include "engine/core/component.h"

namespace game {

class GetAndroidPerms final : public engine::Component {};

}  // namespace game
