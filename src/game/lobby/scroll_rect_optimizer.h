// ScrollRectOptimizer: the lobby's paged room list. It shows room_count rooms per page (so a
// long list never builds hundreds of entries), with a page switch above and below the entries
// when there is more than one page, and the service's player and room counts.
//
// ScrollRectOptimizerButton: a page switch: the page's room range ("31-31") and two arrows.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "net/client_types.h"

namespace engine {
class GameObject;
namespace ui {
class RectTransform;
class ScrollRect;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class ServerManager;

class ScrollRectOptimizer final : public engine::Component {
public:
    static constexpr const char* kSwitchButtonTemplate = "Lobby/PageSwitch";

    int room_count = 30;  // rooms per page
    engine::Ref<engine::ui::Text> player_count_text;
    engine::Ref<engine::ui::Text> servers_count_text;
    engine::Ref<engine::ui::ScrollRect> scroll_rect;
    std::string switch_button_template = kSwitchButtonTemplate;
    std::string server_button = "Lobby/ServerButton";
    engine::Ref<engine::ui::RectTransform> button_parent;
    std::vector<net::RoomInfo> room_info;
    std::vector<engine::Ref<engine::GameObject>> swith_buttons;
    std::vector<engine::Ref<engine::GameObject>> room_buttons;
    engine::Ref<ServerManager> server_list;  // on the same object
    int pages = 0;
    int current_page = 1;
    // Optional: shown while the list is empty.
    engine::Ref<engine::GameObject> empty_text;

    // The first and last room of a page, 1-based: "1-30", "31-31".
    static std::string PageLabel(int page, int rooms_per_page, int rooms);

    // Lists the rooms the service lists now.
    void UpdateRoomList();
    // Lists the given rooms, with `players` connected to the service, from the first page.
    void ShowRooms(std::vector<net::RoomInfo> rooms, int players);
    // The same, staying on the page shown when it still exists.
    void RefreshRooms(std::vector<net::RoomInfo> rooms, int players);
    void UpdatePage(int page);
    void NextPage();
    void PreviousPage();

protected:
    void Created() override;
    // While the panel is open the list follows the service, which pushes every change: a
    // closed room leaves the list without a click on Refresh. The page shown stays (or the
    // last page, when the list got shorter).
    void Enabled() override;
    void Disabled() override;

private:
    engine::GameObject* AddSwitch(const std::string& label);

    engine::Event<const std::vector<net::RoomInfo>&>::Id list_listener_ = 0;
    bool refresh_pending_ = false;
    std::vector<net::RoomInfo> pushed_rooms_;
};

class ScrollRectOptimizerButton final : public engine::Component {
public:
    engine::Ref<engine::ui::Text> count_rooms;
    engine::Ref<ScrollRectOptimizer> scroll_rect_optimizer;

    void Setup(const std::string& count, ScrollRectOptimizer* root_script);
    void NextPage();
    void PreviousPage();
};

}  // namespace game
