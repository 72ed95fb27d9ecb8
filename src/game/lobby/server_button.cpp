/*
 * Fills one lobby entry from a room record and turns a click on it into a join. SetupInfo copies
 * the record and JoinRoom works from that copy, so a click acts on the room as it was when the
 * entry was last set up. The server manager hears of the click first; then a full room is refused
 * here, an open one is joined directly, and a locked one is handed to the manager's password
 * panel.
 */
#include "game/lobby/server_button.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/network/network.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/lobby/map_texture.h"
#include "game/lobby/server_manager.h"
#include "game/play_scene/propierties_keys.h"

namespace game {
namespace {

using Keys = PropiertiesKeys;

// Gives null for a property the room does not list. The pointer leads into the room's own table,
// so it is good only while that table stays unchanged.
const net::Value* Listed(const net::RoomInfo& room, const char* key) {
    auto it = room.properties.find(key);
    return it == room.properties.end() ? nullptr : &it->second;
}

}  // namespace

std::string ServerButton::ModeText(int game_mode) { return game_mode == 0 ? "CreativeFree" : "CreativePrivate"; }

std::string ServerButton::BuildModeText(int build_mode) { return build_mode == 0 ? "Blocks" : "Gravity Gun"; }

// A number the room does not list reads as 0, so such a room shows "CreativeFree" and "Blocks". A
// missing PvP entry counts as off.
void ServerButton::SetupInfo(const net::RoomInfo& info, ServerManager* s_mananger) {
    room_info = info;
    server_manager = engine::Ref<ServerManager>(s_mananger);
    auto int_of = [&](const char* key) {
        const net::Value* v = Listed(info, key);
        return v ? v->AsInt32() : 0;
    };
    const net::Value* map = Listed(info, Keys::MapKey);
    const net::Value* pvp = Listed(info, Keys::PvPKey);
    const bool pvp_on = pvp && pvp->AsBool();

    if (room_name_text) room_name_text->SetText(info.name);
    if (map_name_text) map_name_text->SetText(map ? map->AsString() : std::string());
    if (mode_text) mode_text->SetText(ModeText(int_of(Keys::GameMode)));
    if (buildmode_text) buildmode_text->SetText(BuildModeText(int_of(Keys::BuildModeKey)));
    if (players_text) players_text->SetText(std::to_string(info.player_count) + "/" + std::to_string(info.max_players));
    has_password = info.has_password;
    if (password_icon) password_icon->SetActive(has_password);
    engine::Log::Info(std::string("PVP = ") + (pvp_on ? "True" : "False"));
    if (pvp_icon) pvp_icon->SetActive(!pvp_on);
    if (block_icon) {
        const int texture = int_of(Keys::MapTexture);
        std::shared_ptr<const engine::Image> picture = MapTexture::Picture(engine(), texture);
        block_icon->SetSprite(picture ? engine::ui::Sprite::Create(picture) : nullptr);
    }
}

void ServerButton::FirstActive() { SetupInfo(room_info, server_manager.Get()); }

void ServerButton::ShowError(const std::string& text) {
    if (!error_text) return;
    error_text->SetText(text);
    if (error_panel) error_panel->SetActive(!text.empty());
}

void ServerButton::JoinRoom() {
    ShowError("");
    // Must come before the full check: ShowRoomFull puts its text on the entry registered here.
    if (server_manager) server_manager->JoinClicked(this);
    // A maximum of 0 skips this check; with 4 players of 4 the click ends here and the service is
    // not asked.
    if (room_info.max_players > 0 && room_info.player_count >= room_info.max_players) {
        if (server_manager) server_manager->ShowRoomFull();
        return;
    }
    if (!has_password) {
        engine::Network* n = engine::Network::Of(engine());
        if (!n) return;
        auto status = n->JoinRoom(room_info.name);
        if (!status) engine::Log::Warning("ServerButton: cannot join \"" + room_info.name + "\": " + status.error().message);
        return;
    }
    if (server_manager) server_manager->ActivePasswordPanel(room_info.name);
}

}  // namespace game
