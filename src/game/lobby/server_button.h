// ServerButton: one room in a lobby list. It shows the room's name, players, mode, build mode,
// map, ground, whether it is locked and whether players are safe from each other there; a click
// joins the room, through the password panel when it is locked, and does nothing when it is full.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "net/client_types.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class ServerManager;

class ServerButton final : public engine::Component {
public:
    engine::Ref<engine::ui::Text> room_name_text;
    engine::Ref<engine::ui::Text> players_text;
    engine::Ref<engine::ui::Text> mode_text;
    engine::Ref<engine::ui::Text> buildmode_text;
    engine::Ref<engine::ui::Text> map_name_text;
    engine::Ref<engine::GameObject> password_icon;  // hidden until a locked room is shown
    engine::Ref<engine::GameObject> pvp_icon;       // shown for rooms where PvP is off
    engine::Ref<engine::ui::Image> block_icon;      // the room's ground
    engine::Ref<ServerManager> server_manager;
    // Why a click on this entry failed, shown on the entry itself; hidden until then.
    engine::Ref<engine::ui::Text> error_text;
    engine::Ref<engine::GameObject> error_panel;  // the text's backing
    net::RoomInfo room_info;
    // The server keeps a room's password and lists only that it has one.
    bool has_password = false;

    // "CreativeFree" for game mode 0, "CreativePrivate" for every other (PvP10x10 included).
    static std::string ModeText(int game_mode);
    // "Blocks" for build mode 0, "Gravity Gun" otherwise.
    static std::string BuildModeText(int build_mode);

    void SetupInfo(const net::RoomInfo& info, ServerManager* s_mananger);
    void JoinRoom();
    // Shows `text` on the entry (empty hides it).
    void ShowError(const std::string& text);

protected:
    void FirstActive() override;
};

}  // namespace game
