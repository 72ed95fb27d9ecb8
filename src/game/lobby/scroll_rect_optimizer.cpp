/*
 * Shows the room list in pages inside a scroll view and keeps it current while the panel is
 * enabled. A list, whether read on enabling or pushed by the network, goes through ShowRooms,
 * which stores it and works out the counts, and then UpdatePage, which rebuilds the entries of one
 * page. Pushed lists are first gathered until the next frame and pass through RefreshRooms, which
 * restores the page and scroll position. The page switches call back into NextPage and
 * PreviousPage.
 */
#include "game/lobby/scroll_rect_optimizer.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/network/network.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/lobby/server_button.h"
#include "game/lobby/server_manager.h"
#include "kelmo/localization/localization_manager.h"

namespace game {
namespace {

void DestroyAll(engine::Engine& engine, std::vector<engine::Ref<engine::GameObject>>& objects) {
    for (auto& object : objects) {
        if (!object) continue;
        object->SetActive(false);  // out of the layout at once; destroyed at the end of the frame
        engine.Destroy(object.Get());
    }
    objects.clear();
}

}  // namespace

// Pages count from 1 and the last one may be short: page 2 with 20 per page and 33 rooms gives
// "21-33".
std::string ScrollRectOptimizer::PageLabel(int page, int rooms_per_page, int rooms) {
    const int first = (page - 1) * rooms_per_page + 1;
    const int last = std::min(page * rooms_per_page, rooms);
    return std::to_string(first) + "-" + std::to_string(last);
}

void ScrollRectOptimizer::Created() { server_list = engine::Ref<ServerManager>(GetComponent<ServerManager>()); }

void ScrollRectOptimizer::Enabled() {
    engine::Network* n = engine::Network::Of(engine());
    if (!n) return;
    refresh_pending_ = false;  // a refresh asked for before the panel closed died with it
    list_listener_ = n->RoomListUpdated.Add([this](const std::vector<net::RoomInfo>& rooms) {
        // Stored even when a refresh is already waiting, so the one refresh shows the newest list.
        pushed_rooms_ = rooms;
        if (refresh_pending_) return;
        refresh_pending_ = true;
        // The service's counts come right after its list: show both, at the next frame, once
        // for however many lists arrived in between.
        Invoke([this] {
            refresh_pending_ = false;
            engine::Network* network = engine::Network::Of(engine());
            RefreshRooms(std::move(pushed_rooms_), network ? network->client().Statistics().players : 0);
        }, 0);
    });
    // The listener only hears of later lists, so the one already held is shown now.
    UpdateRoomList();
}

// The handler captures this, so it must not stay registered once the panel is off.
void ScrollRectOptimizer::Disabled() {
    if (engine::Network* n = engine::Network::Of(engine())) n->RoomListUpdated.Remove(list_listener_);
}

void ScrollRectOptimizer::UpdateRoomList() {
    engine::Network* n = engine::Network::Of(engine());
    if (!n) return;
    ShowRooms(n->RoomList(), n->client().Statistics().players);
}

void ScrollRectOptimizer::ShowRooms(std::vector<net::RoomInfo> rooms, int players) {
    room_info = std::move(rooms);
    const int n = static_cast<int>(room_info.size());
    if (player_count_text)
        player_count_text->SetText(Kelmo::Localization::LocalizationManager::GetString("lobby_players_count", "Players: ") +
                                   std::to_string(players));
    if (servers_count_text)
        servers_count_text->SetText(Kelmo::Localization::LocalizationManager::GetString("lobby_servers_count", "Servers: ") +
                                    std::to_string(n));
    // At least 1, which keeps the division below valid. The page count rounds up: 33 rooms at 20
    // per page give (33 + 19) / 20 = 2, and no rooms give 0 pages.
    const int per_page = std::max(1, room_count);
    pages = (n + per_page - 1) / per_page;
    UpdatePage(1);
}

void ScrollRectOptimizer::RefreshRooms(std::vector<net::RoomInfo> rooms, int players) {
    // Page and scroll offset must be read before ShowRooms, which goes back to page 1 and scrolls
    // to the top.
    const int page = current_page;
    // A pushed list keeps the reader's place: the same page, scrolled as far down as it was
    // (the scroll view's clamping takes it back in if the page got shorter).
    engine::ui::RectTransform* content = scroll_rect ? scroll_rect->content.Get() : nullptr;
    const math::Vec2 scrolled = content ? content->anchoredPosition() : math::Vec2{};
    ShowRooms(std::move(rooms), players);
    const int last = std::max(1, pages);
    // If the list shrank from 3 pages to 2, a reader on page 3 lands on page 2. The old offset is
    // then dropped, as it belonged to another page.
    const int shown = std::min(page, last);
    if (shown != 1) UpdatePage(shown);
    if (content && shown == page) content->SetAnchoredPosition(scrolled);
}

void ScrollRectOptimizer::UpdatePage(int page) {
    if (scroll_rect) scroll_rect->SetVerticalNormalizedPosition(1);
    current_page = page;
    DestroyAll(engine(), room_buttons);
    DestroyAll(engine(), swith_buttons);

    const int n = static_cast<int>(room_info.size());
    const int per_page = std::max(1, room_count);
    // Indexes run from first up to but not including end: page 2 at 20 per page with 33 rooms
    // covers 20 to 32.
    const int first = std::max(0, (page - 1) * per_page);
    const int end = std::min(page * per_page, n);
    if (empty_text) empty_text->SetActive(n == 0);
    if (!button_parent) return;
    const std::string label = PageLabel(page, per_page, n);
    // A switch is created before the entries and another after them; a single page needs neither.
    if (pages > 1) AddSwitch(label);
    for (int i = first; i < end; ++i) {
        engine::GameObject* entry = engine().Instantiate(server_button, &button_parent->transform());
        if (!entry) break;
        entry->transform().SetLocalScale({1, 1, 1});
        room_buttons.emplace_back(entry);
        if (ServerButton* b = entry->GetComponent<ServerButton>()) {
            b->SetupInfo(room_info[static_cast<std::size_t>(i)], server_list.Get());
            if (server_list) server_list->ShowLastFailure(*b);
        }
    }
    if (pages > 1) AddSwitch(label);
}

// Needs button_parent to be set; UpdatePage returns before calling this when it is not.
engine::GameObject* ScrollRectOptimizer::AddSwitch(const std::string& label) {
    engine::GameObject* page_switch = engine().Instantiate(switch_button_template, &button_parent->transform());
    if (!page_switch) return nullptr;
    page_switch->transform().SetLocalScale({1, 1, 1});
    page_switch->transform().SetLocalPosition({0, 0, 0});
    swith_buttons.emplace_back(page_switch);
    if (auto* b = page_switch->GetComponent<ScrollRectOptimizerButton>()) b->Setup(label, this);
    return page_switch;
}

// Does nothing on the last page or when the list is empty.
void ScrollRectOptimizer::NextPage() {
    if (pages >= current_page + 1) UpdatePage(current_page + 1);
}

void ScrollRectOptimizer::PreviousPage() {
    if (current_page - 1 >= 1) UpdatePage(current_page - 1);
}

void ScrollRectOptimizerButton::Setup(const std::string& count, ScrollRectOptimizer* root_script) {
    if (count_rooms) count_rooms->SetText(count);
    scroll_rect_optimizer = engine::Ref<ScrollRectOptimizer>(root_script);
}

// Turning the page discards the switch this was called on; DestroyAll leaves the actual
// destruction to the end of the frame, so the call can still return through it.
void ScrollRectOptimizerButton::NextPage() {
    if (scroll_rect_optimizer) scroll_rect_optimizer->NextPage();
}

void ScrollRectOptimizerButton::PreviousPage() {
    if (scroll_rect_optimizer) scroll_rect_optimizer->PreviousPage();
}

}  // namespace game
