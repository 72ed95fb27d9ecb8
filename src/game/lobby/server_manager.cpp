/*
 * Turns the lobby's forms and clicks into create and join requests, and shows how they end. A
 * request can fail at once, through the returned status, or later through the JoinFailed event;
 * success arrives as JoinedRoom, which loads the play scene. Both events are heard only while the
 * component is enabled. Join failures go to the open password panel, else to the entry clicked
 * last, else to the status line. The clicked entry and the remembered failure are shared between
 * these paths, so a click has to be registered before its join can fail.
 */
#include "game/lobby/server_manager.h"

#include <optional>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/network/network.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/lobby/map_texture.h"
#include "game/lobby/server_button.h"
#include "game/lobby/single_player_menu.h"
#include "game/play_scene/propierties_keys.h"
#include "kelmo/localization/localization_manager.h"
#include "math/random.h"

namespace game {
namespace {

using Keys = PropiertiesKeys;

// The operation matters only for reasons without a text of their own: the same unknown reason
// reads "The server could not be created" for a create and "Could not join" for a join.
std::string JoinFailureText(net::JoinOperation operation, net::JoinError reason) {
    switch (reason) {
    case net::JoinError::Full:
        return Kelmo::Localization::LocalizationManager::GetString(ServerManager::kRoomFullKey, "The room is full");
    case net::JoinError::NotFound: return "That server is gone";
    case net::JoinError::Closed: return "That server is closed";
    case net::JoinError::WrongPassword: return "Wrong password";
    case net::JoinError::NameTaken: return "A server of that name exists already";
    case net::JoinError::RoomLimit: return "The service has no room for another server";
    default: return operation == net::JoinOperation::Create ? "The server could not be created" : "Could not join";
    }
}

}  // namespace

engine::Network* ServerManager::network() const { return engine::Network::Of(engine()); }

std::string ServerManager::DefaultServerName() {
    return "Server " + std::to_string(math::DefaultRandom().RangeInclusive(1, 9999));
}

// Reads the controls at the moment of the call. Each control may be absent and then has a
// fallback: a random name, the max_players field, 0 for the dropdowns, PvP off and no password.
ServerManager::RoomRequest ServerManager::RoomToCreate() const {
    const ServerCreateSetup& s = server_create_setup;
    RoomRequest r;
    r.name = s.server_name_input_field ? s.server_name_input_field->text() : std::string();
    if (r.name.empty()) r.name = DefaultServerName();
    r.max_players = s.players_slider ? static_cast<int>(s.players_slider->value()) : max_players;

    // A save's texture wins over the one picked in the form. The two names are close: map_texture
    // is this component's number, s.map_texture the form's picker.
    const int texture = create_server_from_save ? map_texture : (s.map_texture ? s.map_texture->current_texture : 0);
    const std::string password = s.password_input_field ? s.password_input_field->text() : std::string();
    auto add = [&r](const char* key, net::Value value) { r.properties.emplace_back(key, std::move(value)); };
    add(Keys::MapTexture, net::Value::Int32(texture));
    add(Keys::GameMode, net::Value::Int32(s.gamemode_dropdown ? s.gamemode_dropdown->value() : 0));
    add(Keys::MaxVehiclesKey, net::Value::Int32(kMaxVehicles));
    add(Keys::VehiclesCountKey, net::Value::Int32(0));
    add(Keys::MapKey, net::Value(map));
    add(Keys::PvPKey, net::Value(s.pvp_toogle ? s.pvp_toogle->isOn() : false));
    add(Keys::BuildModeKey, net::Value::Int32(BuildMode ? BuildMode->value() : 0));
    // An empty password adds no entry at all, so the table has seven properties without one and
    // eight with one.
    if (!password.empty()) add(Keys::Password, net::Value(password));
    r.lobby_keys.assign(kLobbyKeys.begin(), kLobbyKeys.end());
    return r;
}

void ServerManager::CreateServer() {
    engine::Network* n = network();
    if (!n) return;
    RoomRequest request = RoomToCreate();
    net::RoomOptions options;
    options.max_players = request.max_players;
    options.visible = true;
    options.open = true;
    // The "Password" entry stays in the table: the server takes it out and keeps it as the
    // room's password, never listing it.
    for (auto& [key, value] : request.properties) options.properties.emplace(key, std::move(value));
    options.lobby_keys = std::move(request.lobby_keys);
    // Cleared before the request, so that an old message is gone and one set by an immediate
    // failure below stays.
    ShowStatus("");
    auto status = n->CreateRoom(request.name, options);
    // Covers only a request refused on the spot. A refusal by the service comes later, through
    // OnJoinFailed.
    if (!status) {
        engine::Log::Warning("ServerManager: room \"" + request.name + "\" not created: " + status.error().message);
        ShowStatus("The server could not be created");
    }
}

void ServerManager::CreateServerWithSave(const std::string& map_name) {
    // Checked before any field changes: a save without a texture leaves the state as it was and
    // creates no room.
    const std::optional<int> texture = SinglePlayerMenu::TextureFromSaveRoot(map_name);
    if (!texture) {
        engine::Log::Warning("ServerManager: the save \"" + map_name + "\" names no map texture; no server created");
        ShowStatus("That save cannot be played");
        return;
    }
    // Both fields must be set before CreateServer, since RoomToCreate reads them to choose the
    // texture.
    create_server_from_save = true;
    map_texture = *texture;
    CreateServer();
}

void ServerManager::SelectBuildmode() {
    if (BuildMode) buildmode = BuildMode->value();
}

// Throws all entries away and builds new ones rather than matching old to new. The old ones go
// even when there is no network or container, which leaves the list empty.
void ServerManager::UpdateServerList() {
    for (auto& entry : server_buttons) {
        if (!entry) continue;
        entry->SetActive(false);  // out of the layout at once; destroyed at the end of the frame
        engine().Destroy(entry.Get());
    }
    server_buttons.clear();
    engine::Network* n = network();
    if (!n || !button_parent) return;
    for (const net::RoomInfo& room : n->RoomList()) {
        engine::GameObject* entry = engine().Instantiate(server_button, &button_parent->transform());
        if (!entry) return;
        entry->transform().SetLocalScale({1, 1, 1});
        entry->transform().SetLocalPosition({0, 0, 0});
        // Recorded so that the next rebuild can find and destroy it.
        server_buttons.emplace_back(entry);
        if (ServerButton* b = entry->GetComponent<ServerButton>()) b->SetupInfo(room, this);
    }
}

void ServerManager::ActivePasswordPanel(const std::string& server_name) {
    // CheckPassword joins the room named here, so this has to be set before the player can
    // confirm. The field and hint are emptied so nothing from another room's attempt shows.
    current_server_name = server_name;
    if (check_password_input_field) check_password_input_field->SetText("");
    if (password_hint) password_hint->SetText("");
    if (password_panel) password_panel->SetActive(true);
}

void ServerManager::CheckPassword() {
    engine::Network* n = network();
    if (!n) return;
    const std::string typed = check_password_input_field ? check_password_input_field->text() : std::string();
    auto status = n->JoinRoom(current_server_name, typed);
    if (!status) engine::Log::Warning("ServerManager: cannot join \"" + current_server_name + "\": " + status.error().message);
}

void ServerManager::ClosePasswordPanel() {
    if (password_panel) password_panel->SetActive(false);
}

void ServerManager::Enabled() {
    engine::Network* n = network();
    if (!n) return;
    // The handlers capture this component, so the ids are kept for Disabled to remove them;
    // otherwise an event could still reach a disabled or destroyed component.
    joined_listener_ = n->JoinedRoom.Add([this] { OnJoinedRoom(); });
    failed_listener_ = n->JoinFailed.Add([this](net::JoinOperation op, net::JoinError reason) { OnJoinFailed(op, reason); });
}

void ServerManager::Disabled() {
    engine::Network* n = network();
    if (!n) return;
    n->JoinedRoom.Remove(joined_listener_);
    n->JoinFailed.Remove(failed_listener_);
}

void ServerManager::OnJoinedRoom() {
    engine::Network* n = network();
    // Offline maps go through the scene loader (SinglePlayerMenu); rooms load the play scene
    // through the multiplayer layer, which holds room events until the scene is there.
    if (!n || n->OfflineMode()) return;
    n->LoadLevel(kPlayScene);
}

void ServerManager::OnJoinFailed(net::JoinOperation operation, net::JoinError reason) {
    const std::string text = JoinFailureText(operation, reason);
    // The panel stays open on a wrong password so the player can type it again.
    if (password_panel && password_panel->activeSelf() && password_hint) {
        // An open panel takes every failure, whatever its reason, and the entry and status line
        // stay untouched.
        password_hint->SetText(text);
        return;
    }
    if (operation == net::JoinOperation::Create) {
        ShowStatus(text);
        return;
    }
    ShowJoinFailure(text);
}

// Needs no answer from the service: it reuses the text a refused join would give, so both cases
// read the same.
void ServerManager::ShowRoomFull() { ShowJoinFailure(JoinFailureText(net::JoinOperation::Join, net::JoinError::Full)); }

// Starts a new attempt: forgetting the last failure keeps ShowLastFailure from bringing back an
// outdated message.
void ServerManager::JoinClicked(ServerButton* entry) {
    clicked_entry_ = engine::Ref<ServerButton>(entry);
    failed_room_.clear();
    failure_text_.clear();
}

void ServerManager::ShowLastFailure(ServerButton& entry) const {
    // Compares names, not objects, because a rebuilt list holds new entries for the same rooms.
    // The empty check keeps a nameless entry from matching when no failure is remembered.
    if (!failed_room_.empty() && entry.room_info.name == failed_room_) entry.ShowError(failure_text_);
}

void ServerManager::ShowJoinFailure(const std::string& text) {
    // The entry may have been destroyed or hidden since the click; then the text goes to the
    // status line and no room is remembered.
    if (clicked_entry_ && clicked_entry_->gameObject().activeInHierarchy()) {
        failed_room_ = clicked_entry_->room_info.name;
        failure_text_ = text;
        clicked_entry_->ShowError(text);
        return;
    }
    ShowStatus(text);
}

void ServerManager::ShowStatus(const std::string& text) {
    if (status_text) status_text->SetText(text);
}

}  // namespace game
