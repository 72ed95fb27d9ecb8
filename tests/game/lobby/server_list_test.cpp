// The lobby's lists: the paged list of rooms with its page switches, and what one entry shows.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/content/register_content.h"
#include "game/lobby/main_menu.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/lobby/scroll_rect_optimizer.h"
#include "game/lobby/server_button.h"
#include "game/lobby/server_manager.h"
#include "menu_world.h"

using namespace lobby_test;
using game::ScrollRectOptimizer;
using game::ScrollRectOptimizerButton;
using game::ServerButton;
using testing_support::TestWorld;

namespace {

// A listing of 3 of 10 players on "Castle" with map texture 55, which the entry test reads back.
// The lock is a field of the room itself; the map, modes and PvP travel as named properties.
net::RoomInfo Room(const std::string& name, int game_mode = 0, int build_mode = 0, bool pvp = false,
                   bool locked = false) {
    net::RoomInfo r;
    r.name = name;
    r.player_count = 3;
    r.max_players = 10;
    r.has_password = locked;
    r.properties = {{"Map", net::Value("Castle")}, {"MapTexture", net::Value::Int32(55)}, {"PvP", net::Value(pvp)},
                    {"GameMode", net::Value::Int32(game_mode)}, {"BuildMode", net::Value::Int32(build_mode)}};
    return r;
}

// Names count from 1, so a room's number is its place in the list: with 30 to a page, page two
// begins at "Room 31".
std::vector<net::RoomInfo> Rooms(int n) {
    std::vector<net::RoomInfo> rooms;
    for (int i = 1; i <= n; ++i) rooms.push_back(Room("Room " + std::to_string(i)));
    return rooms;
}

struct ServerList : ::testing::Test {
    TestWorld world;
    ScrollRectOptimizer* list = nullptr;
    void SetUp() override {
        ClearPrefs();
        // The network has to exist before the menu starts on top of it; the tests later fetch this
        // same instance to raise its events.
        world.engine().AddSubsystem<engine::Network>();
        AddGame(world);
        // A fatal failure here makes gtest skip the test body, so no test goes on with a null
        // list.
        ASSERT_TRUE(StartMenu(world, [&] { world.Step(); }));
        Find<game::MainMenu>(world)->multiplayer_panel->SetActive(true);
        list = Find<ScrollRectOptimizer>(world);
    }
    std::string Label(std::size_t i) const {
        return list->swith_buttons.at(i)->GetComponent<ScrollRectOptimizerButton>()->count_rooms->text();
    }
    // The index counts within the page shown, not the whole list: on page two, 0 is "Room 31".
    std::string EntryName(std::size_t i) const {
        return list->room_buttons.at(i)->GetComponent<ServerButton>()->room_info.name;
    }
    // What the list container shows once the frame's destroys are done, top to bottom.
    std::vector<std::string> Shown() {
        world.Step();
        std::vector<std::string> out;
        for (engine::Transform* child : list->button_parent->transform().children()) {
            engine::GameObject& go = child->gameObject();
            if (!go.activeSelf()) continue;
            // The brackets tell a page switch from a room in the flat result, as in "[1-30]",
            // "Room 1".
            if (auto* s = go.GetComponent<ScrollRectOptimizerButton>()) out.push_back("[" + s->count_rooms->text() + "]");
            if (auto* b = go.GetComponent<ServerButton>()) out.push_back(b->room_info.name);
        }
        return out;
    }
};

// One list size and page with what must be on screen; entries counts the rooms of that page alone.
struct Paging {
    int rooms;
    int page;
    int pages;
    std::size_t entries;
    const char* first;
    const char* label;  // "" when there is no page switch
};

TEST_F(ServerList, ShowsThirtyRoomsAPageWithASwitchAboveAndBelowWhenThereAreMorePages) {
    // 31 rooms need a second page for the last one, while 30 fill one page exactly and so get no
    // switch. An empty list has 0 pages, yet its current page still reads 1.
    const Paging cases[] = {
        {31, 1, 2, 30, "Room 1", "1-30"},
        {31, 2, 2, 1, "Room 31", "31-31"},
        {30, 1, 1, 30, "Room 1", ""},
        {1, 1, 1, 1, "Room 1", ""},
        {0, 1, 0, 0, "", ""},
    };
    // All cases run on one list object, so each ShowRooms must also clear what the case before
    // left, including its page two.
    for (const Paging& c : cases) {
        SCOPED_TRACE(std::to_string(c.rooms) + " rooms, page " + std::to_string(c.page));
        list->ShowRooms(Rooms(c.rooms), 7);
        // The page-one cases make no call here, which checks that ShowRooms lands on the first
        // page by itself.
        if (c.page != 1) list->UpdatePage(c.page);
        EXPECT_EQ(list->pages, c.pages);
        EXPECT_EQ(list->current_page, c.page);
        EXPECT_EQ(list->servers_count_text->text(), "Servers: " + std::to_string(c.rooms));
        EXPECT_EQ(list->player_count_text->text(), "Players: 7");
        ASSERT_EQ(list->room_buttons.size(), c.entries);
        // An empty page has no entry 0, and at() would throw.
        if (c.entries) {
            EXPECT_EQ(EntryName(0), c.first);
        }
        const std::vector<std::string> shown = Shown();
        // A paged list has two more children than rooms, the switch at the top and its twin at the
        // bottom: 31 rooms on page one give 30 + 2 = 32.
        ASSERT_EQ(shown.size(), c.entries + (*c.label ? 2 : 0));
        if (*c.label) {
            EXPECT_EQ(shown.front(), std::string("[") + c.label + "]");
            EXPECT_EQ(shown.back(), std::string("[") + c.label + "]");
            EXPECT_EQ(shown[1], c.first);
        }
        EXPECT_EQ(list->empty_text->activeSelf(), c.rooms == 0);
    }
}

TEST_F(ServerList, ThePageSwitchMovesBetweenExistingPagesOnly) {
    // Two pages, so each page is also an end of the range, and one step too far can be tried on
    // both.
    list->ShowRooms(Rooms(31), 1);
    list->PreviousPage();
    EXPECT_EQ(list->current_page, 1);
    // The switch's own arrow, as a player presses it.
    engine::Transform* next = list->swith_buttons.front()->transform().Find("Next");
    ASSERT_NE(next, nullptr);
    // Clicking the button rather than calling NextPage also covers the wiring from the arrow to
    // the list.
    EXPECT_TRUE(next->gameObject().GetComponent<engine::ui::Button>()->Click());
    EXPECT_EQ(list->current_page, 2);
    EXPECT_EQ(EntryName(0), "Room 31");
    list->NextPage();
    EXPECT_EQ(list->current_page, 2);
    list->PreviousPage();
    EXPECT_EQ(list->current_page, 1);
    // Page one is 30 entries and two switches; an entry left over from page two would make 33.
    EXPECT_EQ(Shown().size(), 32u) << "the old page's entries are gone";
}

struct Entry {
    int game_mode, build_mode;
    bool pvp, locked;
    const char* mode;
    const char* build;
};

TEST_F(ServerList, AnEntryShowsTheRoomsListedProperties) {
    // PvP and the lock each appear both on and off, and the last row has both off, so the two
    // icons differ there and a mix-up between them would show.
    const Entry cases[] = {
        {0, 0, true, false, "CreativeFree", "Blocks"},
        {1, 1, false, true, "CreativePrivate", "Gravity Gun"},
        {2, 0, false, false, "CreativePrivate", "Blocks"},  // PvP10x10 lists as the private mode
    };
    for (const Entry& c : cases) {
        SCOPED_TRACE(c.mode);
        list->ShowRooms({Room("Here", c.game_mode, c.build_mode, c.pvp, c.locked)}, 1);
        // The pointer is used after the step too, so the entry must outlive its first frame and
        // not be rebuilt in it.
        ServerButton* b = list->room_buttons.at(0)->GetComponent<ServerButton>();
        world.Step();  // FirstActive shows the same again
        EXPECT_EQ(b->room_name_text->text(), "Here");
        EXPECT_EQ(b->map_name_text->text(), "Castle");
        EXPECT_EQ(b->players_text->text(), "3/10");
        EXPECT_EQ(b->mode_text->text(), c.mode);
        EXPECT_EQ(b->buildmode_text->text(), c.build);
        EXPECT_EQ(b->pvp_icon->activeSelf(), !c.pvp) << "the icon marks rooms where players are safe";
        EXPECT_EQ(b->password_icon->activeSelf(), c.locked);
        EXPECT_EQ(b->has_password, c.locked);
        ASSERT_TRUE(b->block_icon->sprite());
        // The sprite is compared by its texture resource, loaded from the path for the 55 that
        // Room() puts in MapTexture.
        EXPECT_EQ(b->block_icon->sprite()->texture, world.engine().resources().Load<engine::Image>(game::MaterialPath(55)));
    }
}

}  // namespace

namespace {

// Works on its own copy, so the caller's list stays whole. The match is on the full name.
std::vector<net::RoomInfo> Without(std::vector<net::RoomInfo> rooms, const std::string& name) {
    std::erase_if(rooms, [&](const net::RoomInfo& r) { return r.name == name; });
    return rooms;
}

// The service pushes each change of its list; the open panel follows it without Refresh.
TEST_F(ServerList, FollowsThePushedListAndKeepsThePageShown) {
    engine::Network& n = *engine::Network::Of(world.engine());
    n.RoomListUpdated.Invoke(Rooms(40));
    // The pushed list is checked only after a step, since the panel shows it with the frame and
    // not inside the event.
    world.Step();
    ASSERT_EQ(list->room_info.size(), 40u);
    list->NextPage();
    ASSERT_EQ(list->current_page, 2);

    // Several pushes within a frame are shown once, the last one.
    n.RoomListUpdated.Invoke(Rooms(45));
    n.RoomListUpdated.Invoke(Without(Rooms(45), "Room 35"));
    world.Step();
    EXPECT_EQ(list->room_info.size(), 44u);
    EXPECT_EQ(list->current_page, 2) << "a refresh does not throw the player back to the first page";
    std::vector<std::string> names;
    // Only the page shown has entries: rooms 31 to 45 without 35, so 14 names.
    for (std::size_t i = 0; i < list->room_buttons.size(); ++i) names.push_back(EntryName(i));
    EXPECT_EQ(std::count(names.begin(), names.end(), "Room 35"), 0) << "the closed room left the list";
    EXPECT_EQ(names.front(), "Room 31");

    // Scrolled down the page, a push keeps the place.
    world.Step(2);  // laid out
    engine::ui::RectTransform* content = list->scroll_rect->content.Get();
    list->scroll_rect->SetVerticalNormalizedPosition(0.4f);
    const math::Vec2 scrolled = content->anchoredPosition();
    // Were the offset near zero, the comparison below would pass even if the refresh had jumped to
    // the top.
    ASSERT_GT(scrolled.y, 50) << "the page is taller than the view";
    // Room 35 is back and 36 is gone, so the count stays 44 and the page keeps its 14 entries and
    // its height. The old offset therefore still fits.
    n.RoomListUpdated.Invoke(Without(Rooms(45), "Room 36"));
    world.Step(2);
    EXPECT_NEAR(content->anchoredPosition().y, scrolled.y, 0.5f) << "the refresh scrolled the page back to the top";

    // The list got shorter than the page shown: its last page.
    n.RoomListUpdated.Invoke(Rooms(12));
    world.Step();
    // 12 rooms make a single page, so page two no longer exists and the list must fall back to
    // page one.
    EXPECT_EQ(list->current_page, 1);
    EXPECT_EQ(list->room_buttons.size(), 12u);
    EXPECT_EQ(list->servers_count_text->text(), "Servers: 12");
}

struct ClickFailure {
    const char* what;
    bool full;                 // the listed room is full: the click itself refuses
    net::JoinError reason;     // else the service's answer to the join
    const char* text;
};

// A failed join is told on the entry that was clicked, not under the creation form.
TEST_F(ServerList, AFailedJoinIsShownOnTheClickedEntry) {
    // The first case is refused without an answer from the service, so its reason is never sent;
    // the other two depend on the event raised after the click.
    const ClickFailure cases[] = {
        {"full", true, net::JoinError::Full, "The room is full"},
        {"gone", false, net::JoinError::NotFound, "That server is gone"},
        {"closed", false, net::JoinError::Closed, "That server is closed"},
    };
    engine::Network& n = *engine::Network::Of(world.engine());
    game::ServerManager* manager = Find<game::ServerManager>(world);
    for (const ClickFailure& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<net::RoomInfo> rooms = Rooms(3);
        // A failure stays with its room across a rebuild, as the end of this test shows. With the
        // same names, the second entry would start the next case with the last error already open.
        for (net::RoomInfo& r : rooms) r.name += std::string(" ") + c.what;  // a new room each case
        // The second room becomes 10/10; it is the one clicked below.
        if (c.full) rooms[1].player_count = rooms[1].max_players;
        list->ShowRooms(rooms, 1);
        world.Step();
        ServerButton* clicked = list->room_buttons.at(1)->GetComponent<ServerButton>();
        ServerButton* other = list->room_buttons.at(0)->GetComponent<ServerButton>();
        ASSERT_FALSE(clicked->error_panel->activeSelf());
        ASSERT_TRUE(clicked->gameObject().GetComponent<engine::ui::Button>()->Click());
        // The event carries an operation and a reason but no room, so the entry can only be known
        // from the click before it.
        if (!c.full) n.JoinFailed.Invoke(net::JoinOperation::Join, c.reason);
        world.Step();
        EXPECT_TRUE(clicked->error_panel->activeInHierarchy());
        EXPECT_EQ(clicked->error_text->text(), c.text);
        EXPECT_FALSE(other->error_panel->activeSelf());
        EXPECT_EQ(manager->status_text->text(), "") << "the form's status line stays for the form";
    }
    // A pushed list rebuilds the entries: the failure stays on the room's new entry.
    std::vector<net::RoomInfo> again = Rooms(3);
    // The same names as in the last case, so "Room 2 closed" is found again.
    for (net::RoomInfo& r : again) r.name += " closed";
    n.RoomListUpdated.Invoke(again);
    world.Step();
    // The entry is fetched anew, because the push replaced the button that was clicked.
    EXPECT_EQ(list->room_buttons.at(1)->GetComponent<ServerButton>()->error_text->text(), "That server is closed");
    EXPECT_FALSE(list->room_buttons.at(0)->GetComponent<ServerButton>()->error_panel->activeSelf());

    // A failed creation still speaks under the form.
    n.JoinFailed.Invoke(net::JoinOperation::Create, net::JoinError::NameTaken);
    // The same event with Create instead of Join: the operation decides where the message appears.
    EXPECT_EQ(manager->status_text->text(), "A server of that name exists already");
}

}  // namespace
