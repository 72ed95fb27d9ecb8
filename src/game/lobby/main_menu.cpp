/*
 * Runs the first page's online side: it restores the stored nickname and region, connects when
 * asked, and switches between the first page and the lobby panel. Connect only starts the work;
 * the outcome arrives later through the JoinedLobby and Disconnected events, which Enabled
 * subscribes to and Disabled drops. Both handlers do nothing until the connect flag is set, so
 * network events the player did not ask for leave the pages alone. The nickname is read through
 * UsableNickname wherever it goes to the network, so a blank one is replaced first.
 */
#include "game/lobby/main_menu.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/device/user_folders.h"
#include "engine/network/network.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/lobby/game_version.h"
#include "game/lobby/region_names.h"
#include "game/play_scene/connection_loss.h"
#include "kelmo/services/next_frame_call.h"
#include "math/random.h"
#include "net/log.h"

namespace game {

std::string MainMenu::DefaultNickname() {
    return "Player" + std::to_string(math::DefaultRandom().RangeInclusive(0, 9999));
}

net::RegionTable MainMenu::ConfiguredRegions() {
    const std::filesystem::path path = engine::UserFolder(engine::UserFolderKind::Config) / "regions.txt";
    std::error_code ec;
    // With the error code this check does not throw: a missing file, a folder of that name or a
    // path that cannot be examined all lead to the default table.
    if (!std::filesystem::is_regular_file(path, ec)) return net::RegionTable::Default();
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    auto table = net::RegionTable::Parse(text.str());
    if (!table) {
        engine::Log::Warning("MainMenu: " + path.string() + " ignored: " + table.error().message);
        return net::RegionTable::Default();
    }
    return std::move(*table);
}

engine::Network* MainMenu::network() const { return engine::Network::Of(engine()); }

void MainMenu::FirstActive() {
    engine::Prefs& prefs = engine().prefs();
    if (input_field) input_field->SetTextWithoutNotify(UsableNickname());
    if (prefs.HasKey(kRegionKey)) {
        const int stored = prefs.GetInt(kRegionKey);
        // The stored number may not name a region, so it is checked before the cast; a bad one
        // leaves current_region at its initial value.
        if (stored >= 0 && stored < net::kRegionCount) current_region = static_cast<net::Region>(stored);
    }
    if (region_label) region_label->SetText(RegionLabel(current_region));
    if (const auto lost = ConnectionLoss::Take(engine())) ShowStatus(ConnectionLostText(*lost));
}

std::string MainMenu::ConnectionLostText(net::DisconnectCause cause) {
    switch (cause) {
    case net::DisconnectCause::ServerShutdown: return "Connection lost: the server shut down";
    case net::DisconnectCause::Timeout: return "Connection lost: the server stopped answering";
    case net::DisconnectCause::Kicked: return "You were removed from the room";
    case net::DisconnectCause::ServerFull: return "Connection lost: the server is full";
    case net::DisconnectCause::Backlog: return "Connection lost: the connection was too slow";
    default: return "Connection lost: " + std::string(net::DisconnectCauseName(cause));
    }
}

void MainMenu::Enabled() {
    engine::Network* n = network();
    if (!n) return;
    // The callbacks capture this, so the ids are kept for Disabled to remove them; a callback left
    // behind could run on a component that is gone.
    lobby_listener_ = n->JoinedLobby.Add([this] { OnJoinedLobby(); });
    disconnect_listener_ = n->Disconnected.Add([this](net::DisconnectCause cause) { OnDisconnected(cause); });
}

void MainMenu::Disabled() {
    engine::Network* n = network();
    if (!n) return;
    n->JoinedLobby.Remove(lobby_listener_);
    n->Disconnected.Remove(disconnect_listener_);
}

std::string MainMenu::UsableNickname() {
    engine::Prefs& prefs = engine().prefs();
    std::string nickname = prefs.GetString(kNicknameKey);
    // Only the space character counts as blank: three spaces are replaced, while " Ann" is kept as
    // typed. The field is updated without notification, since its change listener would call
    // SetNickName and store the name again.
    if (nickname.find_first_not_of(' ') == std::string::npos) {
        // None yet, or the field was left empty: a body without a name tag is no one to the others.
        nickname = DefaultNickname();
        prefs.SetString(kNicknameKey, nickname);
        Kelmo::NextFrameCall::SavePrefs();
        if (input_field) input_field->SetTextWithoutNotify(nickname);
    }
    return nickname;
}

void MainMenu::SetNickName(const std::string& name) {
    // Runs on each edit of the field and stores the text as it is, even empty. UsableNickname
    // deals with blanks on reading, so a player can clear the field and type a new name
    // undisturbed.
    engine().prefs().SetString(kNicknameKey, name);
    Kelmo::NextFrameCall::SavePrefs();
}

void MainMenu::SetRegion(int num) {
    if (num < 0 || num >= net::kRegionCount) {
        engine::Log::Warning("MainMenu: there is no region " + std::to_string(num));
        return;
    }
    current_region = static_cast<net::Region>(num);
    engine().prefs().SetInt(kRegionKey, num);
    Kelmo::NextFrameCall::SavePrefs();
    if (region_label) region_label->SetText(RegionLabel(current_region));
}

void MainMenu::Connect() {
    // Set before anything else, because OnJoinedLobby ignores a lobby entry without it; this
    // covers a connection that is already under way when the button is pressed. Nothing in this
    // class clears it again.
    connect = true;
    engine::Network* n = network();
    if (!n) {
        engine::Log::Warning("MainMenu: this engine has no network");
        return;
    }
    if (!n->OfflineMode() && n->InLobby()) {
        ShowLobby();
        return;
    }
    // Connecting, or somehow in a room: the lobby entry will follow (or not) by itself.
    if (!n->OfflineMode() && n->client().state() != net::Client::State::Disconnected) return;
    n->SetOfflineMode(false);
    net::SetLogLevel(net::LogLevel::Info);
    // The hello carries the nickname too, so the server's log names the player from the start.
    n->SetNickName(UsableNickname());
    // Through the engine's network, which adds this install's id: the server knows a room's
    // creator by it.
    auto status = n->ConnectToRegion(current_region, GameVersion(), region_table);
    // Catches only a failure to start. A server that cannot be reached is reported later, through
    // OnDisconnected with ConnectFailed.
    if (!status) {
        engine::Log::Warning("MainMenu: cannot connect: " + status.error().message);
        ShowStatus("Could not connect");
        return;
    }
    ShowStatus("Connecting...");
}

void MainMenu::OnJoinedLobby() {
    if (!connect) return;
    ShowLobby();
    // Sent again because the player may have edited the name since Connect sent it.
    if (engine::Network* n = network()) n->SetNickName(UsableNickname());
}

void MainMenu::OnDisconnected(net::DisconnectCause cause) {
    // A disconnect that the client asked for is no error, so it changes neither the page nor the
    // status line.
    if (!connect || cause == net::DisconnectCause::ClientRequest) return;
    // A lobby panel without a connection lists nothing the player can join: back to the first page.
    if (multiplayer_panel && multiplayer_panel->activeSelf()) {
        multiplayer_panel->SetActive(false);
        if (main_menu) main_menu->SetActive(true);
    }
    ShowStatus(cause == net::DisconnectCause::ConnectFailed ? std::string("Could not reach the server")
                                                             : "Disconnected: " + std::string(net::DisconnectCauseName(cause)));
}

void MainMenu::ShowLobby() {
    ShowStatus("");
    if (multiplayer_panel) multiplayer_panel->SetActive(true);
    if (main_menu) main_menu->SetActive(false);
}

void MainMenu::ShowStatus(const std::string& text) {
    if (status_text) status_text->SetText(text);
}

bool MainMenu::OpenVk() { return engine::Device::Current().OpenUrl(vk_url); }

}  // namespace game
