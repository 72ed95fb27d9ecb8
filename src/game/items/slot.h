// Slot: the widget of one hotbar slot. Its first child is the item's icon, then the count text
// ("Amount", else the second child), with an optional dark plate behind the count
// ("AmountPlate") that keeps the icon's own lettering from showing through it; a pointer going
// down on it uses the slot's item.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/event_handlers.h"

namespace engine {
class GameObject;
struct Image;
}  // namespace engine
namespace engine::ui {
class Image;
class Text;
struct Sprite;
}  // namespace engine::ui

namespace game {

class Inventory;

class Slot final : public engine::Component, public engine::ui::IPointerDownHandler {
public:
    static constexpr bool kDisallowMultiple = true;

    int slot_number = 0;
    engine::Ref<engine::ui::Image> item_image;
    engine::Ref<engine::ui::Text> amount_text;
    engine::Ref<engine::GameObject> amount_plate;  // shown with the count; may be empty
    engine::Ref<Inventory> inventory;

    // Shows the slot's item: nothing for an empty slot; the icon, and the count of a consumable
    // or "in clip/spare" of a gun.
    void UpdateSlot();

    void OnPointerDown(engine::ui::PointerEventData& e) override;

protected:
    void Created() override;

private:
    void ShowAmount(bool shown);
    std::shared_ptr<const engine::Image> shown_icon_;
};

}  // namespace game
