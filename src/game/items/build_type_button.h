// BuildTypeButton: one block-shape button of the creative menu. Choosing it restarts placement
// with its shape when a block is selected in the hotbar, and closes the menu panel either way.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/items/block_type.h"

namespace game {

class Inventory;

class BuildTypeButton final : public engine::Component {
public:
    // The player canvas's copy, whose child "CreativeMenu" is the panel this button closes.
    static constexpr const char* kPlayerCanvasName = "PlayerCanvas(Clone)";
    static constexpr const char* kMenuName = "CreativeMenu";

    BlockType type = BlockType::x1x2x;
    engine::Ref<Inventory> inventory;  // taken from the player canvas when first active

    // Bound to the button.
    void SelectType();

protected:
    void FirstActive() override;

private:
    engine::GameObject* Canvas() const;
};

}  // namespace game
