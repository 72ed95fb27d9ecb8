// The menu's first page: nickname and region kept in the stored preferences, the lobby panel
// after connecting, offline play, the game version string and the scene timer.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>

#include "engine/device/device.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/lobby/game_version.h"
#include "game/lobby/main_menu.h"
#include "game/lobby/map_texture.h"
#include "game/lobby/menu_scene.h"
#include "game/lobby/single_player_menu.h"
#include "game/lobby/timer_to_load_scene.h"
#include "kelmo/scene_management/scene_loader_base.h"
#include "math/random.h"
#include "menu_world.h"
#include "net/orvik_schema.h"
#include "support/net_world_harness.h"

using namespace lobby_test;
using game::MainMenu;
using game::SinglePlayerMenu;
using testing_support::NetHarness;
using testing_support::TestWorld;

namespace {

// Gives -1 unless the text is the prefix followed by a plain decimal number and nothing else:
// "Player0" gives 0, while "Player", "Player07" and "Player7x" give -1. The tests can therefore
// check both the form and the range of a name with one comparison.
int NumberAfter(const std::string& text, const std::string& prefix) {
    static const std::regex digits("(0|[1-9][0-9]*)");
    if (text.rfind(prefix, 0) != 0) return -1;
    const std::string rest = text.substr(prefix.size());
    return std::regex_match(rest, digits) ? std::stoi(rest) : -1;
}

TEST(MainMenuNickname, IsPlayerAndANumberFrom0To9999BothIncluded) {
    // The fixed seed makes every run draw the same names. 200000 draws over 10000 numbers are
    // about 20 for each, enough for both ends of the range to turn up.
    math::DefaultRandom().SetSeed(7);
    int lowest = INT_MAX, highest = -1;
    for (int i = 0; i < 200000; ++i) {
        const std::string name = MainMenu::DefaultNickname();
        const int n = NumberAfter(name, "Player");
        ASSERT_GE(n, 0) << name;
        ASSERT_LE(n, 9999) << name;
        lowest = std::min(lowest, n);
        highest = std::max(highest, n);
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 9999);
}

// One set of stored preferences and the region the menu should start with. A nullopt leaves its
// key out of the store, which is a different case from an empty nickname that was stored.
struct Start {
    const char* what;
    std::optional<std::string> nickname;
    std::optional<int> region;
    net::Region expect_region;
};

TEST(MainMenuStart, RestoresOrMakesTheNicknameAndRestoresTheRegion) {
    const Start cases[] = {
        {"first start", std::nullopt, std::nullopt, net::Region::eu},
        {"stored", "Zed", 9, net::Region::kr},
        {"a region no build has", "Zed", 42, net::Region::eu},
        {"an empty name left in the field", "", std::nullopt, net::Region::eu},
        {"only spaces", "   ", std::nullopt, net::Region::eu},
    };
    for (const Start& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one store, so without this a case that stores no region would start with
        // the region of the case before it.
        ClearPrefs();
        // The values are written before the world is built, so the menu meets them as it would
        // those of an earlier run.
        TestWorld::StorePrefs([&](engine::Prefs& stored) {
            if (c.nickname) stored.SetString(MainMenu::kNicknameKey, *c.nickname);
            if (c.region) stored.SetInt(MainMenu::kRegionKey, *c.region);
        });
        TestWorld world;
        engine::Prefs& prefs = world.engine().prefs();
        world.engine().AddSubsystem<engine::Network>();
        AddGame(world);
        ASSERT_TRUE(StartMenu(world, [&] { world.Step(); }));
        MainMenu* menu = Find<MainMenu>(world);
        const std::string stored = prefs.GetString(MainMenu::kNicknameKey);
        // Only a usable name is expected back unchanged. Looking at the first character is enough
        // to tell the "only spaces" case apart, because no name in the table has a leading space
        // before other text.
        if (c.nickname && !c.nickname->empty() && c.nickname->front() != ' ') {
            EXPECT_EQ(stored, *c.nickname);
        } else {
            EXPECT_GE(NumberAfter(stored, "Player"), 0) << "stored at once: " << stored;
        }
        // Holds for a restored and for a generated name alike: what the player sees in the field
        // is what was stored.
        EXPECT_EQ(menu->input_field->text(), stored);
        EXPECT_EQ(menu->current_region, c.expect_region);
        EXPECT_TRUE(menu->main_menu->activeSelf());
        EXPECT_FALSE(menu->multiplayer_panel->activeSelf());
    }
}

TEST(MainMenuStart, RegionsOutsideTheTableAreRefused) {
    ClearPrefs();
    TestWorld world;
    AddGame(world);
    ASSERT_TRUE(StartMenu(world, [&] { world.Step(); }));
    MainMenu* menu = Find<MainMenu>(world);
    menu->SetRegion(11);
    EXPECT_EQ(menu->current_region, net::Region::ru);
    // The two values just outside the table, one below its first index and one past its last. The
    // stored 11 checked at the end shows that a refused region does not reach the preferences
    // either.
    for (int bad : {-1, net::kRegionCount}) menu->SetRegion(bad);
    EXPECT_EQ(menu->current_region, net::Region::ru);
    EXPECT_EQ(world.engine().prefs().GetInt(MainMenu::kRegionKey), 11);
}

// One client over the harness, standing in the menu with the nickname "Alice" but not connected.
// The engine scope is declared after the harness because it needs the harness's engine, and so it
// also ends before the harness is destroyed.
struct LobbyEntry : ::testing::Test {
    NetHarness h{1, net::OrvikSchema(), AddGame};
    // The client's engine is current for the test's own calls into the menu and the framework.
    engine::Engine::Scope scope{h.world(0).engine()};
    MainMenu* menu = nullptr;
    void SetUp() override {
        ClearPrefs();
        // Set before the menu starts, so that the menu restores "Alice" rather than making up a
        // numbered name.
        h.world(0).engine().prefs().SetString(MainMenu::kNicknameKey, "Alice");
        ASSERT_TRUE(StartMenu(h.world(0), [&] { h.Step(); }));
        menu = Find<MainMenu>(h.world(0));
    }
    // Both halves are needed: the lobby panel replaces the first page, so a state with both or
    // neither showing does not count.
    bool LobbyShown() const { return menu->multiplayer_panel->activeSelf() && !menu->main_menu->activeSelf(); }
};

TEST_F(LobbyEntry, ThePanelFollowsConnectAndTheNicknameTheNextLobbyEntry) {
    // Entering the lobby without the player having pressed connect changes nothing on screen.
    ASSERT_TRUE(h.Connect(0));
    h.Step(3);
    EXPECT_FALSE(LobbyShown());

    // Connect while already in the lobby shows the panel at once.
    menu->Connect();
    EXPECT_TRUE(LobbyShown());

    // A field emptied before connecting still gives the room a name.
    menu->SetNickName(" ");
    // A nickname is applied on entering the lobby, so the client has to leave and come back before
    // the replacement for " " can be seen.
    h.net(0).Disconnect();
    h.Step(2);
    menu->Connect();
    // The panel alone does not prove that the new lobby entry has happened, so the network state
    // is awaited with it.
    ASSERT_TRUE(h.StepUntil([&] { return LobbyShown() && h.net(0).InLobby(); }));
    EXPECT_GE(NumberAfter(h.net(0).NickName(), "Player"), 0) << h.net(0).NickName();
    EXPECT_EQ(menu->input_field->text(), h.net(0).NickName());

    // A new nickname waits for the next lobby entry.
    menu->SetNickName("Renamed");
    h.Step(5);
    EXPECT_NE(h.net(0).NickName(), "Renamed");
    h.net(0).Disconnect();
    h.Step(2);
    // This connects through the harness and not through the menu's button, which shows that the
    // name is taken up by the lobby entry itself, whoever asked for it.
    ASSERT_TRUE(h.Connect(0));
    EXPECT_EQ(h.net(0).NickName(), "Renamed");
    EXPECT_TRUE(LobbyShown());
}

TEST_F(LobbyEntry, AnOfflineMapNeverOnlineStillKnowsTheMenusNickname) {
    // Nothing has connected before this call, so the nickname cannot have come from a lobby entry.
    Find<SinglePlayerMenu>(h.world(0))->SinglePlayNew();
    EXPECT_TRUE(h.net(0).OfflineMode());
    EXPECT_EQ(h.net(0).NickName(), "Alice") << "what the chat signs lines with";
}

TEST_F(LobbyEntry, ANewOfflineMapLeavesTheServiceFirstAndLoadsThePlaySceneOnTheChosenGround) {
    ASSERT_TRUE(h.Connect(0));
    menu->Connect();
    SinglePlayerMenu* offline = Find<SinglePlayerMenu>(h.world(0));
    const std::vector<int>& grounds = game::MenuMapTextures();
    // SetTexture takes a position in the list of grounds, while the preference checked below holds
    // the ground's number, 55.
    const int lava = static_cast<int>(std::find(grounds.begin(), grounds.end(), 55) - grounds.begin());
    offline->map_texture->SetTexture(lava);

    offline->SinglePlayNew();
    EXPECT_TRUE(h.net(0).OfflineMode());
    EXPECT_EQ(h.world(0).engine().prefs().GetInt(SinglePlayerMenu::kMapTextureKey), 55);
    EXPECT_TRUE(StepUntil([&] { h.Step(); }, [&] { return ActiveScene(h.world(0)) == "CreativeMap"; }));
    EXPECT_TRUE(StepUntil([&] { h.Step(); }, [&] { return h.loopback().server().ConnectionCount() == 0; }))
        << "the server saw the client leave";

    // Back in the menu after playing alone, the multiplayer button leaves offline mode again.
    ASSERT_TRUE(StepUntil([&] { h.Step(); }, [] { return !Kelmo::SceneManagement::SceneLoaderBase::IsLoadingLevel(); }));
    {
        engine::Engine::Scope scope(h.world(0).engine());
        Kelmo::SceneManagement::SceneLoaderBase::SwitchToScene("Menu", -1);
    }
    ASSERT_TRUE(StepUntil([&] { h.Step(); }, [&] { return ActiveScene(h.world(0)) == "Menu"; }));
    // One more step lets the new menu run its first frame, as StartMenu does.
    h.Step();
    // The pointer from SetUp belongs to the menu scene that was left, so the component is looked
    // up again.
    menu = Find<MainMenu>(h.world(0));
    menu->region_table.Set(net::Region::eu, {"127.0.0.1", 9});  // nothing is reached in this test
    // The checks that follow run without a step in between, so they see the attempt while it is
    // still under way.
    menu->Connect();
    EXPECT_FALSE(h.net(0).OfflineMode());
    EXPECT_EQ(h.net(0).client().state(), net::Client::State::Connecting);
    EXPECT_EQ(menu->status_text->text(), "Connecting...");
    h.net(0).Disconnect();
}

TEST(SinglePlayerMenuSaves, TheTextureNumberComesFromTheSavesRootName) {
    // Digits after "Texture" are the number itself, and "Desert" stands for 10. Without digits,
    // with a letter in their place or with an empty name there is no number, which is nullopt and
    // not 0.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"Texture3", 3}, {"Texture1000", 1000}, {"Desert", 10},
        {"Texture", std::nullopt}, {"Texturex", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [root, texture] : cases) EXPECT_EQ(SinglePlayerMenu::TextureFromSaveRoot(root), texture) << root;
}

TEST(GameVersion, IsTheNineLetterWordAndTheApplicationVersion) {
    const std::string_view word = game::GameVersionWord();
    ASSERT_EQ(word.size(), 9u);
    // The cast matters because isalpha is undefined for a negative char.
    for (char c : word) EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(c))) << word;
    EXPECT_EQ(game::GameVersion(), std::string(word) + engine::Device::Current().ApplicationVersion());
}

TEST(TimerToLoadScene, SwitchesToItsSceneAfterItsTime) {
    ClearPrefs();
    TestWorld world;
    AddGame(world);
    world.RegisterScene("Splash", [](engine::Engine& e, engine::Scene&) {
        auto* timer = e.CreateGameObject("Timer")->AddComponent<game::TimerToLoadScene>();
        timer->time = 1.5f;
    });
    ASSERT_TRUE(StartMenu(world, [&] { world.Step(); }));
    {
        // SwitchToScene is static and takes no world, so the engine it should act on is made
        // current for the call.
        engine::Engine::Scope scope(world.engine());
        Kelmo::SceneManagement::SceneLoaderBase::SwitchToScene("Splash", -1);
    }
    // The menu was already up once, so seeing "Menu" at the end proves something only after
    // "Splash" has been active.
    ASSERT_TRUE(StepUntil([&] { world.Step(); }, [&] { return ActiveScene(world) == "Splash"; }));
    // Stops 0.1 s short of the timer's 1.5 s, when no load may have begun. The wait after it
    // allows 5 s, or 300 steps, for the rest of the time and the load.
    world.Advance(1.4f);
    EXPECT_FALSE(Kelmo::SceneManagement::SceneLoaderBase::IsLoadingLevel());
    EXPECT_TRUE(StepUntil([&] { world.Step(); }, [&] { return ActiveScene(world) == "Menu"; }, 5));
}

}  // namespace
