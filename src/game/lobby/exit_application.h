// ExitApplication: the quit button's action.
#pragma once

#include "engine/core/component.h"

namespace game {

class ExitApplication final : public engine::Component {
public:
    // Ends the application after this frame.
    void Exit();
};

}  // namespace game
