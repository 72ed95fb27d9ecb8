/*
 * Adds the starting items once, when the component first becomes active, so the process-wide
 * switch must be set before that.
 */
#include "game/building/starter_hotbar.h"

#include "game/items/inventory.h"

namespace game {
namespace {
bool g_enabled = false;
}  // namespace

void EnableStarterHotbar(bool enabled) { g_enabled = enabled; }

void StarterHotbar::FirstActive() {
    Inventory* inv = Inventory::Instance.Get();
    if (!g_enabled || !inv || inv->creative_menu) return;
    for (int id : item_ids) inv->AddItem(id);
    // Runs after the adds, which may have filled the current slot.
    inv->UseCurrentSlot();
}

}  // namespace game
