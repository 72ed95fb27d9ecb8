// StarterHotbar: fills the empty hotbar slots with building items (two block materials, a door,
// a sign and more materials) when the scene's hotbar has no creative menu to take them from, so
// that a player can build in a scene without one. The program switches it on for its run; tests
// of the hotbar keep the empty hotbar they expect.
#pragma once

#include <vector>

#include "engine/core/component.h"

namespace game {

class StarterHotbar final : public engine::Component {
public:
    std::vector<int> item_ids = {1000, 1011, 800, 801, 1040, 1062};

protected:
    void FirstActive() override;
};

// Process-wide switch, off by default; the shipped program turns it on at start.
void EnableStarterHotbar(bool enabled);

}  // namespace game
