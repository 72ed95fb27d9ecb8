#include "game/items/creative_menu_panel.h"

#include <cctype>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/items/build_type_button.h"
#include "game/items/button_group.h"
#include "game/items/category_change.h"
#include "game/items/creative_categories.h"
#include "game/items/creative_menu.h"
#include "game/items/creative_slot.h"
#include "game/items/rotate_icon.h"
#include "game/items/vehicle_limit_text.h"
#include "kelmo/localization/language_text_key.h"

namespace game {
namespace {

namespace ui = engine::ui;
using math::Color;

constexpr float kWidth = 900, kHeight = 470, kHeaderHeight = 36, kTabHeight = 34, kSideWidth = 190, kPad = 8;
constexpr Color kTabColor{0.22f, 0.24f, 0.29f, 1}, kHeaderColor{0.11f, 0.12f, 0.15f, 1};

ui::RectTransform& Rt(engine::Component& c) { return *c.gameObject().GetComponent<ui::RectTransform>(); }
ui::RectTransform& Rt(engine::GameObject& go) { return *go.GetComponent<ui::RectTransform>(); }

// Places a rectangle of `size` with its top-left corner at `top_left` from the parent's top left.
void PlaceTopLeft(ui::RectTransform& rt, math::Vec2 top_left, math::Vec2 size) {
    rt.SetAnchors({0, 1}, {0, 1});
    rt.SetPivot({0, 1});
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition({top_left.x, -top_left.y});
}

ui::Button* Button(engine::Transform& parent, const std::string& label, math::Vec2 size, const std::string& name) {
    ui::Button* b = ui::CreateButton(parent, label, size, name);
    if (auto* image = b->image()) image->SetColor(kTabColor);
    if (auto* text = b->gameObject().GetComponentInChildren<ui::Text>(true)) {
        text->SetColor({0.92f, 0.93f, 0.95f, 1});
        text->SetFontSize(15);
    }
    return b;
}

// A tab's label in the player's language ("hud_category_" + the English label in lower case),
// shrunk rather than cut where the language's word is longer than the tab.
void LocalizedTab(ui::Button& tab, std::string label) {
    auto* text = tab.gameObject().GetComponentInChildren<ui::Text>(true);
    if (!text) return;
    for (char& c : label) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // One line: a word broken over two reads worse than a smaller one.
    text->SetHorizontalOverflow(ui::HorizontalWrapMode::Overflow);
    text->SetResizeTextMinSize(9);
    text->SetResizeTextMaxSize(15);
    text->SetResizeTextForBestFit(true);
    Kelmo::Localization::FollowTextKey(*text, "hud_category_" + label);
}

// A row of buttons laid out left to right.
engine::GameObject& Row(engine::Transform& parent, const std::string& name, math::Vec2 top_left, math::Vec2 size) {
    engine::GameObject& row = *ui::CreateUiObject(parent.gameObject().engine(), name, &parent);
    PlaceTopLeft(Rt(row), top_left, size);
    auto* layout = row.AddComponent<ui::HorizontalLayoutGroup>();
    layout->spacing = 4;
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;
    layout->childAlignment = ui::TextAnchor::MiddleLeft;
    return row;
}

// The spinning mark at a tab's right end, hidden until the tab fills.
engine::GameObject* BusyMark(ui::Button& tab) {
    ui::Image* mark = ui::CreateImage(tab.transform(), {1.0f, 0.86f, 0.3f, 1}, {10, 10}, "Busy");
    mark->SetRaycastTarget(false);
    Rt(*mark).SetAnchors({1, 0.5f}, {1, 0.5f});
    Rt(*mark).SetAnchoredPosition({-9, 0});
    mark->gameObject().AddComponent<RotateIcon>();
    mark->gameObject().SetActive(false);
    return &mark->gameObject();
}

// The shape's grey picture at a shape button's left, its name beside it. A picture that cannot
// be loaded leaves the name alone on the button.
void ShapePicture(ui::Button& button, const std::string& shape) {
    engine::Engine& e = button.gameObject().engine();
    auto picture = e.resources().Load<engine::Image>("Icons/Shapes/" + shape);
    if (!picture) return;
    // The picture from 2 to 32 px, the name centred in what is left: "x4x1x2x" at 11 px takes
    // 48 of the 50.
    ui::Image* icon = ui::CreateImage(button.transform(), math::Color::White(), {30, 30}, "ShapeIcon");
    icon->SetSprite(engine::ui::Sprite::Create(picture, shape));
    icon->SetPreserveAspect(true);
    icon->SetRaycastTarget(false);
    Rt(*icon).SetAnchors({0, 0.5f}, {0, 0.5f});
    Rt(*icon).SetAnchoredPosition({17, 0});
    if (auto* text = button.gameObject().GetComponentInChildren<ui::Text>(true)) {
        text->SetFontSize(11);
        Rt(*text).SetOffsetMin({33, 0});
        Rt(*text).SetOffsetMax({-1, 0});
    }
}

// A side panel's hint; with a key it follows the player's language.
ui::Text* Hint(engine::Transform& parent, const std::string& text, const std::string& key = {}) {
    ui::Text* t = ui::CreateText(parent, text, 15, {kSideWidth - 2 * kPad, 200}, "Hint");
    t->SetColor({0.85f, 0.87f, 0.9f, 1});
    t->SetAlignment(ui::TextAnchor::UpperLeft);
    PlaceTopLeft(Rt(*t), {kPad, kPad}, {kSideWidth - 2 * kPad, 200});
    if (!key.empty()) Kelmo::Localization::FollowTextKey(*t, key);
    return t;
}

engine::GameObject& SidePanel(engine::Transform& menu, const std::string& name) {
    ui::Image* side = ui::CreateImage(menu, {0.1f, 0.11f, 0.14f, 0.9f}, {kSideWidth, 0}, name);
    const float top = kHeaderHeight + kTabHeight + 2 * kPad;
    PlaceTopLeft(Rt(*side), {kWidth - kSideWidth - kPad, top}, {kSideWidth, kHeight - top - kPad});
    side->gameObject().SetActive(false);
    return side->gameObject();
}

}  // namespace

CreativeMenu* BuildCreativeMenuPanel(engine::Engine& e, engine::GameObject& canvas, engine::GameObject& panel) {
    engine::Transform& m = panel.transform();
    Rt(panel).SetSizeDelta({kWidth, kHeight});
    auto* menu = canvas.AddComponent<CreativeMenu>();
    menu->menu = engine::Ref<engine::GameObject>(&panel);

    // Header: the page buttons and the close button; it belongs to neither page.
    ui::Image* header = ui::CreateImage(m, kHeaderColor, {kWidth, kHeaderHeight}, "Header");
    PlaceTopLeft(Rt(*header), {0, 0}, {kWidth, kHeaderHeight});
    engine::GameObject& pages = Row(header->transform(), "PageButtons", {kPad, 3}, {400, kHeaderHeight - 6});
    ui::Button* to_blocks = Button(pages.transform(), "Blocks", {120, kHeaderHeight - 6}, "BlocksPage");
    ui::Button* to_objects = Button(pages.transform(), "Objects", {120, kHeaderHeight - 6}, "ObjectsPage");
    LocalizedTab(*to_blocks, "Blocks");
    LocalizedTab(*to_objects, "Objects");
    auto* page_group = pages.AddComponent<ButtonGroup>();
    page_group->with_text = true;
    ui::Button* close = Button(header->transform(), "X", {kHeaderHeight - 6, kHeaderHeight - 6}, "Close");
    Rt(*close).SetAnchors({1, 0.5f}, {1, 0.5f});
    Rt(*close).SetAnchoredPosition({-kHeaderHeight / 2, 0});
    close->onClick.AddListener([ref = engine::Ref<CreativeMenu>(menu)] {
        if (CreativeMenu* self = ref.Get()) {
            engine::Engine::Scope scope(self->engine());
            if (self->IsOpen()) self->OpenOrCloseMenu();
        }
    });

    // The two tab pages, one above the other in the same place.
    const math::Vec2 tabs_at{kPad, kHeaderHeight + kPad};
    const math::Vec2 tabs_size{kWidth - 2 * kPad, kTabHeight};
    engine::GameObject& block_page = Row(m, "BlockCategory", tabs_at, tabs_size);
    engine::GameObject& object_page = Row(m, "ObjectCategory", tabs_at, tabs_size);
    menu->block_page = engine::Ref<engine::GameObject>(&block_page);
    menu->object_page = engine::Ref<engine::GameObject>(&object_page);
    menu->page_buttons = engine::Ref<engine::GameObject>(&pages);

    auto* change = header->gameObject().AddComponent<CategoryChange>();
    change->category = {engine::Ref<engine::GameObject>(&block_page), engine::Ref<engine::GameObject>(&object_page)};
    // A page opens on its highlighted tab, so that the grid shown is the one its tab bar says.
    auto open_page = [&e, c = engine::Ref<CategoryChange>(change)](int num) {
        engine::Engine::Scope scope(e);
        if (!c) return;
        c->ChangeCategory(num);
        engine::GameObject* page = num < static_cast<int>(c->category.size()) ? c->category[static_cast<std::size_t>(num)].Get() : nullptr;
        auto* group = page ? page->GetComponent<ButtonGroup>() : nullptr;
        if (!group) return;
        const auto tabs = page->GetComponentsInChildren<ui::Button>();
        if (group->selected >= 0 && group->selected < static_cast<int>(tabs.size())) tabs[static_cast<std::size_t>(group->selected)]->Click();
    };
    to_blocks->onClick.AddListener([open_page] { open_page(0); });
    to_objects->onClick.AddListener([open_page] { open_page(1); });

    // One grid per category, and its tab on its page(s).
    const float grid_top = kHeaderHeight + kTabHeight + 2 * kPad;
    const math::Vec2 grid_size{kWidth - kSideWidth - 3 * kPad, kHeight - grid_top - kPad};
    const auto& rows = CreativeCategories();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CreativeCategoryRow& row = rows[i];
        ui::ScrollRect* scroll = ui::CreateScrollView(m, grid_size, 100, row.root_name);
        PlaceTopLeft(Rt(*scroll), {kPad, grid_top}, grid_size);
        if (auto* bg = scroll->GetComponent<ui::Image>()) bg->SetColor({0, 0, 0, 0.25f});
        ui::RectTransform* content = scroll->content.Get();
        auto* grid = content->gameObject().AddComponent<ui::GridLayoutGroup>();
        grid->cellSize = {CreativeSlot::kSize, CreativeSlot::kSize};
        grid->spacing = {6, 6};
        grid->padding = {6, 6, 6, 6};
        auto* fit = content->gameObject().AddComponent<ui::ContentSizeFitter>();
        fit->verticalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
        scroll->gameObject().SetActive(i == 0);

        CreativeMenu::Category category;
        category.root = engine::Ref<engine::GameObject>(&scroll->gameObject());
        category.content = engine::Ref<engine::GameObject>(&content->gameObject());
        category.start_id = row.start_id;
        category.end_id = row.end_id;
        category.skip_start = row.skip_start;
        category.skip_end = row.skip_end;

        const int num = static_cast<int>(i);
        for (engine::GameObject* page : {row.block_page ? &block_page : nullptr, row.object_page ? &object_page : nullptr}) {
            if (!page) continue;
            ui::Button* tab = Button(page->transform(), row.tab_label, {row.block_page ? 100.0f : 82.0f, kTabHeight}, row.root_name);
            LocalizedTab(*tab, row.tab_label);
            engine::GameObject* busy = BusyMark(*tab);
            // A tab on both pages spins on both: the second mark follows the first.
            if (!category.busy_icon) category.busy_icon = engine::Ref<engine::GameObject>(busy);
            tab->onClick.AddListener([&e, ref = engine::Ref<CreativeMenu>(menu), num] {
                engine::Engine::Scope scope(e);
                if (CreativeMenu* self = ref.Get()) self->ActiveCategory(num);
            });
        }
        menu->categories.push_back(category);
    }
    for (engine::GameObject* page : {&block_page, &object_page}) page->AddComponent<ButtonGroup>()->with_text = true;
    // The object page opens on its first object tab ("Objects Home"), after the weapons.
    object_page.GetComponent<ButtonGroup>()->selected = 1;
    object_page.SetActive(false);

    // Side panels.
    engine::GameObject& blocks = SidePanel(m, "Blocks Side Panel");
    blocks.SetActive(true);
    Hint(blocks.transform(), "Shape of the block", "hud_hint_block_shape");
    engine::GameObject& shapes = *ui::CreateUiObject(e, "Shapes", &blocks.transform());
    PlaceTopLeft(Rt(shapes), {kPad, 34}, {kSideWidth - 2 * kPad, 300});
    auto* shape_grid = shapes.AddComponent<ui::GridLayoutGroup>();
    shape_grid->cellSize = {84, 40};  // two columns fill the side panel
    shape_grid->spacing = {6, 6};
    for (int t = 0; t < 8; ++t) {
        const auto type = static_cast<BlockType>(t);
        ui::Button* b = Button(shapes.transform(), std::string(BlockTypeName(type)), {84, 40}, "Shape" + std::string(BlockTypeName(type)));
        ShapePicture(*b, std::string(BlockTypeName(type)));
        auto* select = b->gameObject().AddComponent<BuildTypeButton>();
        select->type = type;
        b->onClick.AddListener([&e, ref = engine::Ref<BuildTypeButton>(select)] {
            engine::Engine::Scope scope(e);
            if (ref) ref->SelectType();
        });
    }
    shapes.AddComponent<ButtonGroup>()->with_text = true;

    // The vehicle hint changes in a room, so its own component puts it in the player's language.
    const std::string vehicles_hint = "Vehicles appear in front of you.\nA room allows a limited number of them.";
    auto* limit = Hint(SidePanel(m, "Vehicles Side Panel").transform(), vehicles_hint)->gameObject().AddComponent<VehicleLimitText>();
    limit->offline_hint = vehicles_hint;
    Hint(SidePanel(m, "Objects Side Panel").transform(),
         "Objects appear in front of you.\nTake the gravity gun (Weapons) to carry and stack them.", "hud_hint_objects");
    return menu;
}

}  // namespace game
