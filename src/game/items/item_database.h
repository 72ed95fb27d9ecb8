// ItemDatabase: the item catalogue as the game uses it, a component on the player canvas
// beside the hotbar and the creative menu. `items` is filled once when the component is
// created, in catalogue order, and never changed afterwards: its entries are templates that
// the hotbar and the creative menu copy.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "game/items/item.h"

namespace game {

class ItemDatabase final : public engine::Component {
public:
    static constexpr bool kDisallowMultiple = true;

    std::vector<Item> items;

    // The first entry whose item_id is `id` (ids are not unique: "Track9" shares 2618 with
    // "Ramp_GiantLanding", which comes first), or nullptr when none has it.
    const Item* FindItem(int id) const;

protected:
    // Appends every catalogue entry with its icon. A catalogue that cannot be read leaves
    // `items` empty and logs an error.
    void Created() override;
};

}  // namespace game
