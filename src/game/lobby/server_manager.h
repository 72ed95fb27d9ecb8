// ServerManager: the lobby side of rooms. It creates a room from the creation form (the room
// properties in the order below), joins rooms (asking for the password of locked ones, which the
// server checks), keeps an unpaged list of the rooms, and loads the play scene for the room as
// soon as the client is in one.
//
// Properties of a created room, in order: "MapTexture", "GameMode", "MaxVehicles" (25),
// "VehiclesCount" (0), "Map", "PvP", "BuildMode", and "Password" only when one was typed. The
// lobby lists "Map", "MapTexture", "PvP", "GameMode", "BuildMode", "Password"; the server keeps
// the password to itself and lists only that there is one.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "net/client_types.h"
#include "net/protocol.h"
#include "net/value.h"

namespace engine {
class GameObject;
class Network;
namespace ui {
class Dropdown;
class InputField;
class RectTransform;
class Slider;
class Text;
class Toggle;
}  // namespace ui
}  // namespace engine

namespace game {

class MapTexture;
class ServerButton;

// The controls of the room-creation form.
struct ServerCreateSetup {
    engine::Ref<engine::ui::InputField> server_name_input_field;
    engine::Ref<engine::ui::Dropdown> gamemode_dropdown;  // 0 Creative_Free, 1 Creative_Private, 2 PvP10x10
    engine::Ref<engine::ui::Slider> players_slider;       // whole numbers: maximum players
    engine::Ref<engine::ui::Toggle> pvp_toogle;
    std::vector<std::string> maps_list;                   // map names offered
    engine::Ref<MapTexture> map_texture;
    engine::Ref<engine::ui::InputField> password_input_field;
};

class ServerManager final : public engine::Component {
public:
    static constexpr int kMaxVehicles = 25;
    static constexpr std::array<const char*, 6> kLobbyKeys = {"Map", "MapTexture", "PvP", "GameMode", "BuildMode",
                                                             "Password"};
    static constexpr const char* kPlayScene = "CreativeMap";
    static constexpr const char* kServerButtonTemplate = "Lobby/ServerButton";

    engine::Ref<engine::GameObject> password_panel;
    ServerCreateSetup server_create_setup;
    engine::Ref<engine::ui::InputField> check_password_input_field;
    std::string server_button = kServerButtonTemplate;       // template of an unpaged entry
    engine::Ref<engine::ui::RectTransform> button_parent;    // container of the unpaged list
    std::vector<engine::Ref<engine::GameObject>> server_buttons;
    engine::Ref<engine::ui::Dropdown> BuildMode;             // 0 blocks, 1 gravity gun
    std::string current_server_name;                         // the locked room being joined
    int max_players = 4;
    std::string map;                                         // the map name to announce
    int map_texture = 0;                                     // taken from a save
    int gamemode = 0;
    int buildmode = 0;
    bool create_server_from_save = false;

    // Optional: why the last create or join failed, and the password panel's hint.
    engine::Ref<engine::ui::Text> status_text;
    engine::Ref<engine::ui::Text> password_hint;

    // What CreateServer asks the service for.
    struct RoomRequest {
        std::string name;
        int max_players = 0;
        std::vector<std::pair<std::string, net::Value>> properties;  // in creation order
        std::vector<std::string> lobby_keys;
    };
    // The room the form describes now (a fresh random name each call when the name is empty).
    RoomRequest RoomToCreate() const;
    // "Server " followed by a random number from 1 to 9999, both included.
    static std::string DefaultServerName();

    // Creates the room and enters it.
    void CreateServer();
    // The same, with the map texture number of a save's root element name ("Texture3"); a root
    // without one is refused.
    void CreateServerWithSave(const std::string& map_name);
    void SetMap(const std::string& m) { map = m; }
    void SelectBuildmode();
    void SelectGamemode(int number) { (void)number; }
    // Rebuilds the unpaged list from the rooms the service lists.
    void UpdateServerList();
    // Asks for the password of a locked room.
    void ActivePasswordPanel(const std::string& server_name);
    // Joins the room with the typed password; the server compares it. A wrong one leaves the
    // panel open.
    void CheckPassword();
    void ClosePasswordPanel();
    // Says "The room is full" (text key "lobby_room_full") where join failures are shown.
    void ShowRoomFull();
    // The list entry the player clicked last: a failed join is shown on it, next to where the
    // player looks, rather than under the creation form.
    void JoinClicked(ServerButton* entry);
    // A rebuilt entry of the room whose join failed last shows that failure again, so that a
    // pushed list does not wipe it.
    void ShowLastFailure(ServerButton& entry) const;
    static constexpr const char* kRoomFullKey = "lobby_room_full";

protected:
    void Enabled() override;
    void Disabled() override;

private:
    void OnJoinedRoom();
    void OnJoinFailed(net::JoinOperation operation, net::JoinError reason);
    void ShowStatus(const std::string& text);
    // A join failure: on the clicked entry while it is listed, else with the form's status.
    void ShowJoinFailure(const std::string& text);
    engine::Network* network() const;

    engine::Ref<ServerButton> clicked_entry_;
    std::string failed_room_, failure_text_;
    engine::Event<>::Id joined_listener_ = 0;
    engine::Event<net::JoinOperation, net::JoinError>::Id failed_listener_ = 0;
};

}  // namespace game
