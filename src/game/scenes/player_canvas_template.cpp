#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/items/creative_menu_panel.h"
#include "game/items/creative_slot.h"
#include "game/items/inventory.h"
#include "game/items/item_database.h"
#include "game/items/slot.h"
#include "game/play_scene/game_manager.h"
#include "game/scenes/player_templates.h"

namespace game {
namespace {

using math::Color;
using math::Vec2;
namespace ui = engine::ui;

constexpr float kSlotSize = 84, kSlotGap = 6, kHotbarPadding = 8, kIconSize = 62;
constexpr float kHotbarFoot = 14;  // the hotbar's gap above the screen's foot

// Dereferences without a check, so it is only for objects that have a RectTransform.
ui::RectTransform& Rt(engine::GameObject& go) { return *go.GetComponent<ui::RectTransform>(); }
ui::RectTransform& Rt(engine::Component& c) { return Rt(c.gameObject()); }

// A frame with a transparent middle, nine-sliced so that it keeps its width at any size.
std::shared_ptr<const ui::Sprite> FrameSprite(int border) {
    constexpr int kSize = 16;
    auto image = std::make_shared<engine::Image>("SlotFrame", kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // A pixel belongs to the frame if it lies within border pixels of any side. The frame
            // is white so that the colour of the Image using it tints it.
            const bool edge = x < border || y < border || x >= kSize - border || y >= kSize - border;
            image->SetPixel(x, y, edge ? math::Color32{255, 255, 255, 255} : math::Color32{0, 0, 0, 0});
        }
    // Point filtering keeps the edge sharp; blending would smear the frame into the transparent
    // middle when it is enlarged.
    image->filter = engine::TextureFilter::Point;
    // The slice takes one transparent pixel beyond the frame, so the stretched centre holds no
    // frame pixels: border 3 gives slices of 4 and a clear middle of 8 out of 16.
    const float b = static_cast<float>(border) + 1;
    return ui::Sprite::Create(image, "SlotFrame", {b, b, b, b});
}

Slot* BuildSlot(engine::Transform& hotbar, int index, const std::shared_ptr<const ui::Sprite>& frame) {
    ui::Image* background = ui::CreateImage(hotbar, {0.08f, 0.09f, 0.11f, 0.62f}, {kSlotSize, kSlotSize},
                                            "Slot" + std::to_string(index));
    engine::GameObject& go = background->gameObject();
    ui::RectTransform& rt = Rt(go);
    rt.SetAnchors({0, 0.5f}, {0, 0.5f});
    rt.SetAnchoredPosition({kHotbarPadding + kSlotSize / 2 + static_cast<float>(index) * (kSlotSize + kSlotGap), 0});

    // First child: the icon, which Slot reads by its place; then the plate and the count over it.
    ui::Image* icon = ui::CreateImage(go.transform(), Color::White(), {kIconSize, kIconSize}, "Icon");
    icon->SetPreserveAspect(true);
    icon->SetRaycastTarget(false);
    icon->gameObject().SetActive(false);
    // Icons carry their weapon's name in a corner; the count reads over a dark plate instead.
    ui::Image* plate = ui::CreateImage(go.transform(), {0.04f, 0.05f, 0.06f, 0.92f}, {kSlotSize - 8, 24}, "AmountPlate");
    plate->SetRaycastTarget(false);
    Rt(*plate).SetAnchoredPosition({0, -kSlotSize / 2 + 16});
    plate->gameObject().SetActive(false);
    ui::Text* amount = ui::CreateText(go.transform(), "", 19, {kSlotSize - 8, 26}, "Amount");
    amount->SetAlignment(ui::TextAnchor::LowerRight);
    amount->SetFontStyle(ui::FontStyle::Bold);
    amount->SetColor(Color::White());
    amount->SetRaycastTarget(false);
    Rt(*amount).SetAnchoredPosition({0, -kSlotSize / 2 + 17});
    amount->gameObject().SetActive(false);

    // The keyboard key of the slot, small in the corner, and a thin rim.
    ui::Text* key = ui::CreateText(go.transform(), std::to_string(index + 1), 13, {kSlotSize - 10, 18}, "Key");
    key->SetColor({1, 1, 1, 0.55f});
    key->SetRaycastTarget(false);
    Rt(*key).SetAnchoredPosition({0, kSlotSize / 2 - 12});
    ui::Image* rim = ui::CreateImage(go.transform(), {1, 1, 1, 0.18f}, {kSlotSize, kSlotSize}, "Rim");
    rim->SetSprite(frame);
    rim->SetType(ui::Image::Type::Sliced);
    rim->SetRaycastTarget(false);

    return go.AddComponent<Slot>();
}

engine::GameObject* BuildPlayerCanvas(engine::Engine& e) {
    // Not ui::CreateCanvas: an event system made inside a template would lie outside the copy
    // and never wake. The scene brings its own.
    engine::GameObject& root = *ui::CreateUiObject(e, "PlayerCanvas");
    root.AddComponent<ui::Canvas>()->SetSortingOrder(10);
    auto* scaler = root.AddComponent<ui::CanvasScaler>();
    scaler->uiScaleMode = ui::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = 0.5f;
    // Corner controls keep the whole reference area's room between them at any aspect, so that
    // in portrait the hotbar does not run into Jump nor the stick into the hearts.
    scaler->screenMatchMode = ui::CanvasScaler::ScreenMatchMode::Expand;
    root.AddComponent<ui::GraphicRaycaster>();
    engine::Transform& t = root.transform();

    // The hotbar along the bottom edge.
    const float width = 2 * kHotbarPadding + kHotbarSlots * kSlotSize + (kHotbarSlots - 1) * kSlotGap;
    ui::Image* hotbar = ui::CreateImage(t, {0, 0, 0, 0.35f}, {width, kSlotSize + 2 * kHotbarPadding}, "Hotbar");
    ui::RectTransform& hrt = Rt(*hotbar);
    hrt.SetAnchors({0.5f, 0}, {0.5f, 0});
    hrt.SetPivot({0.5f, 0});
    hrt.SetAnchoredPosition({0, kHotbarFoot});

    auto thin_frame = FrameSprite(1);
    std::vector<engine::Ref<Slot>> slots;
    for (int i = 0; i < kHotbarSlots; ++i) slots.emplace_back(BuildSlot(hotbar->transform(), i, thin_frame));

    // The selected-slot frame, drawn over the slots, starting on slot 0.
    ui::Image* outline = ui::CreateImage(hotbar->transform(), {1.0f, 0.86f, 0.3f, 1}, {kSlotSize + 10, kSlotSize + 10},
                                         "CurrentSlotOutline");
    outline->SetSprite(FrameSprite(3));
    outline->SetType(ui::Image::Type::Sliced);
    outline->SetRaycastTarget(false);
    Rt(*outline).SetAnchors({0, 0.5f}, {0, 0.5f});
    Rt(*outline).SetAnchoredPosition({kHotbarPadding + kSlotSize / 2, 0});

    // The block-shape buttons, shown above the selected block slot: the inventory puts the pivot
    // on the slot's centre, so the pivot lies below the panel by enough to clear the hotbar and
    // the hearts over it (their top is kHeartsTop above the screen's foot).
    constexpr float kBlockPanelWidth = 2 * 8 + 4 * 64 + 3 * 6, kBlockPanelHeight = 2 * 8 + 2 * 40 + 6;
    constexpr float kHeartsTop = 152, kClearance = 6;
    constexpr float kSlotCentre = kHotbarFoot + kHotbarPadding + kSlotSize / 2;
    ui::Image* block_panel = ui::CreateImage(t, {0.08f, 0.09f, 0.11f, 0.75f}, {kBlockPanelWidth, kBlockPanelHeight}, "BlockPanel");
    Rt(*block_panel).SetPivot({0.5f, -(kHeartsTop + kClearance - kSlotCentre) / kBlockPanelHeight});
    for (int i = 0; i < 8; ++i) {
        ui::Button* b = ui::CreateButton(block_panel->transform(), std::string(BlockTypeName(static_cast<BlockType>(i))),
                                         {64, 40}, std::string("Shape") + std::string(BlockTypeName(static_cast<BlockType>(i))));
        Rt(*b).SetAnchoredPosition({-105 + static_cast<float>(i % 4) * 70, 23 - static_cast<float>(i / 4) * 46});
        b->onClick.AddListener([&e, type = static_cast<BlockType>(i)] {
            engine::Engine::Scope scope(e);
            if (Inventory* inv = Inventory::Instance.Get()) inv->SetBuildType(type);
        });
    }
    block_panel->gameObject().SetActive(false);

    // The creative menu's panel; the menu sits on the canvas before the hotbar, which finds it.
    ui::Image* menu = ui::CreateImage(t, {0.06f, 0.07f, 0.09f, 0.92f}, {900, 470}, "CreativeMenu");
    Rt(*menu).SetAnchoredPosition({0, 40});
    menu->gameObject().SetActive(false);

    root.AddComponent<ItemDatabase>();
    BuildCreativeMenuPanel(e, root, menu->gameObject());
    auto* inventory = root.AddComponent<Inventory>();
    inventory->slots = std::move(slots);
    inventory->current_slot_outline = engine::Ref<engine::GameObject>(&outline->gameObject());
    inventory->block_panel = engine::Ref<engine::GameObject>(&block_panel->gameObject());
    return &root;
}

}  // namespace

void RegisterPlayerCanvasTemplate(engine::Engine& engine) {
    engine.resources().RegisterTemplate(GameManager::kPlayerCanvasPath, BuildPlayerCanvas);
    RegisterCreativeSlotTemplate(engine);
}

}  // namespace game
