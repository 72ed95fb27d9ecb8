/*
 * Turns the use of a slot into calls on the weapon, build, health and menu parts, and writes item
 * copies into slots. UseItem first stops placement, then deals with empty slots, the menu opener
 * and food, and otherwise moves the selection before dispatching on the item type. SetBuildType,
 * ActiveBlockPanel and StopBuildIfPlacing read current_slot, so the moment it changes matters.
 * Changed items reach the screen only through the UpdateSlot or UpdateSlots call that follows.
 * SetItem and UseItem can call each other.
 */
#include "game/items/inventory.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace game {

engine::SceneInstance<Inventory> Inventory::Instance;

namespace {

bool IsPlacement(const Item& item) {
    return item.item_type == Item::ItemType::Block || item.item_type == Item::ItemType::Mechanism;
}

}  // namespace

void Inventory::Created() {
    Instance.Set(this);
    item_database = engine::Ref<ItemDatabase>(GetComponent<ItemDatabase>());
    creative_menu = engine::Ref<ICreativeMenu>(GetComponent<ICreativeMenu>());
    // Adds an empty item even where a widget is missing, so both lists keep the same indices.
    for (std::size_t i = 0; i < slots.size(); ++i) {
        items.emplace_back();
        if (Slot* slot = slots[i].Get()) slot->slot_number = static_cast<int>(i);
    }
}

void Inventory::Destroyed() { Instance.Clear(this); }

// ---- the parts it calls ------------------------------------------------------------------------

IBuildManager* Inventory::BuildManager() const { return CurrentHotbarParts().build; }

IWeaponManager* Inventory::WeaponManager() const { return CurrentHotbarParts().weapon; }

IPlayerManager* Inventory::PlayerManager() const { return CurrentHotbarParts().player; }

// Gives nullptr for a missing database as for an unknown id, so callers need one test.
const Item* Inventory::FindItem(int id) const {
    const ItemDatabase* db = item_database.Get();
    return db ? db->FindItem(id) : nullptr;
}

// Judges by the item of the old selection, so it has to run before SelectSlot changes
// current_slot.
void Inventory::StopBuildIfPlacing() {
    if (!ValidSlot(current_slot) || !IsPlacement(items[static_cast<std::size_t>(current_slot)])) return;
    if (IBuildManager* build = BuildManager()) build->StopBuild();
}

void Inventory::SelectSlot(int slot_number) {
    current_slot = slot_number;
    engine::GameObject* outline = current_slot_outline.Get();
    Slot* slot = slot_number < static_cast<int>(slots.size()) ? slots[static_cast<std::size_t>(slot_number)].Get() : nullptr;
    if (outline && slot) outline->transform().SetPosition(slot->transform().position());
}

// ---- using a slot ------------------------------------------------------------------------------

void Inventory::UseItem(int slot_number) {
    if (!ValidSlot(slot_number)) return;
    StopBuildIfPlacing();

    const Item& item = items[static_cast<std::size_t>(slot_number)];
    // This test comes before the id test below because an empty Item also has item_id 0 and would
    // otherwise open the menu.
    if (!item.HasName()) {
        SelectSlot(slot_number);
        if (IWeaponManager* wm = WeaponManager()) wm->SetHand();
        return;
    }
    // Using the weapon that is already selected asks for a reload; control then goes on to
    // ChangeLocalWeapon as well.
    if (slot_number == current_slot && items[static_cast<std::size_t>(current_slot)].item_type == Item::ItemType::Weapon &&
        item.item_type == Item::ItemType::Weapon) {
        if (IWeaponManager* wm = WeaponManager()) wm->Reload();
    }
    // The opener returns before SelectSlot, so the selection stays on the slot that had it.
    if (item.item_id == 0) {
        if (ICreativeMenu* menu = creative_menu.Get()) menu->OpenOrCloseMenu();
        return;
    }
    if (item.item_type != Item::ItemType::Food) {
        SelectSlot(slot_number);
        IWeaponManager* wm = WeaponManager();
        if (item.item_type != Item::ItemType::Block) ActiveBlockPanel(false);
        switch (item.item_type) {
        case Item::ItemType::Weapon:
            if (wm) wm->ChangeLocalWeapon(item.weapon_number);
            break;
        case Item::ItemType::Mechanism:
            if (wm) wm->SetHandBlock(item.hand_object, item.block_texture);
            if (IBuildManager* build = BuildManager()) build->StartBuildMechanism(item.item_name, item.block_type);
            break;
        case Item::ItemType::Block:
            if (wm) wm->SetHandBlock(item.hand_object, item.block_texture);
            // Relies on SelectSlot above: SetBuildType takes the material from the item at
            // current_slot. Each selection of a block starts again with shape x1x2x.
            SetBuildType(BlockType::x1x2x);
            ActiveBlockPanel(true);
            break;
        default:
            break;  // vehicles and objects come out of the creative menu
        }
        return;
    }

    // Food is eaten from its slot without selecting it, at most once per use_threshold.
    Item& food = items[static_cast<std::size_t>(slot_number)];
    const double now = engine().time().Now();
    // With a last use at 10.0 and a threshold of 0.4, a use at 10.3 is ignored and one at 10.5
    // counts.
    if (now - food.timerdclick < food.use_threshold) return;
    if (IPlayerManager* pm = PlayerManager()) pm->AddHp(food.health_add);
    // The last unit empties the slot, which also discards its use time; an amount of 3 becomes 2
    // and records the time.
    if (food.item_amount == 1) {
        SetItem(slot_number, Item());
    } else {
        --food.item_amount;
        food.timerdclick = now;
    }
    UpdateSlots();
}

// ---- putting items in ----------------------------------------------------------------------------

Item Inventory::NewItem(const Item& old) {
    Item copy;
    copy.item_name = old.item_name;
    copy.item_id = old.item_id;
    copy.item_type = old.item_type;
    copy.item_icon = old.item_icon;
    copy.weapon_number = old.weapon_number;
    copy.clip_size = old.clip_size;
    copy.ammo_in_clip = old.ammo_in_clip;
    copy.has_ammo = old.has_ammo;
    copy.gunshot = old.gunshot;
    copy.block_type = old.block_type;
    copy.block_texture = old.block_texture;
    copy.hand_object = old.hand_object;
    copy.item_consumable = old.item_consumable;
    copy.item_amount = old.item_amount;
    copy.health_add = old.health_add;
    copy.use_threshold = old.use_threshold;
    copy.timerdclick = old.timerdclick;
    return copy;
}

// Leaves the widgets alone; callers redraw. With 8 full slots, index 6 is overwritten; a full
// hotbar of one slot drops the new item.
void Inventory::AddItemAtEmptySlot(const Item& item) {
    for (Item& slot : items) {
        if (!slot.HasName()) {
            slot = NewItem(item);
            return;
        }
    }
    // Only a full hotbar makes room: its second-to-last slot gives way, the last keeps its item.
    if (items.size() >= 2) items[items.size() - 2] = NewItem(item);
}

// Adding a stack of 5 to one of 3 gives 8, and the slot's other fields stay as they are. The new
// item is placed only after the last index has failed to match, so it goes in at most once; with
// no slots nothing happens.
void Inventory::CheckIfItemExits(int itemID, const Item& item) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].item_id == itemID) {
            items[i].item_amount += item.item_amount;
            return;
        }
        if (i + 1 == items.size()) AddItemAtEmptySlot(item);
    }
}

void Inventory::AddItem(int id) {
    const Item* entry = FindItem(id);
    if (!entry) return;
    AddItemAtEmptySlot(*entry);
    UpdateSlots();
}

void Inventory::AddWeapon(int id, int ammo) {
    const Item* entry = FindItem(id);
    if (!entry) return;
    // Works on a copy so that the given ammo never reaches the catalogue entry; the magazine keeps
    // the entry's count.
    Item copy = NewItem(*entry);
    copy.has_ammo = ammo;
    AddItemAtEmptySlot(copy);
    UpdateSlots();
}

void Inventory::AddItemAmount(int id, int amount) {
    const Item* entry = FindItem(id);
    if (!entry) return;
    Item copy = NewItem(*entry);
    // Marks the copy consumable so that its slot shows the amount.
    copy.item_consumable = true;
    copy.item_amount = amount;
    CheckIfItemExits(id, copy);
    UpdateSlots();
}

void Inventory::SetItem(int slot_number, int id) {
    if (!ValidSlot(slot_number)) return;
    if (const Item* entry = FindItem(id)) {
        items[static_cast<std::size_t>(slot_number)] = NewItem(*entry);
        UpdateSlot(slot_number);
    }
    // Runs for an unknown id too: the item already in the selected slot is then used again.
    if (slot_number == current_slot) UseItem(slot_number);
}

void Inventory::SetItem(int slot_number, const Item& item) {
    if (!ValidSlot(slot_number)) return;
    // Must precede the assignment below: if the selected block is the one replaced, its type would
    // be gone and placement would not be stopped.
    if (ValidSlot(current_slot) && IsPlacement(items[static_cast<std::size_t>(current_slot)])) {
        if (IBuildManager* build = BuildManager()) build->StopBuild();
        ActiveBlockPanel(false);
    }
    items[static_cast<std::size_t>(slot_number)] = NewItem(item);
    UpdateSlot(slot_number);
    // When UseItem eats the last unit of food here, it calls back with an empty item; the nested
    // UseItem then takes the empty-slot branch, which ends the recursion.
    if (slot_number == current_slot) UseItem(slot_number);
}

// ---- placement ---------------------------------------------------------------------------------

void Inventory::SetBuildType(BlockType type) {
    if (!ValidSlot(current_slot)) return;
    if (IBuildManager* build = BuildManager())
        build->StartBuildBlock(items[static_cast<std::size_t>(current_slot)].block_texture, type);
}

void Inventory::ActiveBlockPanel(bool active) {
    engine::GameObject* panel = block_panel.Get();
    if (!panel) return;
    if (active && ValidSlot(current_slot))
        if (Slot* slot = current_slot < static_cast<int>(slots.size()) ? slots[static_cast<std::size_t>(current_slot)].Get() : nullptr)
            panel->transform().SetPosition(slot->transform().position());
    // Hiding needs no valid slot. When the slot has no widget, the panel is shown where it last
    // stood.
    panel->SetActive(active);
}

// ---- widgets -----------------------------------------------------------------------------------

void Inventory::UpdateSlot(int slot_number) {
    if (slot_number < 0 || slot_number >= static_cast<int>(slots.size())) return;
    if (Slot* slot = slots[static_cast<std::size_t>(slot_number)].Get()) slot->UpdateSlot();
}

void Inventory::UpdateSlots() {
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (Slot* slot = slots[i].Get()) slot->UpdateSlot();
}

void Inventory::UpdateCurrentSlot() {
    if (ValidSlot(current_slot)) UpdateSlot(current_slot);
}

// The reference is to the slot's own item, so writes change the hotbar. The shared empty item is
// reset on each call, so anything written to it is gone at the next one.
Item& Inventory::GetCurrentItem() {
    static Item none;
    if (!ValidSlot(current_slot)) return none = Item();
    return items[static_cast<std::size_t>(current_slot)];
}

}  // namespace game
