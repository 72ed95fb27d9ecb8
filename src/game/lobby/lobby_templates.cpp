/*
 * Builds the two kinds of row that the lobby's list is made of, one for a room and one for
 * changing pages, and registers a builder for each under the name its user defines. Each builder
 * makes an object without a parent, adds the controller component, creates the labels and
 * pictures, hands them to the controller's fields and sends clicks to it through a Ref that is
 * tested first. No room data is set here: the texts start empty and are filled through those
 * fields.
 */
#include "game/lobby/lobby_templates.h"

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/lobby/menu_style.h"
#include "game/lobby/scroll_rect_optimizer.h"
#include "game/lobby/server_button.h"
#include "game/lobby/server_manager.h"

namespace game {
namespace {

using S = MenuStyle;
using engine::ui::TextAnchor;

engine::GameObject* BuildServerButton(engine::Engine& engine) {
    engine::GameObject* root = engine::ui::CreateUiObject(engine, "ServerButton");
    S::Place(*root, 0, 0, 640, kServerButtonHeight);
    // The list's layout group controls the height of its children and takes it from this value. It
    // also stretches them to its own width, so the 640 above is only a starting width.
    root->AddComponent<engine::ui::LayoutElement>()->preferredHeight = kServerButtonHeight;
    auto* background = root->AddComponent<engine::ui::Image>();
    background->SetColor(S::kInset);
    auto* button = root->AddComponent<engine::ui::Button>();
    button->targetGraphic = engine::Ref<engine::ui::Graphic>(background);
    // Factors on the background's own colour: above 1 brightens the dark row under the pointer,
    // below 1 darkens it while pressed.
    button->colors.highlightedColor = {1.35f, 1.35f, 1.35f, 1};
    button->colors.pressedColor = {0.8f, 0.8f, 0.8f, 1};
    auto* entry = root->AddComponent<ServerButton>();
    engine::Transform& t = root->transform();

    engine::ui::Image* ground = engine::ui::CreateImage(t, math::Color::White(), {48, 48}, "BlockIcon");
    ground->SetRaycastTarget(false);
    S::Place(ground->gameObject(), 8, 8, 48, 48);

    engine::ui::Text* name = S::Label(t, "", 18, S::kText, TextAnchor::MiddleLeft, "RoomName");
    name->SetFontStyle(engine::ui::FontStyle::Bold);
    S::Place(name->gameObject(), 68, 6, 270, 28);
    engine::ui::Text* map = S::Label(t, "", 14, S::kMuted, TextAnchor::MiddleLeft, "MapName");
    S::Place(map->gameObject(), 68, 34, 270, 22);
    engine::ui::Text* mode = S::Label(t, "", 15, S::kText, TextAnchor::MiddleLeft, "Mode");
    S::Place(mode->gameObject(), 350, 6, 150, 28);
    engine::ui::Text* build = S::Label(t, "", 14, S::kMuted, TextAnchor::MiddleLeft, "BuildMode");
    S::Place(build->gameObject(), 350, 34, 150, 22);
    engine::ui::Text* players = S::Label(t, "", 18, S::kText, TextAnchor::MiddleRight, "Players");
    players->SetFontStyle(engine::ui::FontStyle::Bold);
    // The right-hand items are measured from the right edge, so they follow it when the list
    // changes the row's width: the PvP icon takes 10 to 34, the lock 40 to 64, and the player
    // count starts at 72.
    S::PlaceRight(players->gameObject(), 72, 18, 80, 28);

    engine::ui::Image* lock = S::Picture(t, S::LockIcon(engine), "PasswordIcon");
    S::PlaceRight(lock->gameObject(), 40, 20, 24, 24);
    engine::ui::Image* safe = S::Picture(t, S::SafeIcon(engine), "PvpIcon");
    S::PlaceRight(safe->gameObject(), 10, 20, 24, 24);
    // A fresh row claims neither a password nor a PvP state; the controller gets both objects
    // below and can switch them on.
    lock->gameObject().SetActive(false);
    safe->gameObject().SetActive(false);

    // Over the map and build-mode lines, on a backing of its own, while a click has failed.
    engine::ui::Image* error_panel = engine::ui::CreateImage(t, S::kInset, {420, 24}, "Error");
    S::Place(error_panel->gameObject(), 68, 34, 420, 24);
    error_panel->SetRaycastTarget(false);
    engine::ui::Text* error = S::Label(error_panel->transform(), "", 15, S::kWarning, TextAnchor::MiddleLeft, "Text");
    S::Stretch(error->gameObject());
    error->SetRaycastTarget(false);
    error_panel->gameObject().SetActive(false);

    // The error and the two icons are handed over as whole objects, because they are shown and
    // hidden; the texts and the ground picture are handed over as components, because their
    // content changes.
    entry->error_panel = engine::Ref<engine::GameObject>(&error_panel->gameObject());
    entry->error_text = engine::Ref<engine::ui::Text>(error);
    entry->room_name_text = engine::Ref<engine::ui::Text>(name);
    entry->players_text = engine::Ref<engine::ui::Text>(players);
    entry->mode_text = engine::Ref<engine::ui::Text>(mode);
    entry->buildmode_text = engine::Ref<engine::ui::Text>(build);
    entry->map_name_text = engine::Ref<engine::ui::Text>(map);
    entry->password_icon = engine::Ref<engine::GameObject>(&lock->gameObject());
    entry->pvp_icon = engine::Ref<engine::GameObject>(&safe->gameObject());
    entry->block_icon = engine::Ref<engine::ui::Image>(ground);
    engine::Ref<ServerButton> e(entry);
    button->onClick.AddListener([e] { if (e) e->JoinRoom(); });
    return root;
}

engine::GameObject* BuildPageSwitch(engine::Engine& engine) {
    engine::GameObject* root = engine::ui::CreateUiObject(engine, "PageSwitch");
    S::Place(*root, 0, 0, 640, kPageSwitchHeight);
    root->AddComponent<engine::ui::LayoutElement>()->preferredHeight = kPageSwitchHeight;
    auto* background = root->AddComponent<engine::ui::Image>();
    background->SetColor({0.16f, 0.2f, 0.28f, 0.9f});
    background->SetRaycastTarget(false);
    auto* page_switch = root->AddComponent<ScrollRectOptimizerButton>();
    engine::Transform& t = root->transform();

    engine::ui::Text* label = S::Label(t, "", 16, S::kText, TextAnchor::MiddleCenter, "CountRooms");
    // Stretched over the whole bar, so the centred count stays in the middle at any width. The
    // buttons are made after it and so lie over its ends.
    S::Stretch(label->gameObject());
    engine::ui::Button* previous = S::Button(t, "<  Previous", S::kButton, 15, "Previous");
    S::Place(previous->gameObject(), 4, 4, 130, kPageSwitchHeight - 8);
    engine::ui::Button* next = S::Button(t, "Next  >", S::kButton, 15, "Next");
    S::PlaceRight(next->gameObject(), 4, 4, 130, kPageSwitchHeight - 8);

    page_switch->count_rooms = engine::Ref<engine::ui::Text>(label);
    engine::Ref<ScrollRectOptimizerButton> s(page_switch);
    previous->onClick.AddListener([s] { if (s) s->PreviousPage(); });
    next->onClick.AddListener([s] { if (s) s->NextPage(); });
    return root;
}

}  // namespace

// Passes the builder functions, not finished objects. RegisterLobby calls this before it registers
// the menu scene, so the names are known before a lobby list can ask for them.
void RegisterLobbyTemplates(engine::Engine& engine) {
    engine.resources().RegisterTemplate(ServerManager::kServerButtonTemplate, BuildServerButton);
    engine.resources().RegisterTemplate(ScrollRectOptimizer::kSwitchButtonTemplate, BuildPageSwitch);
}

}  // namespace game
