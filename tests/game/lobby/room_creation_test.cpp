// Creating rooms from the form (the properties in their order), and joining them from the list:
// straight in, through the password panel (the server compares the password), or not at all
// when the room is full.
#include <gtest/gtest.h>

#include <climits>

#include "engine/ui/button.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/lobby/main_menu.h"
#include "game/lobby/map_texture.h"
#include "game/lobby/menu_scene.h"
#include "game/lobby/scroll_rect_optimizer.h"
#include "game/lobby/server_button.h"
#include "game/lobby/server_manager.h"
#include "game/lobby/single_player_menu.h"
#include "math/random.h"
#include "menu_world.h"
#include "net/orvik_schema.h"
#include "support/net_world_harness.h"

using namespace lobby_test;
using game::ServerButton;
using game::ServerManager;
using testing_support::NetHarness;
using testing_support::TestWorld;

namespace {

// SetTexture wants a position and not a ground number, so the forms below go through this. A
// number that is not in the list gives the list's size, one past the last position.
int IndexOfGround(int number) {
    const std::vector<int>& grounds = game::MenuMapTextures();
    return static_cast<int>(std::find(grounds.begin(), grounds.end(), number) - grounds.begin());
}

// Fills the creation form of a menu as a player would.
struct Form {
    // The tests fill these by position, so their order matters: Form{"Castle room", 2, 1, 12, 55,
    // true, ...} means mode 2, build mode 1, 12 players, ground 55 and PvP on.
    std::string name;
    int mode = 0, build = 0, players = 10, ground = 16;
    bool pvp = false;
    std::string password;

    // Sets every control, defaults included, because one menu is filled several times: the empty
    // password of a later form clears the "secret" typed by an earlier one.
    void FillIn(ServerManager& m) const {
        game::ServerCreateSetup& s = m.server_create_setup;
        s.server_name_input_field->SetText(name);
        s.gamemode_dropdown->SetValue(mode);
        m.BuildMode->SetValue(build);
        s.players_slider->SetValue(static_cast<float>(players));
        s.pvp_toogle->SetIsOn(pvp);
        s.map_texture->SetTexture(IndexOfGround(ground));
        s.password_input_field->SetText(password);
    }
};

// A single world with its menu up. A constructor cannot use the ASSERT macros, so a failed start
// leaves manager null, and each test asserts on it before going on.
struct MenuWorld {
    TestWorld world;
    ServerManager* manager = nullptr;
    MenuWorld() {
        world.engine().AddSubsystem<engine::Network>();
        AddGame(world);
        if (!StartMenu(world, [&] { world.Step(); })) return;
        manager = Find<ServerManager>(world);
    }
};

std::vector<std::string> Keys(const ServerManager::RoomRequest& r) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : r.properties) keys.push_back(key);
    return keys;
}

// The result refers into the request, which must outlive it. A key that is absent gives a static
// empty value, so the comparison fails instead of reading something invalid.
const net::Value& Property(const ServerManager::RoomRequest& r, const std::string& key) {
    static const net::Value none;
    for (const auto& [k, v] : r.properties)
        if (k == key) return v;
    return none;
}

TEST(RoomCreation, ThePropertiesFollowTheCreationTableInOrder) {
    ClearPrefs();
    MenuWorld w;
    ASSERT_TRUE(w.manager);
    struct Case {
        const char* what;
        std::string password;
        const char* save;  // root name of a save the room starts from, or null
        int texture;
    };
    const Case cases[] = {
        {"no password", "", nullptr, 55},
        {"with a password", "secret", nullptr, 55},
        {"from a save", "", "Texture1000", 1000},
    };
    // The seven properties a room has in every case, in the order they must be sent. "Password"
    // follows as the eighth only when one was typed, whereas the lobby keys name it in all cases.
    const std::vector<std::string> base = {"MapTexture", "GameMode", "MaxVehicles", "VehiclesCount", "Map", "PvP", "BuildMode"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Form{"Castle room", 2, 1, 12, 55, true, c.password}.FillIn(*w.manager);
        w.manager->SetMap("Castle");
        // Assigned in every case and not only for a save, because the same manager serves them
        // all.
        w.manager->create_server_from_save = c.save != nullptr;
        // "Texture1000" gives 1000, which must win over ground 55 from the form. That is why this
        // case expects a texture other than the one chosen.
        if (c.save) w.manager->map_texture = game::SinglePlayerMenu::TextureFromSaveRoot(c.save).value_or(-1);
        const ServerManager::RoomRequest r = w.manager->RoomToCreate();

        std::vector<std::string> keys = base;
        if (!c.password.empty()) keys.push_back("Password");
        EXPECT_EQ(Keys(r), keys);
        EXPECT_EQ(r.lobby_keys, (std::vector<std::string>{"Map", "MapTexture", "PvP", "GameMode", "BuildMode", "Password"}));
        EXPECT_EQ(r.name, "Castle room");
        EXPECT_EQ(r.max_players, 12);
        EXPECT_EQ(Property(r, "MapTexture"), net::Value::Int32(c.texture));
        EXPECT_EQ(Property(r, "GameMode"), net::Value::Int32(2));
        // The form filled above has no control for the two vehicle values, so 25 and 0 are
        // expected whatever the case.
        EXPECT_EQ(Property(r, "MaxVehicles"), net::Value::Int32(25));
        EXPECT_EQ(Property(r, "VehiclesCount"), net::Value::Int32(0));
        EXPECT_EQ(Property(r, "Map"), net::Value("Castle"));
        EXPECT_EQ(Property(r, "PvP"), net::Value(true));
        EXPECT_EQ(Property(r, "BuildMode"), net::Value::Int32(1));
        if (!c.password.empty()) {
            EXPECT_EQ(Property(r, "Password"), net::Value(c.password));
        }
    }
}

TEST(RoomCreation, AnEmptyNameGivesServerAndANumberFrom1To9999) {
    ClearPrefs();
    MenuWorld w;
    ASSERT_TRUE(w.manager);
    Form{}.FillIn(*w.manager);
    const std::string name = w.manager->RoomToCreate().name;
    ASSERT_EQ(name.rfind("Server ", 0), 0u) << name;
    // "Server " is seven characters long, so the number starts at index 7. stoi would accept "07"
    // or "7x" as 7, which is why the name is also rebuilt from the number and compared.
    const int n = std::stoi(name.substr(7));
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 9999);
    EXPECT_EQ(name, "Server " + std::to_string(n)) << "no leading zeros or trailing text";

    // A repeatable sequence with about 20 draws for each of the 9999 numbers, so that both ends
    // are reached; 0 must not appear here, unlike in the nicknames.
    math::DefaultRandom().SetSeed(11);
    int lowest = INT_MAX, highest = -1;
    for (int i = 0; i < 200000; ++i) {
        const int k = std::stoi(ServerManager::DefaultServerName().substr(7));
        lowest = std::min(lowest, k);
        highest = std::max(highest, k);
    }
    EXPECT_EQ(lowest, 1);
    EXPECT_EQ(highest, 9999);
}

// Several clients in the menu's lobby panel over the loopback server.
struct Lobby : ::testing::Test {
    // Three clients, so that one can create a room for two, the second can fill it and the third
    // can find it full.
    NetHarness h{3, net::OrvikSchema(), AddGame};
    void SetUp() override {
        ClearPrefs();
        for (int i = 0; i < h.size(); ++i) {
            ASSERT_TRUE(StartMenu(h.world(i), [&] { h.Step(); }));
            ASSERT_TRUE(h.Connect(i));
            // The client is already in the lobby by now, so this only brings up the panel.
            Find<game::MainMenu>(h.world(i))->Connect();
        }
    }
    ServerManager& Manager(int i) { return *Find<ServerManager>(h.world(i)); }
    game::ScrollRectOptimizer& List(int i) { return *Find<game::ScrollRectOptimizer>(h.world(i)); }
    // Gives up after 5 s of game time, which is at most 300 steps of the whole harness.
    bool Step(const std::function<bool()>& until) { return StepUntil([&] { h.Step(); }, until, 5); }
    // Refreshes client i's list until it shows `room`; its entry.
    ServerButton* EntryOf(int i, const std::string& room) {
        ServerButton* found = nullptr;
        // The list is refreshed before every look, the first one included, so an entry already
        // known is found without a step. After 5 s the result is null. A later refresh may replace
        // the entries, so the pointer should not be kept across one.
        Step([&] {
            List(i).UpdateRoomList();
            // Slots can be empty, hence the check before the component is read.
            for (auto& e : List(i).room_buttons)
                if (e && e->GetComponent<ServerButton>()->room_info.name == room) found = e->GetComponent<ServerButton>();
            return found != nullptr;
        });
        return found;
    }
    // A failed assertion here ends only this helper: the test is marked as failed but carries on
    // after the call.
    void Click(engine::GameObject& object) { ASSERT_TRUE(object.GetComponent<engine::ui::Button>()->Click()); }
    void Click(engine::GameObject& root, const std::string& path) {
        // The path is relative to the root, so "Panel/Join" is the Join object under the Panel
        // child of the password panel.
        engine::Transform* t = root.transform().Find(path);
        ASSERT_NE(t, nullptr) << path;
        Click(t->gameObject());
    }
};

TEST_F(Lobby, ALockedRoomAsksForThePasswordAndTheServerComparesIt) {
    Form{"Locked", 2, 0, 10, 1000, true, "secret"}.FillIn(Manager(0));
    Manager(0).CreateServer();
    ASSERT_TRUE(Step([&] { return h.net(0).InRoom(); }));
    EXPECT_TRUE(Step([&] { return ActiveScene(h.world(0)) == "CreativeMap"; })) << "a room loads the play scene";

    ServerButton* entry = EntryOf(1, "Locked");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->password_icon->activeSelf());
    EXPECT_EQ(entry->mode_text->text(), "CreativePrivate");
    ServerManager& b = Manager(1);
    Click(entry->gameObject());
    EXPECT_TRUE(b.password_panel->activeSelf());
    EXPECT_EQ(b.current_server_name, "Locked");
    EXPECT_TRUE(h.net(1).InLobby()) << "nothing is asked of the server before a password is typed";

    // The wrong password goes first, so the right one is then typed into the same open panel.
    b.check_password_input_field->SetText("wrong");
    Click(*b.password_panel, "Panel/Join");
    EXPECT_TRUE(Step([&] { return b.password_hint->text() == "Wrong password"; }));
    EXPECT_TRUE(h.net(1).InLobby());
    EXPECT_TRUE(b.password_panel->activeSelf()) << "the panel stays for another try";

    b.check_password_input_field->SetText("secret");
    Click(*b.password_panel, "Panel/Join");
    ASSERT_TRUE(Step([&] { return h.net(1).InRoom(); }));
    EXPECT_TRUE(Step([&] { return ActiveScene(h.world(1)) == "CreativeMap"; }));
    // What the joined client may see: the seven creation properties without "Password". Map is
    // empty because this test does not call SetMap, and 1000 is the ground chosen in the form.
    const net::ValueMap expected = {{"MapTexture", net::Value::Int32(1000)}, {"GameMode", net::Value::Int32(2)},
                                    {"MaxVehicles", net::Value::Int32(25)}, {"VehiclesCount", net::Value::Int32(0)},
                                    {"Map", net::Value("")}, {"PvP", net::Value(true)}, {"BuildMode", net::Value::Int32(0)}};
    EXPECT_EQ(net::ToString(h.net(1).RoomProperties()), net::ToString(expected)) << "the password stays on the server";
}

TEST_F(Lobby, AnOpenRoomJoinsWithoutThePanelAndAFullOneSaysSo) {
    // Two places: the creator takes one and client 1 the other, which leaves none for client 2.
    Form{"Pair", 0, 0, 2, 16, false, ""}.FillIn(Manager(0));
    Manager(0).CreateServer();
    ASSERT_TRUE(Step([&] { return h.net(0).InRoom(); }));

    ServerButton* entry = EntryOf(1, "Pair");
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->password_icon->activeSelf());
    EXPECT_TRUE(entry->pvp_icon->activeSelf());
    Click(entry->gameObject());
    EXPECT_FALSE(Manager(1).password_panel->activeSelf());
    ASSERT_TRUE(Step([&] { return h.net(1).InRoom(); }));

    ServerButton* full = nullptr;
    // Finding the entry is not enough, since the list may still show the room from before client 1
    // joined. The lookup is repeated until the count reads "2/2".
    Step([&] {
        full = EntryOf(2, "Pair");
        return full && full->players_text->text() == "2/2";
    });
    ASSERT_NE(full, nullptr);
    ASSERT_EQ(full->players_text->text(), "2/2");
    Click(full->gameObject());
    // Half a second of steps for the refusal to come back from the server.
    h.Step(30);
    full = EntryOf(2, "Pair");  // the list may have been rebuilt by the service's pushes since
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->error_text->text(), "The room is full") << "said on the entry that was clicked";
    EXPECT_TRUE(full->error_panel->activeSelf());
    EXPECT_TRUE(h.net(2).InLobby());
    EXPECT_FALSE(Manager(2).password_panel->activeSelf());
    // The refused join has not opened a second room.
    EXPECT_EQ(h.loopback().server().RoomCount(), 1u);

    // The unpaged list shows the same, and a refresh replaces its entries.
    ServerManager& unpaged = Manager(2);
    // Gives the manager a parent object of its own to put entries under, apart from the paged list
    // used so far.
    unpaged.button_parent = engine::Ref<engine::ui::RectTransform>(
        engine::ui::CreateUiObject(h.world(2).engine(), "Unpaged", &unpaged.transform())->GetComponent<engine::ui::RectTransform>());
    unpaged.UpdateServerList();
    unpaged.UpdateServerList();
    // Gives the removal of the replaced entries a frame to finish before the children are counted.
    h.Step();
    ASSERT_EQ(unpaged.server_buttons.size(), 1u);
    EXPECT_EQ(unpaged.server_buttons[0]->GetComponent<ServerButton>()->players_text->text(), "2/2");
    // The manager's own list could hold one button while an old one still hung under the parent,
    // so the children are counted too.
    EXPECT_EQ(unpaged.button_parent->transform().childCount(), 1);
}

TEST_F(Lobby, AFailedCreationKeepsThePlayerInTheLobbyAndSaysWhy) {
    Form{"Twice", 0, 0, 4, 16, false, ""}.FillIn(Manager(0));
    Manager(0).CreateServer();
    ASSERT_TRUE(Step([&] { return h.net(0).InRoom(); }));
    // The same name as the room that client 0 already holds, which is what makes this creation
    // fail.
    Form{"Twice", 0, 0, 4, 16, false, ""}.FillIn(Manager(1));
    Manager(1).CreateServer();
    // The refusal arrives some steps later. Any text will do here, as the wording is not part of
    // the check.
    EXPECT_TRUE(Step([&] { return !Manager(1).status_text->text().empty(); }));
    EXPECT_TRUE(h.net(1).InLobby());
    EXPECT_EQ(ActiveScene(h.world(1)), "Menu");
}

}  // namespace
