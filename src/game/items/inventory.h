// Inventory: the hotbar. One Item per slot (a copy, never the catalogue's entry), the selected
// slot, and the action of a touch on a slot: equipping a weapon, starting block or door placement,
// eating food, opening the creative menu. The creative menu, the mini-game and the weapon manager
// put items into slots and read the selected one through it.
//
// It sits on the player canvas beside ItemDatabase and the creative menu. The weapon manager and
// the player's health are reached through GameManager::Instance->player_data, block placement
// through the IBuildManager on the game-manager object; absent parts are skipped.
#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_instance.h"
#include "game/items/block_type.h"
#include "game/items/hotbar_parts.h"
#include "game/items/item.h"
#include "game/items/item_database.h"
#include "game/items/slot.h"

namespace engine {
class GameObject;
}

namespace game {

class Inventory final : public engine::Component {
public:
    static constexpr bool kDisallowMultiple = true;
    static engine::SceneInstance<Inventory> Instance;

    // ---- template data ----
    std::vector<engine::Ref<Slot>> slots;  // the slot widgets in screen order
    std::vector<Item> items;               // one per slot, same index; an empty slot holds Item()
    int current_slot = 0;
    engine::Ref<engine::GameObject> current_slot_outline;  // moved onto the selected slot
    engine::Ref<engine::GameObject> block_panel;           // the block-shape buttons
    engine::Ref<ItemDatabase> item_database;
    engine::Ref<ICreativeMenu> creative_menu;

    // Uses the item of a slot (a touch on it): see the rules in inventory.cpp. A slot number
    // outside the hotbar is ignored.
    void UseItem(int slot_number);
    void UseCurrentSlot() { UseItem(current_slot); }

    // A copy of catalogue item `id` into the first empty slot. An unknown id changes nothing.
    void AddItem(int id);
    // A copy of weapon `id` with `ammo` spare rounds (the magazine full) into the first empty slot.
    void AddWeapon(int id, int ammo);
    // `amount` of consumable item `id`, stacked on the first slot that holds that id, else into
    // the first empty slot.
    void AddItemAmount(int id, int amount);
    // A copy of catalogue item `id` (when there is one) or of `item` into a slot; the slot is used
    // again at once when it is the selected one.
    void SetItem(int slot_number, int id);
    void SetItem(int slot_number, const Item& item);

    // Restarts block placement with the selected block's material and shape `type`.
    void SetBuildType(BlockType type);
    // Shows the block-shape panel on the selected slot, or hides it.
    void ActiveBlockPanel(bool active);

    void UpdateSlots();
    void UpdateCurrentSlot();

    // The selected slot's item, changeable (the weapon manager counts ammunition in it); an
    // empty hotbar gives a shared empty item.
    Item& GetCurrentItem();
    // A field-by-field copy.
    static Item NewItem(const Item& old);

    // Placement steps of the adding operations. A full hotbar loses the item of its
    // second-to-last slot; its last slot keeps its item.
    void AddItemAtEmptySlot(const Item& item);
    void CheckIfItemExits(int itemID, const Item& item);

protected:
    void Created() override;
    void Destroyed() override;

private:
    bool ValidSlot(int slot_number) const {
        return slot_number >= 0 && slot_number < static_cast<int>(items.size());
    }
    const Item* FindItem(int id) const;
    void SelectSlot(int slot_number);
    void StopBuildIfPlacing();
    IBuildManager* BuildManager() const;
    IWeaponManager* WeaponManager() const;
    IPlayerManager* PlayerManager() const;
    void UpdateSlot(int slot_number);
};

}  // namespace game
