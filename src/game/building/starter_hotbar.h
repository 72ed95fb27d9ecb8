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
    // Building items, then the AK47, the sniper rifle and a grenade so that weapons can be tried too.
    std::vector<int> item_ids = {1000, 1011, 800, 801, 103, 105, 107};

protected:
    void FirstActive() override;
};

// Process-wide switch, off by default; the shipped program turns it on at start.
void EnableStarterHotbar(bool enabled);

}  // namespace game
