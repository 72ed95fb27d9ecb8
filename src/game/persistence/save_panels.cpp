/*
 * Builds the widgets around SavesList and wires them to it; the listing, saving and deleting are
 * done by the list itself. RegisterPersistence hooks in the entry template, which SavesList
 * instantiates once per save, and makes the menu scene get its lists right after it is built.
 * BuildSavePanel makes the play scene's panel and AddMenuSaveLists the two menu lists. Each list
 * is told its container through parent_button and its "no saves" text through empty_hint, and
 * click listeners hold engine::Ref handles that are tested before use.
 */
#include "game/persistence/save_panels.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/lobby/menu_scene.h"
#include "game/lobby/menu_style.h"
#include "game/lobby/server_manager.h"
#include "game/lobby/single_player_menu.h"
#include "game/persistence/load_button.h"
#include "game/persistence/save_name.h"
#include "game/persistence/saves_list.h"

namespace game {
namespace {

using S = MenuStyle;
using engine::ui::TextAnchor;
// Lets the compiler deduce T, so that a raw pointer can be wrapped without naming its type.
template <class T>
engine::Ref<T> R(T* p) { return engine::Ref<T>(p); }

constexpr float kEntryWidth = 150, kEntryHeight = 44;

}  // namespace

// Builds the button, its LoadButton and the delete control, but no save data:
// SavesList::GetListSaves fills in the file name, save name and map after instantiating the
// template.
engine::GameObject* BuildSaveEntry(engine::Engine& engine) {
    engine::GameObject* root = engine::ui::CreateUiObject(engine, "SaveButton");
    S::Place(*root, 0, 0, kEntryWidth, kEntryHeight);
    // The preferred size is what a layout group reads: the save panel's column takes the height of
    // 44 from here and stretches the width, while the lobby's grid imposes its own cell size.
    auto* size = root->AddComponent<engine::ui::LayoutElement>();
    size->preferredWidth = kEntryWidth;
    size->preferredHeight = kEntryHeight;
    auto* background = root->AddComponent<engine::ui::Image>();
    background->SetColor(S::kButton);
    auto* button = root->AddComponent<engine::ui::Button>();
    button->targetGraphic = engine::Ref<engine::ui::Graphic>(background);
    button->colors.highlightedColor = {1.35f, 1.35f, 1.35f, 1};
    auto* entry = root->AddComponent<LoadButton>();
    // The label first: LoadButton writes the save's name into the first label it finds.
    engine::ui::Text* label = S::Label(root->transform(), "", 15, S::kText, TextAnchor::MiddleLeft, "Label");
    // Pointer hits pass through the text, so a press on the name lands on the button behind it.
    label->SetRaycastTarget(false);
    // Stretched, so that the label follows the cell size a list's layout gives the entry.
    if (auto* rect = label->gameObject().GetComponent<engine::ui::RectTransform>()) {
        rect->SetAnchors({0, 0}, {1, 1});
        rect->SetOffsetMin({10, 0});
        // The delete control is 28 wide and ends 6 from the right edge, so it begins 34 from it;
        // ending the label at 38 leaves a gap of 4.
        rect->SetOffsetMax({-38, 0});
    }
    engine::ui::Button* remove = S::Button(root->transform(), "x", math::Color{0.55f, 0.22f, 0.2f, 1}, 15, "Delete");
    // Centred on the right edge, whatever height the list's layout gives the entry.
    if (auto* rect = remove->gameObject().GetComponent<engine::ui::RectTransform>()) {
        rect->SetAnchors({1, 0.5f}, {1, 0.5f});
        rect->SetPivot({1, 0.5f});
        rect->SetSizeDelta({28, 28});
        rect->SetAnchoredPosition({-6, 0});
    }
    // The listener is owned by a child of the entry, so it keeps a Ref and tests it instead of
    // trusting a raw pointer to outlive the click.
    engine::Ref<LoadButton> e(entry);
    remove->onClick.AddListener([e] { if (e) e->DeleteSave(); });
    return root;
}

// Positions are fixed offsets inside a 520 by 400 panel, so widening or moving one row means
// adjusting its neighbours. The panel is returned hidden, with its list already wired.
SavesList* BuildSavePanel(engine::Engine& engine, engine::Transform& hud) {
    const float w = 520, h = 400, x = S::kPadding, inner = w - 2 * S::kPadding;
    engine::ui::Button* open = S::Button(hud, "Save", S::kButton, 17, "SaveMapButton");
    S::PlaceRight(open->gameObject(), 204, 12, 100, 38);  // left of View and Players
    S::LocalizeLabel(open->gameObject(), "save_panel_open");
    // Narrow beside View: a longer word ("Сохранить") shrinks to fit rather than being cut.
    if (auto* label = open->gameObject().GetComponentInChildren<engine::ui::Text>()) {
        label->SetResizeTextMinSize(11);
        label->SetResizeTextMaxSize(17);
        label->SetResizeTextForBestFit(true);
    }

    engine::ui::Image* panel = S::Panel(hud, "SavePanel", S::kDialog);
    S::Center(panel->gameObject(), w, h);
    engine::Transform& p = panel->transform();
    // The 110 kept free on the right holds the Close button, 100 wide, and a gap of 10.
    S::Place(S::Localize(S::Heading(p, "Save the map"), "save_panel_title")->gameObject(), x, 16, inner - 110, 36);
    engine::ui::Button* close = S::Button(p, "Close", S::kButton, 16, "Close");
    S::PlaceRight(close->gameObject(), x, 14, 100, 38);
    S::LocalizeLabel(close->gameObject(), "save_panel_close");
    S::Place(S::Localize(S::Label(p, "Tap a save to write the map over it.", 14, S::kMuted), "save_panel_hint")->gameObject(),
             x, 60, inner, 22);

    // The list, the status line under it, then the name row, whose foot keeps the side margin:
    // a status line at the bottom left an empty strip whenever it had nothing to say.
    engine::ui::ScrollRect* scroll = engine::ui::CreateScrollView(p, {inner, 206}, 0, "Saves");
    S::Place(scroll->gameObject(), x, 88, inner, 206);
    if (auto* bg = scroll->gameObject().GetComponent<engine::ui::Image>()) bg->SetColor({0, 0, 0, 0.25f});
    scroll->movementType = engine::ui::ScrollRect::MovementType::Clamped;
    engine::ui::RectTransform* content = scroll->content.Get();
    // One save a row, across the list: a long name reads on one line.
    auto* column = content->gameObject().AddComponent<engine::ui::VerticalLayoutGroup>();
    column->spacing = 6;
    column->padding = {8, 8, 8, 8};
    // Widths are stretched to the column, while heights come from each entry's preferred height
    // and are not expanded, so a few saves stay at the top rather than spreading over the view.
    column->childControlWidth = true;
    column->childForceExpandWidth = true;
    column->childControlHeight = true;
    column->childForceExpandHeight = false;
    // Makes the content as tall as its entries, which gives the view something to scroll. Three
    // entries need 3 * 44 + 2 * 6 + 16 = 160 and fit in 206; four need 210 and scroll.
    content->gameObject().AddComponent<engine::ui::ContentSizeFitter>()->verticalFit =
        engine::ui::ContentSizeFitter::FitMode::PreferredSize;
    // Placed under the scroll view and not under its content, so the column does not lay it out as
    // if it were an entry.
    engine::ui::Text* none = S::Label(scroll->transform(), "No saves yet.", 16, S::kMuted, TextAnchor::MiddleCenter, "Empty");
    S::Stretch(none->gameObject());
    S::Localize(none, "save_panel_empty");

    engine::ui::InputField* name = S::Field(p, "Name of a new save", "SaveName");
    // A UTF-8 character takes at most 4 bytes, so 200 / 4 = 50 characters cannot exceed the byte
    // limit that IsValidSaveName checks.
    name->characterLimit = static_cast<int>(kMaxSaveNameBytes / 4);
    S::LocalizeLabel(name->gameObject(), "save_panel_name_hint");
    // Leaves 170 on the right for the "Save as new" button, 160 wide, and a gap of 10.
    S::Place(name->gameObject(), x, 332, inner - 170, S::kRowHeight);
    engine::ui::Button* create = S::Button(p, "Save as new", S::kPrimary, 17, "CreateNewFile");
    S::PlaceRight(create->gameObject(), x, 332, 160, S::kRowHeight);
    S::LocalizeLabel(create->gameObject(), "save_panel_save_new");
    engine::ui::Text* status = S::Label(p, "", 15, S::kAccent, TextAnchor::MiddleLeft, "Status");
    S::Place(status->gameObject(), x, 300, inner, 26);

    // The overwrite confirmation: nothing of the list shows it (a tap overwrites at once); its
    // confirm control is ConfirmRewrite.
    engine::ui::Image* confirm = S::Panel(p, "ConfirmPanel", S::kDialog);
    S::Center(confirm->gameObject(), 400, 160);
    S::Place(S::Localize(S::Label(confirm->transform(), "Write over this save?", 18), "save_panel_confirm")->gameObject(),
             S::kPadding, 20, 400 - 2 * S::kPadding, 30);
    engine::ui::Button* yes = S::Button(confirm->transform(), "Write over", S::kPrimary, 17, "Confirm");
    S::Place(yes->gameObject(), S::kPadding, 90, 170, S::kRowHeight);
    S::LocalizeLabel(yes->gameObject(), "save_panel_confirm_yes");
    engine::ui::Button* no = S::Button(confirm->transform(), "Cancel", S::kButton, 17, "Cancel");
    S::PlaceRight(no->gameObject(), S::kPadding, 90, 150, S::kRowHeight);
    S::LocalizeLabel(no->gameObject(), "save_panel_confirm_no");
    confirm->gameObject().SetActive(false);

    auto* list = panel->gameObject().AddComponent<SavesList>();
    // Entries are created as children of the scroll content, where the column stacks them and the
    // size fitter measures them.
    list->parent_button = engine::Ref<engine::GameObject>(&content->gameObject());
    list->save_name_field = R(name);
    list->confirm_panel = engine::Ref<engine::GameObject>(&confirm->gameObject());
    list->empty_hint = engine::Ref<engine::GameObject>(&none->gameObject());
    list->status_text = R(status);
    engine::Ref<SavesList> l(list);
    engine::Ref<engine::GameObject> panel_object(&panel->gameObject());
    engine::Ref<engine::GameObject> confirm_object(&confirm->gameObject());
    create->onClick.AddListener([l] { if (l) l->CreateNewFile(); });
    yes->onClick.AddListener([l] { if (l) l->ConfirmRewrite(); });
    // Cancelling just hides the confirmation; nothing is saved and the remembered rewrite name
    // stays as it was.
    no->onClick.AddListener([confirm_object] { if (confirm_object) confirm_object->SetActive(false); });
    close->onClick.AddListener([panel_object] { if (panel_object) panel_object->SetActive(false); });
    open->onClick.AddListener([panel_object, l, status = R(status)] {
        if (!panel_object) return;
        // The same button opens and closes the panel. On opening, the status line is cleared
        // first, so the result of an earlier save is not taken for a new one.
        const bool show = !panel_object->activeSelf();
        if (show && status) status->SetText("");
        panel_object->SetActive(show);
        // The first showing lists in FirstActive; later ones list again, since saves change.
        if (show && l && !l->folder.empty()) l->GetListSaves();
    });
    // Starting hidden makes the first press on the open button find activeSelf false and show the
    // panel.
    panel->gameObject().SetActive(false);
    return list;
}

// Works on objects the menu has already built, found by type and by name. The two lists are
// independent: a missing offline row does not keep the lobby from getting its own, and a missing
// lobby part ends the function without an error.
void AddMenuSaveLists(engine::Engine& engine) {
    auto* single = engine.FindObjectOfType<SinglePlayerMenu>(true);
    if (engine::GameObject* row = engine.Find("SavedMaps"); row && single) {
        auto* list = row->AddComponent<SavesList>();
        list->single_play = true;
        list->single_player_menu = R(single);
        list->parent_button = engine::Ref<engine::GameObject>(row);
        if (engine::GameObject* hint = engine.Find("NoSaves")) list->empty_hint = engine::Ref<engine::GameObject>(hint);
    }
    auto* manager = engine.FindObjectOfType<ServerManager>(true);
    if (!manager) return;
    engine::GameObject& lobby = manager->gameObject();
    // The row goes at the foot of the servers panel, in room taken from the bottom of its list,
    // so that it lies inside the panels whatever the window's shape.
    engine::Transform* panel = lobby.transform().Find("ServerListPanel");
    engine::Transform* servers = panel ? panel->Find("ServerList") : nullptr;
    auto* panel_rect = panel ? panel->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
    auto* servers_rect = servers ? servers->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
    // Both rectangles are needed, as the new row's place is worked out from the list's position
    // and the panel's width.
    if (!panel_rect || !servers_rect) return;
    const float row_height = 36, gap = 10;
    const math::Vec2 list_size = servers_rect->sizeDelta();
    const math::Vec2 list_at = servers_rect->anchoredPosition();  // top-left placed: y runs down, negative
    // The row takes over the list's bottom edge. With the list at y -60 and 300 tall, row_y is 60
    // + 300 - 36 = 324; the list shrinks to 300 - 36 - 10 = 254 and ends at 314, which leaves the
    // gap of 10, and the row ends at 360, where the list used to.
    const float margin = list_at.x, row_y = -list_at.y + list_size.y - row_height;
    const float row_width = panel_rect->sizeDelta().x - 2 * margin;
    S::Place(servers->gameObject(), margin, -list_at.y, list_size.x, list_size.y - row_height - gap);
    engine::GameObject* strip = engine::ui::CreateUiObject(engine, "HostFromSave", panel);
    S::Place(*strip, margin, row_y, row_width, row_height);
    engine::ui::Text* title = S::Label(strip->transform(), "Host a saved map:", 15, S::kMuted, TextAnchor::MiddleLeft, "Title");
    S::Place(title->gameObject(), 0, 0, 150, row_height);
    S::Localize(title, "lobby_host_from_save");
    // One row of entries; more scroll.
    const float view_width = row_width - 156;
    engine::ui::ScrollRect* view = engine::ui::CreateScrollView(strip->transform(), {view_width, row_height}, 0, "SavedMapsView");
    S::Place(view->gameObject(), 156, 0, view_width, row_height);
    if (auto* bg = view->gameObject().GetComponent<engine::ui::Image>()) bg->SetColor({0, 0, 0, 0});
    view->movementType = engine::ui::ScrollRect::MovementType::Clamped;
    view->horizontal = false;
    engine::GameObject* row = &view->content->gameObject();
    row->SetName("SavedMaps");
    auto* grid = row->AddComponent<engine::ui::GridLayoutGroup>();
    // A cell of 34 plus the vertical spacing of 2 equals the view's height of 36, so scrolling by
    // one view height moves by exactly one row of entries.
    grid->cellSize = {158, 34};
    grid->spacing = {6, 2};
    row->AddComponent<engine::ui::ContentSizeFitter>()->verticalFit = engine::ui::ContentSizeFitter::FitMode::PreferredSize;
    // Without saves the row says so rather than ending at its title.
    engine::ui::Text* none =
        S::Label(strip->transform(), "none yet: save a map while playing.", 15, S::kMuted, TextAnchor::MiddleLeft, "NoSavesToHost");
    // Covers the same area as the view, whose background is transparent. It starts hidden, and
    // GetListSaves shows it when the folder holds no save.
    S::Place(none->gameObject(), 156, 0, view_width, row_height);
    S::Localize(none, "lobby_host_from_save_none");
    none->gameObject().SetActive(false);
    // Sits on the ServerManager's own object, where SavesList::FirstActive can also find the
    // manager. main_menu is not set here: FirstActive does that in the menu scene.
    auto* list = lobby.AddComponent<SavesList>();
    list->server_list = R(manager);
    list->parent_button = engine::Ref<engine::GameObject>(row);
    list->empty_hint = engine::Ref<engine::GameObject>(&none->gameObject());
}

// The template has to be registered under the name SavesList uses by default, or GetListSaves
// finds nothing to instantiate. In the scene builder the order matters too: AddMenuSaveLists looks
// up objects that BuildMenuScene makes.
void RegisterPersistence(engine::Engine& engine) {
    engine.resources().RegisterTemplate(SavesList::kEntryTemplate, BuildSaveEntry);
    engine.scenes().Register(kMenuSceneName, [](engine::Engine& e, engine::Scene& scene) {
        BuildMenuScene(e, scene);
        AddMenuSaveLists(e);
    });
}

}  // namespace game
