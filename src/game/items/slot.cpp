/*
 * Draws one hotbar slot from the Inventory above it and passes presses back to it. Created finds
 * the child widgets and the Inventory; UpdateSlot then reads the item at slot_number, the index
 * that Inventory assigns when it is created. Missing widgets are skipped.
 */
#include "game/items/slot.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/items/inventory.h"

namespace game {

void Slot::Created() {
    engine::Transform& t = transform();
    if (engine::Transform* icon = t.GetChild(0)) item_image = engine::Ref<engine::ui::Image>(icon->gameObject().GetComponent<engine::ui::Image>());
    engine::Transform* count = t.Find("Amount");
    if (!count) count = t.GetChild(1);
    if (count) amount_text = engine::Ref<engine::ui::Text>(count->gameObject().GetComponent<engine::ui::Text>());
    if (engine::Transform* plate = t.Find("AmountPlate")) amount_plate = engine::Ref<engine::GameObject>(&plate->gameObject());
    inventory = engine::Ref<Inventory>(gameObject().GetComponentInParent<Inventory>(true));
}

void Slot::UpdateSlot() {
    Inventory* inv = inventory.Get();
    if (!inv || slot_number < 0 || slot_number >= static_cast<int>(inv->items.size())) return;
    const Item& item = inv->items[static_cast<std::size_t>(slot_number)];
    engine::ui::Image* image = item_image.Get();
    engine::ui::Text* text = amount_text.Get();
    // Returns with shown_icon_ and the sprite kept, so the same icon coming back needs no new
    // sprite.
    if (!item.HasName()) {
        if (image) image->gameObject().SetActive(false);
        ShowAmount(false);
        return;
    }
    if (image) {
        // Creates a sprite only when the icon differs or none is set, so a changed count rewrites
        // just the text.
        if (shown_icon_ != item.item_icon || !image->sprite()) {
            shown_icon_ = item.item_icon;
            image->SetSprite(engine::ui::Sprite::Create(item.item_icon, item.item_name));
        }
        image->gameObject().SetActive(image->sprite() != nullptr);  // no icon: no white box either
    }
    if (!text) return;
    // A consumable's amount takes precedence over ammunition. A gun with 7 rounds loaded and 21
    // spare shows "7/21".
    if (item.item_consumable) {
        text->SetText(std::to_string(item.item_amount));
        ShowAmount(true);
    } else if (item.gunshot) {
        text->SetText(std::to_string(item.ammo_in_clip) + "/" + std::to_string(item.has_ammo));
        ShowAmount(true);
    } else {
        ShowAmount(false);
    }
}

// Switches text and plate together, so no plate stays behind without its count.
void Slot::ShowAmount(bool shown) {
    if (engine::ui::Text* text = amount_text.Get()) text->gameObject().SetActive(shown);
    if (engine::GameObject* plate = amount_plate.Get()) plate->SetActive(shown);
}

void Slot::OnPointerDown(engine::ui::PointerEventData&) {
    if (Inventory* inv = inventory.Get()) inv->UseItem(slot_number);
}

}  // namespace game
