// CreativeSlot: one button of the creative menu (the template "Other/CreativeSlot"): a square
// button with the item's icon, or its name while it has no icon.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Engine;
}
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace game {

class Item;

class CreativeSlot final : public engine::Component {
public:
    static constexpr const char* kTemplatePath = "Other/CreativeSlot";
    static constexpr float kSize = 84;

    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::ui::Image> item_image;
    engine::Ref<engine::ui::Text> label;  // the item's name, shown when it has no icon

    // Shows `item`'s icon (shared with every slot of that name), or its name without one.
    void ShowItem(const Item& item);
};

// Registers "Other/CreativeSlot".
void RegisterCreativeSlotTemplate(engine::Engine& engine);

}  // namespace game
