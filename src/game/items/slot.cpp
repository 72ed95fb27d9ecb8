/*
 * Shows one hotbar slot from the inventory's item list and passes presses on it back to the
 * inventory. Created looks up the icon, the count text and the inventory once; UpdateSlot then
 * brings the widgets in line with items[slot_number] whenever it is called. Any of the three
 * references may be empty, so they are tested before use.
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
    // The children are found by position, so their order in the slot matters; a missing child
    // leaves its reference empty.
    if (engine::Transform* icon = t.GetChild(0)) item_image = engine::Ref<engine::ui::Image>(icon->gameObject().GetComponent<engine::ui::Image>());
    if (engine::Transform* count = t.GetChild(1)) amount_text = engine::Ref<engine::ui::Text>(count->gameObject().GetComponent<engine::ui::Text>());
    inventory = engine::Ref<Inventory>(gameObject().GetComponentInParent<Inventory>(true));
}

void Slot::UpdateSlot() {
    Inventory* inv = inventory.Get();
    // A slot number outside the item list leaves the widgets as they were.
    if (!inv || slot_number < 0 || slot_number >= static_cast<int>(inv->items.size())) return;
    const Item& item = inv->items[static_cast<std::size_t>(slot_number)];
    engine::ui::Image* image = item_image.Get();
    engine::ui::Text* text = amount_text.Get();
    if (!item.HasName()) {
        if (image) image->gameObject().SetActive(false);
        if (text) text->gameObject().SetActive(false);
        return;
    }
    if (image) {
        // A sprite is made only when the icon differs from the last one shown or the image has
        // none, so a change of count alone reuses the old sprite.
        if (shown_icon_ != item.item_icon || !image->sprite()) {
            shown_icon_ = item.item_icon;
            image->SetSprite(engine::ui::Sprite::Create(item.item_icon, item.item_name));
        }
        image->gameObject().SetActive(image->sprite() != nullptr);  // no icon: no white box either
    }
    if (!text) return;
    // Consumable is tested first, so an item that is also a gun shows its amount.
    if (item.item_consumable) {
        text->SetText(std::to_string(item.item_amount));
        text->gameObject().SetActive(true);
    } else if (item.gunshot) {
        text->SetText(std::to_string(item.ammo_in_clip) + "/" + std::to_string(item.has_ammo));
        text->gameObject().SetActive(true);
    } else {
        text->gameObject().SetActive(false);
    }
}

void Slot::OnPointerDown(engine::ui::PointerEventData&) {
    if (Inventory* inv = inventory.Get()) inv->UseItem(slot_number);
}

}  // namespace game
