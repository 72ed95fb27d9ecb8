// CreativeMenu: the in-game catalogue browser on the player canvas, beside Inventory and
// ItemDatabase. The hotbar's creative-menu entry (id 0) opens and closes it. Each category is a
// tab showing a range of catalogue ids; its buttons are made lazily, one every 0.02 seconds, the
// first time the tab is shown. A button spawns a vehicle or object in front of the player, adds
// food to the hotbar, or puts the item into the selected hotbar slot; the menu stays open.
//
// In the gravity-gun mode (BuildMode) the menu opens on the objects and offers the gravity gun.
#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "game/items/hotbar_parts.h"
#include "game/items/item.h"

namespace engine {
class Engine;
}
namespace engine::ui {
class Button;
}

namespace game {

class Inventory;
class ItemDatabase;

class CreativeMenu final : public ICreativeMenu {
public:
    static constexpr bool kDisallowMultiple = true;
    static constexpr float kSlotInterval = 0.02f;  // seconds between two buttons of a filling tab
    static constexpr int kGravityGunId = 108;
    static constexpr int kWeaponsCategory = 1;
    static constexpr int kObjectsCategory = 5;

    // One tab. Its root's object name tells the side panel: "Object", "Vehicles" or "Blocks".
    struct Category {
        bool generate_finish = false;           // its buttons are made or being made
        engine::Ref<engine::GameObject> root;    // the container of its buttons, shown with the tab
        engine::Ref<engine::GameObject> content; // where inside root the buttons go (root when empty)
        int start_id = 0;                       // first catalogue id
        int end_id = 0;                         // one past the last
        // Ids of another tab inside the range ("Other" spans the vehicles): [skip_start, skip_end).
        int skip_start = 0, skip_end = 0;
        engine::Ref<engine::GameObject> busy_icon;  // shown on the tab while its buttons are made
    };

    // ---- template data ----
    engine::Ref<engine::GameObject> menu;  // the panel "CreativeMenu"
    std::vector<Category> categories;
    engine::Ref<Inventory> inventory;
    engine::Ref<ItemDatabase> item_database;
    // The two tab pages and the header's page buttons; the gravity-gun mode shows only the
    // object page and hides the page buttons.
    engine::Ref<engine::GameObject> block_page;
    engine::Ref<engine::GameObject> object_page;
    engine::Ref<engine::GameObject> page_buttons;

    void OpenOrCloseMenu() override;
    bool IsOpen() const { return menu && menu->activeSelf(); }
    // Whether `engine`'s play scene shows its creative menu (the desktop frees the pointer then).
    static bool OpenIn(engine::Engine& engine);
    // Shows category `num` (the tab buttons), making its buttons the first time.
    void ActiveCategory(int num);
    // The routine that makes a category's buttons (started by the two calls above).
    engine::Routine GenerateButtons(int category);
    // What a button does, by the item's type.
    void ClickItem(const Item& item);
    // The first catalogue entry with `id`, or nullptr.
    const Item* GetItem(int id) const;
    // Makes `button` call ClickItem(item).
    void AddListener(engine::ui::Button& button, const Item& item);

protected:
    void Created() override;

private:
    void StartGenerate(int category);
    bool ValidCategory(int num) const { return num >= 0 && num < static_cast<int>(categories.size()); }
    void ShowModePages(bool gravity_gun);
};

}  // namespace game
