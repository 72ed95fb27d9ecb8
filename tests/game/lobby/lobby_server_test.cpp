// Two clients of the game, each a full engine with the menu scene, in this process, and the real
// orvik-server on 127.0.0.1: A creates a room from the lobby's form, B finds it in the list and
// joins it with a click, both enter the play scene with the room's table and see both players,
// B leaves and A sees it.
#include <gtest/gtest.h>


#include <algorithm>
#include <chrono>
#include <set>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/network/network_view.h"
#include "engine/ui/button.h"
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
#include "game/play_scene/player_properties.h"
#include "menu_world.h"
#include "support/child_process.h"

using namespace lobby_test;
using testing_support::TestWorld;

namespace {

struct Client {
    TestWorld world;
    // Stays null until the test's connect step looks the menu up in the loaded scene.
    game::MainMenu* menu = nullptr;
    Client() {
        world.engine().AddSubsystem<engine::Network>();
        AddGame(world);
    }
    engine::Network& net() { return *engine::Network::Of(world.engine()); }
    // Looked up at each call and dereferenced at once, so call this and list() only while the menu
    // scene is loaded.
    game::ServerManager& manager() { return *Find<game::ServerManager>(world); }
    game::ScrollRectOptimizer& list() { return *Find<game::ScrollRectOptimizer>(world); }
};

TEST(LobbyWithServer, ARoomCreatedByOneClientIsFoundAndJoinedByAnother) {
    ClearPrefs();
    testing_support::ChildProcess server({ORVIK_SERVER_BINARY, "--bind", "127.0.0.1", "--port", "0"});
    ASSERT_TRUE(server.started());
    const std::uint16_t port = server.WaitForPort(60);
    ASSERT_NE(port, 0) << server.Output();
    Client a, b;
    // Both engines run in real time, in turns, as two game loops would.
    auto step = [&] {
        a.world.Step();
        b.world.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    };
    // Waits for what the server answers by real time, generously: a loaded machine is slow.
    auto wait = [&](const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < end) step();
        return done();
    };
    ASSERT_TRUE(StartMenu(a.world, step));
    ASSERT_TRUE(StartMenu(b.world, step));

    // The preferences are the process's: each player names itself just before connecting.
    auto connect = [&](Client& c, const std::string& nickname) {
        c.menu = Find<game::MainMenu>(c.world);
        c.menu->SetNickName(nickname);
        c.menu->region_table.Set(net::Region::eu, {"127.0.0.1", port});
        c.menu->Connect();
        return wait([&] { return c.net().InLobby() && c.menu->multiplayer_panel->activeSelf(); });
    };
    ASSERT_TRUE(connect(a, "Alice")) << server.Output();

    game::ServerManager& form = a.manager();
    form.server_create_setup.server_name_input_field->SetText("Integration");
    form.server_create_setup.gamemode_dropdown->SetValue(1);
    form.BuildMode->SetValue(1);
    form.server_create_setup.players_slider->SetValue(4);
    form.server_create_setup.pvp_toogle->SetIsOn(true);
    const std::vector<int>& grounds = game::MenuMapTextures();
    form.server_create_setup.map_texture->SetTexture(static_cast<int>(std::find(grounds.begin(), grounds.end(), 2000) - grounds.begin()));
    ASSERT_TRUE(form.server_create_setup.pvp_toogle->isOn());
    const game::ServerManager::RoomRequest request = form.RoomToCreate();
    engine::Transform* create = form.gameObject().transform().Find("CreatePanel/Create");
    ASSERT_NE(create, nullptr);
    ASSERT_TRUE(create->gameObject().GetComponent<engine::ui::Button>()->Click());
    ASSERT_TRUE(wait([&] { return a.net().InRoom(); })) << server.Output();
    EXPECT_NE(server.Output().find("room \"Integration\" created by Alice"), std::string::npos)
        << "the room is on the server process, not on a server of this process:\n" << server.Output();
    EXPECT_TRUE(wait([&] { return ActiveScene(a.world) == "CreativeMap"; }));

    ASSERT_TRUE(connect(b, "Bob")) << server.Output();
    game::ServerButton* entry = nullptr;
    ASSERT_TRUE(wait([&] {
        b.list().UpdateRoomList();
        entry = b.list().room_buttons.empty() ? nullptr : b.list().room_buttons[0]->GetComponent<game::ServerButton>();
        return entry != nullptr;
    }));
    EXPECT_EQ(entry->room_name_text->text(), "Integration");
    EXPECT_EQ(entry->players_text->text(), "1/4");
    EXPECT_EQ(entry->mode_text->text(), "CreativePrivate");
    EXPECT_EQ(entry->buildmode_text->text(), "Gravity Gun");
    EXPECT_FALSE(entry->pvp_icon->activeSelf());
    EXPECT_FALSE(entry->password_icon->activeSelf());
    EXPECT_EQ(b.list().servers_count_text->text(), "Servers: 1");
    ASSERT_TRUE(entry->gameObject().GetComponent<engine::ui::Button>()->Click());
    ASSERT_TRUE(wait([&] { return b.net().InRoom() && a.net().PlayerList().size() == 2; })) << server.Output();
    EXPECT_TRUE(wait([&] { return ActiveScene(b.world) == "CreativeMap"; }));

    // The room's table is the creation table, on both clients (the play scene adds its own keys).
    for (engine::Network* n : {&a.net(), &b.net()}) {
        const net::ValueMap& table = n->RoomProperties();
        for (const auto& [key, value] : request.properties) {
            auto it = table.find(key);
            ASSERT_NE(it, table.end()) << key;
            EXPECT_EQ(it->second, value) << key;
        }
        for (const auto& [key, value] : table) {
            const bool created = std::any_of(request.properties.begin(), request.properties.end(),
                                             [&](const auto& p) { return p.first == key; });
            EXPECT_TRUE(created || key == "RoomCreatorKey") << key << " = " << net::ToString(value);
        }
    }
    std::vector<std::string> names;
    for (const net::Player& p : a.net().PlayerList()) names.push_back(p.nickname);
    EXPECT_EQ(names, (std::vector<std::string>{"Alice", "Bob"}));
    // The menu's connection carries this install's id, so the server lets the room's creator
    // wear the creator mark (it once sent none, and the creator was refused as a stranger).
    EXPECT_FALSE(a.net().client().InstallId().empty());
    EXPECT_TRUE(wait([&] { return game::PlayerProperties::GetCreatorBool(a.net().PlayerList().front()); }))
        << server.Output();
    EXPECT_EQ(server.Output().find("not the room's creator"), std::string::npos) << server.Output();

    // Both players exist on both clients, each owned by its own player.
    auto owners = [](Client& c) {
        std::set<net::ActorId> out;
        c.world.engine().ForEachObject([&](engine::GameObject& go) {
            if (go.name() != "MyPlayer(Clone)" || go.IsDestroyRequested()) return;
            if (auto* view = go.GetComponent<engine::NetworkView>()) out.insert(view->OwnerActor());
        });
        return out;
    };
    const std::set<net::ActorId> both = {a.net().LocalPlayer()->actor, b.net().LocalPlayer()->actor};
    EXPECT_TRUE(wait([&] { return owners(a) == both && owners(b) == both; }))
        << owners(a).size() << " players on A, " << owners(b).size() << " on B";

    // B leaves: the play scene takes it back to the menu, and A sees it go with its player.
    ASSERT_TRUE(b.net().LeaveRoom());
    EXPECT_TRUE(wait([&] { return a.net().PlayerList().size() == 1; }));
    EXPECT_TRUE(wait([&] { return owners(a) == std::set<net::ActorId>{a.net().LocalPlayer()->actor}; }));
    EXPECT_TRUE(wait([&] { return ActiveScene(b.world) == "Menu"; }));
}

}  // namespace
