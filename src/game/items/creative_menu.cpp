/*
 * Opens the creative menu, switches its tabs and turns catalogue ids into clickable slots. Opening
 * the menu or choosing a tab leads to StartGenerate, whose routine looks up each id, instantiates
 * a slot and hooks its button to ClickItem. The `generate_finish` flag of a category is shared by
 * these paths and keeps a filled tab from being filled again. ClickItem then hands the chosen item
 * to the hotbar parts or to the Inventory on the same object.
 */
#include "game/items/creative_menu.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "game/items/build_mode.h"
#include "game/items/creative_slot.h"
#include "game/items/find_object.h"
#include "game/items/inventory.h"
#include "game/items/item_database.h"
#include "kelmo/ads/ads_manager.h"

namespace game {
namespace {

// Accepts null and skips SetActive when the object is already in the wanted state.
void Show(engine::GameObject* object, bool visible) {
    if (object && object->activeSelf() != visible) object->SetActive(visible);
}

}  // namespace

bool CreativeMenu::OpenIn(engine::Engine& engine) {
    // Entered before Inventory::Instance is read, so that the lookup runs within `engine`'s scope.
    engine::Engine::Scope scope(engine);
    const Inventory* inv = Inventory::Instance.Get();
    const CreativeMenu* self = inv ? inv->GetComponent<CreativeMenu>() : nullptr;
    return self && self->IsOpen();
}

void CreativeMenu::Created() {
    // The hotbar may be added after the menu: look again when it is used (ClickItem).
    inventory = engine::Ref<Inventory>(GetComponent<Inventory>());
    item_database = engine::Ref<ItemDatabase>(GetComponent<ItemDatabase>());
}

void CreativeMenu::OpenOrCloseMenu() {
    if (!menu) return;
    if (menu->activeSelf()) {
        menu->SetActive(false);
        return;
    }
    Kelmo::Ads::AdsManager::HideSmallBanner();
    menu->SetActive(true);
    const bool gravity_gun = BuildMode::IsGravityGunMode();
    ShowModePages(gravity_gun);
    if (!gravity_gun) {
        // Online in blocks mode the player's first tab choice makes the buttons.
        if (BuildMode::IsOffline() && ValidCategory(0) && !categories[0].generate_finish) StartGenerate(0);
        return;
    }
    // Once the objects tab has been started, reopening leaves the last chosen tab in place.
    if (ValidCategory(kObjectsCategory) && !categories[kObjectsCategory].generate_finish) {
        StartGenerate(kObjectsCategory);
        ActiveCategory(kObjectsCategory);
    }
}

void CreativeMenu::ShowModePages(bool gravity_gun) {
    if (!gravity_gun) return;
    Show(block_page.Get(), false);
    Show(object_page.Get(), true);
    Show(page_buttons.Get(), false);
}

// The root's name picks the side panel: "Objects Home" contains "Object" and "Blocks Decor"
// contains "Blocks", while "Weapons" and "Other" match nothing, so all three panels are hidden.
void CreativeMenu::ActiveCategory(int num) {
    if (!ValidCategory(num)) return;
    for (int i = 0; i < static_cast<int>(categories.size()); ++i)
        Show(categories[static_cast<std::size_t>(i)].root.Get(), i == num);
    const Category& category = categories[static_cast<std::size_t>(num)];
    if (!category.generate_finish) StartGenerate(num);
    const engine::GameObject* root = category.root.Get();
    const std::string name = root ? root->name() : std::string();
    engine::GameObject* panel = menu.Get();
    Show(FindObject::Find(panel, "Objects Side Panel"), name.find("Object") != std::string::npos);
    Show(FindObject::Find(panel, "Vehicles Side Panel"), name.find("Vehicles") != std::string::npos);
    Show(FindObject::Find(panel, "Blocks Side Panel"), name.find("Blocks") != std::string::npos);
}

void CreativeMenu::StartGenerate(int category) { StartRoutine(GenerateButtons(category)); }

engine::Routine CreativeMenu::GenerateButtons(int category) {
    if (!ValidCategory(category)) co_return;
    // Set before the first wait, because the tab can be chosen again while the routine is still
    // filling it.
    categories[static_cast<std::size_t>(category)].generate_finish = true;
    // A copy, since a reference into `categories` would dangle if the vector were reallocated
    // during a wait.
    const Category c = categories[static_cast<std::size_t>(category)];
    Show(c.busy_icon.Get(), true);
    const bool gravity_gun = category == kWeaponsCategory && BuildMode::IsGravityGunMode();
    for (int id = c.start_id; id < c.end_id; ++id) {
        // For "Other", 200 to 802 without 300 to 709 leaves ids 200-299 and 709-801. Equal skip
        // bounds, as in 0 and 0, skip nothing.
        if (id >= c.skip_start && id < c.skip_end) continue;
        // The gravity gun ends the weapons in blocks mode.
        if (category == kWeaponsCategory && id == kGravityGunId && !gravity_gun) break;
        const Item* item = GetItem(id);
        if (!item) continue;  // a gap between id runs: no button, no wait
        // Fetched again for each button, as the container can disappear between two waits.
        engine::GameObject* parent = c.content ? c.content.Get() : c.root.Get();
        if (!parent) break;  // the tab went away with its scene
        engine::GameObject* copy = engine().Instantiate(CreativeSlot::kTemplatePath, &parent->transform());
        if (CreativeSlot* slot = copy ? copy->GetComponent<CreativeSlot>() : nullptr) {
            slot->ShowItem(*item);
            if (engine::ui::Button* button = slot->button.Get()) AddListener(*button, *item);
        } else {
            engine::Log::Error(std::string("CreativeMenu: no template \"") + CreativeSlot::kTemplatePath + "\"");
            // Leaves the loop rather than the routine, so the busy mark is still hidden below.
            break;
        }
        // Spreads the work over time: 77 buttons at 0.02 seconds take at least about 1.5 seconds.
        co_await engine::WaitSeconds(kSlotInterval);
    }
    Show(c.busy_icon.Get(), false);
}

// Falls back to a component lookup when the stored reference is empty; being const, it does not
// store what it finds.
const Item* CreativeMenu::GetItem(int id) const {
    const ItemDatabase* db = item_database.Get();
    if (!db) db = GetComponent<ItemDatabase>();
    return db ? db->FindItem(id) : nullptr;
}

void CreativeMenu::AddListener(engine::ui::Button& button, const Item& item) {
    // The lambda holds its own copy of the item, so it does not depend on the caller's reference,
    // and a Ref to the menu that is checked at each click.
    button.onClick.AddListener([ref = engine::Ref<CreativeMenu>(this), item] {
        if (CreativeMenu* self = ref.Get()) {
            engine::Engine::Scope scope(self->engine());
            self->ClickItem(item);
        }
    });
}

// Vehicles and objects return before the inventory is needed, so they work without one. Food is
// added by id, one per click; other types replace what the current slot holds.
void CreativeMenu::ClickItem(const Item& item) {
    const HotbarParts parts = CurrentHotbarParts();
    switch (item.item_type) {
    case Item::ItemType::Vehicle:
        if (parts.vehicles)
            parts.vehicles->SpawnVehicle(item.item_name);
        else
            engine::Log::Info("CreativeMenu: no vehicle manager for '" + item.item_name + "'");
        return;
    case Item::ItemType::Object:
        if (parts.spawn_object) parts.spawn_object(item.item_name);
        return;
    default:
        break;
    }
    if (!inventory) inventory = engine::Ref<Inventory>(GetComponent<Inventory>());
    Inventory* inv = inventory.Get();
    if (!inv) return;
    if (item.item_type == Item::ItemType::Food)
        inv->AddItemAmount(item.item_id, 1);
    else
        inv->SetItem(inv->current_slot, item);
}

}  // namespace game
