/*
 * Hands one block shape to the player's inventory and closes the creative menu, finding both
 * through the player canvas.
 */
#include "game/items/build_type_button.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/items/find_object.h"
#include "game/items/inventory.h"

namespace game {

engine::GameObject* BuildTypeButton::Canvas() const { return engine().Find(kPlayerCanvasName); }

void BuildTypeButton::FirstActive() {
    if (engine::GameObject* canvas = Canvas()) inventory = engine::Ref<Inventory>(canvas->GetComponent<Inventory>());
}

void BuildTypeButton::SelectType() {
    // Looked up again in case the canvas was not there yet when the button first became active.
    if (!inventory)
        if (engine::GameObject* canvas = Canvas()) inventory = engine::Ref<Inventory>(canvas->GetComponent<Inventory>());
    // Only a selected block takes the shape; with any other item the click just closes the menu.
    if (Inventory* inv = inventory.Get())
        if (inv->GetCurrentItem().item_type == Item::ItemType::Block) inv->SetBuildType(type);
    if (engine::GameObject* menu = FindObject::Find(Canvas(), kMenuName)) menu->SetActive(false);
}

}  // namespace game
