/*
 * Builds the slot template and fills its copies with items. RegisterCreativeSlotTemplate ties the
 * builder to a path, CreativeMenu instantiates that path once per item, and ShowItem then sets the
 * picture or the name. Slots whose items use the same icon image share one sprite through a cache.
 */
#include "game/items/creative_slot.h"

#include <map>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/items/item.h"

namespace game {
namespace {

// One sprite per icon image, so that entries of the same name share it.
std::shared_ptr<const engine::ui::Sprite> SpriteOf(const Item& item) {
    // Weak pointers keep the cache from owning sprites: one lives while some slot uses it, and an
    // expired entry is made anew on the next request.
    static std::map<const engine::Image*, std::weak_ptr<const engine::ui::Sprite>> cache;
    if (!item.item_icon) return nullptr;
    auto& entry = cache[item.item_icon.get()];
    if (auto shared = entry.lock()) return shared;
    std::shared_ptr<const engine::ui::Sprite> sprite = engine::ui::Sprite::Create(item.item_icon, item.item_name);
    entry = sprite;
    return sprite;
}

// Builds the root with its button, then a label and an icon inset within it: at a size of 84 they
// measure 78 and 72.
engine::GameObject* BuildCreativeSlot(engine::Engine& e) {
    namespace ui = engine::ui;
    engine::GameObject& root = *ui::CreateUiObject(e, "CreativeSlot");
    root.GetComponent<ui::RectTransform>()->SetSizeDelta({CreativeSlot::kSize, CreativeSlot::kSize});
    auto* background = root.AddComponent<ui::Image>();
    background->SetColor({0.16f, 0.18f, 0.22f, 0.95f});
    auto* button = root.AddComponent<ui::Button>();
    button->targetGraphic = engine::Ref<ui::Graphic>(background);

    ui::Text* label = ui::CreateText(root.transform(), "", 11, {CreativeSlot::kSize - 6, CreativeSlot::kSize - 6}, "Label");
    label->SetColor({0.9f, 0.9f, 0.9f, 1});
    // Label and icon ignore raycasts so that clicks land on the root's background, which belongs
    // to the button.
    label->SetRaycastTarget(false);
    ui::Image* icon = ui::CreateImage(root.transform(), math::Color::White(), {CreativeSlot::kSize - 12, CreativeSlot::kSize - 12}, "Icon");
    icon->SetPreserveAspect(true);
    icon->SetRaycastTarget(false);

    auto* slot = root.AddComponent<CreativeSlot>();
    slot->button = engine::Ref<ui::Button>(button);
    slot->item_image = engine::Ref<ui::Image>(icon);
    slot->label = engine::Ref<ui::Text>(label);
    return &root;
}

}  // namespace

// Icon and label are switched in opposite directions on the same test, so a reused slot shows one
// of them and not both.
void CreativeSlot::ShowItem(const Item& item) {
    std::shared_ptr<const engine::ui::Sprite> sprite = SpriteOf(item);
    if (engine::ui::Image* image = item_image.Get()) {
        image->SetSprite(sprite);
        image->gameObject().SetActive(sprite != nullptr);
    }
    if (engine::ui::Text* text = label.Get()) {
        text->SetText(item.item_name);
        text->gameObject().SetActive(sprite == nullptr);
    }
}

// Must run before a tab is filled, because GenerateButtons finds the slot by this path.
void RegisterCreativeSlotTemplate(engine::Engine& engine) {
    engine.resources().RegisterTemplate(CreativeSlot::kTemplatePath, BuildCreativeSlot);
}

}  // namespace game
