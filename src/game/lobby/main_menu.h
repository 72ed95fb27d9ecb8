// MainMenu: the first page of the menu scene. It keeps the player's nickname and server region
// (stored as "Nickname" and "Region"), connects to the multiplayer service with the game version
// string when the player asks, and swaps the first page for the lobby panel once the client is
// in the lobby.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "net/protocol.h"
#include "net/region.h"

namespace engine {
class GameObject;
class Network;
namespace ui {
class InputField;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class MainMenu final : public engine::Component {
public:
    static constexpr const char* kNicknameKey = "Nickname";
    static constexpr const char* kRegionKey = "Region";

    engine::Ref<engine::GameObject> multiplayer_panel;  // the lobby panel
    engine::Ref<engine::GameObject> main_menu;          // the first page
    engine::Ref<engine::ui::InputField> input_field;    // the nickname
    engine::Ref<engine::GameObject> region_panel;       // shown and hidden by its own controls
    bool connect = false;                               // the player asked to connect
    net::Region current_region = net::Region::eu;

    // Shows the chosen region's name (may be empty).
    engine::Ref<engine::ui::Text> region_label;
    // One line under the multiplayer button: "Connecting...", or why the connection failed.
    engine::Ref<engine::ui::Text> status_text;
    // Where each region's server is: ConfiguredRegions() when the component is created.
    net::RegionTable region_table = net::RegionTable::Default();
    // The game's page on a social network (OpenVk).
    std::string vk_url = "https://orvik.example.org/community";

    // "Player" followed by a random number from 0 to 9999, both included.
    static std::string DefaultNickname();
    // What the first page says when the play scene lost its connection (shown when the menu
    // opens after such a loss).
    static std::string ConnectionLostText(net::DisconnectCause cause);
    // Every region on this machine (127.0.0.1:5055), except the regions that the file
    // "regions.txt" in the user's config folder ("eu = 10.0.0.5:5055" lines) points elsewhere.
    // A file that cannot be read as such a table is reported and ignored.
    static net::RegionTable ConfiguredRegions();

    // Stores the nickname; the service learns it at the next lobby entry.
    void SetNickName(const std::string& name);
    // The stored "Nickname"; when it is missing, empty or only spaces, a new DefaultNickname()
    // is stored and shown in the field first (what the room sees is never blank).
    std::string UsableNickname();
    // Region by number (the numbering of net::Region); numbers that name no region are refused.
    void SetRegion(int num);
    // Connects in current_region with GameVersion(); when the client is in the lobby already,
    // shows the lobby panel at once.
    void Connect();
    // True when a browser was started.
    bool OpenVk();

protected:
    void Created() override { region_table = ConfiguredRegions(); }
    void FirstActive() override;
    void Enabled() override;
    void Disabled() override;

private:
    void OnJoinedLobby();
    void OnDisconnected(net::DisconnectCause cause);
    void ShowLobby();
    void ShowStatus(const std::string& text);
    engine::Network* network() const;

    engine::Event<>::Id lobby_listener_ = 0;
    engine::Event<net::DisconnectCause>::Id disconnect_listener_ = 0;
};

}  // namespace game
