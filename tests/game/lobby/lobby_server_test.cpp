// Two clients of the game, each a full engine with the menu scene, in this process, and the real
// orvik-server on 127.0.0.1: A creates a room from the lobby's form, B finds it in the list and
// joins it with a click, both enter the play scene with the room's table and see both players,
// B leaves and A sees it.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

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
#include "menu_world.h"

// posix_spawn takes the child's environment as an argument, and POSIX leaves it to the program to
// declare this variable.
extern char** environ;

using namespace lobby_test;
using testing_support::TestWorld;

namespace {

// The address is zeroed, so bind asks for port 0 and the kernel picks an unused one, which
// getsockname then reads back. The socket is closed before returning so that the server process
// can bind the same number.
std::uint16_t FreeUdpPort() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    // The port comes back in network byte order, while the command line and the region table need
    // the plain number.
    return ntohs(address.sin_port);
}

// Owns one server child: the constructor starts it with its output going to a log file, the
// destructor kills and reaps it. Tests learn what the server did by reading that log.
class ServerProcess {
public:
    explicit ServerProcess(std::uint16_t port) : log_(testing::TempDir() + "orvik_lobby_server_" + std::to_string(port) + ".log") {
        const std::string port_text = std::to_string(port);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // O_TRUNC drops what an earlier run on the same port left, so an old "listening" line
        // cannot pass for this server's.
        posix_spawn_file_actions_addopen(&actions, 1, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // File actions run in the order they were added, so descriptor 1 is already the log when 2
        // is made a copy of it. Both share one file offset and do not overwrite each other.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        // argv[0] is the program's own path by convention, and the null pointer ends the list.
        const char* argv[] = {ORVIK_SERVER_BINARY, "--bind", "127.0.0.1", "--port", port_text.c_str(), nullptr};
        // posix_spawn returns an error number, with 0 for success. True means only that the
        // process was started; whether it listens yet has to be read from the log.
        spawned_ = posix_spawn(&pid_, ORVIK_SERVER_BINARY, &actions, nullptr, const_cast<char**>(argv), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ServerProcess() {
        // kill with -1 would signal every process this user may signal, so the initial value of
        // pid_ must never reach it.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            // Reaps the child, so no zombie is left and the server is gone when the destructor
            // returns.
            waitpid(pid_, nullptr, 0);
        }
    }
    bool spawned() const { return spawned_; }
    // Reads the whole file anew at each call, so a polling caller sees the lines added since. A
    // log that cannot be opened gives an empty string.
    std::string Log() const {
        std::ifstream in(log_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::string log_;
    pid_t pid_ = -1;
    bool spawned_ = false;
};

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
    const std::uint16_t port = FreeUdpPort();
    // Declared before the clients and therefore destroyed after them: the server outlives both
    // engines.
    ServerProcess server(port);
    ASSERT_TRUE(server.spawned());
    Client a, b;
    // Both engines run in real time, in turns, as two game loops would.
    auto step = [&] {
        // Both worlds advance in each round, so waiting for something on one client never stalls
        // the other.
        a.world.Step();
        b.world.Step();
        // The server runs by the real clock in its own process; the pause leaves it time between
        // rounds.
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    };
    auto wait = [&](const std::function<bool()>& done) { return StepUntil(step, done, 8); };
    // A UDP server offers no connection to probe, so its log line is the sign that it is ready.
    ASSERT_TRUE(wait([&] { return server.Log().find("listening on 127.0.0.1:" + std::to_string(port)) != std::string::npos; }))
        << server.Log();
    ASSERT_TRUE(StartMenu(a.world, step));
    ASSERT_TRUE(StartMenu(b.world, step));

    // The preferences are the process's: each player names itself just before connecting.
    auto connect = [&](Client& c, const std::string& nickname) {
        c.menu = Find<game::MainMenu>(c.world);
        c.menu->SetNickName(nickname);
        // With the preferences cleared the menu starts in region eu, so this is the entry Connect
        // will use. It must be replaced before the call.
        c.menu->region_table.Set(net::Region::eu, {"127.0.0.1", port});
        c.menu->Connect();
        // Being in the lobby is the network's state and the panel is the menu's answer to it; both
        // have to be there.
        return wait([&] { return c.net().InLobby() && c.menu->multiplayer_panel->activeSelf(); });
    };
    ASSERT_TRUE(connect(a, "Alice")) << server.Log();

    game::ServerManager& form = a.manager();
    form.server_create_setup.server_name_input_field->SetText("Integration");
    form.server_create_setup.gamemode_dropdown->SetValue(1);
    // Like the game mode above, the second option rather than the first. B's list entry is later
    // expected to read "CreativePrivate" and "Gravity Gun".
    form.BuildMode->SetValue(1);
    form.server_create_setup.players_slider->SetValue(4);
    form.server_create_setup.pvp_toogle->SetIsOn(true);
    const std::vector<int>& grounds = game::MenuMapTextures();
    // SetTexture takes a position in MenuMapTextures, not a texture number, so 2000 is turned into
    // its index. It must be in the list, or the index would be one past the end.
    form.server_create_setup.map_texture->SetTexture(static_cast<int>(std::find(grounds.begin(), grounds.end(), 2000) - grounds.begin()));
    // Makes sure that the hidden pvp icon expected in B's entry below does not come from a toggle
    // that stayed off.
    ASSERT_TRUE(form.server_create_setup.pvp_toogle->isOn());
    // Taken before the click, because creating the room leads out of the menu and the form with
    // it. The copy is compared with the room's table on both clients at the end.
    const game::ServerManager::RoomRequest request = form.RoomToCreate();
    engine::Transform* create = form.gameObject().transform().Find("CreatePanel/Create");
    ASSERT_NE(create, nullptr);
    // Goes through the button, so its wiring to the form is tested along with the creation itself.
    ASSERT_TRUE(create->gameObject().GetComponent<engine::ui::Button>()->Click());
    ASSERT_TRUE(wait([&] { return a.net().InRoom(); })) << server.Log();
    EXPECT_NE(server.Log().find("room \"Integration\" created by Alice"), std::string::npos)
        << "the room is on the server process, not on a server of this process:\n" << server.Log();
    EXPECT_TRUE(wait([&] { return ActiveScene(a.world) == "CreativeMap"; }));

    ASSERT_TRUE(connect(b, "Bob")) << server.Log();
    game::ServerButton* entry = nullptr;
    ASSERT_TRUE(wait([&] {
        // The list is refreshed in each round and the entry taken from it afresh, never kept from
        // before an update. An empty list gives null and the wait goes on.
        b.list().UpdateRoomList();
        entry = b.list().room_buttons.empty() ? nullptr : b.list().room_buttons[0]->GetComponent<game::ServerButton>();
        return entry != nullptr;
    }));
    EXPECT_EQ(entry->room_name_text->text(), "Integration");
    // Only A is inside so far, out of the 4 set on the slider.
    EXPECT_EQ(entry->players_text->text(), "1/4");
    EXPECT_EQ(entry->mode_text->text(), "CreativePrivate");
    EXPECT_EQ(entry->buildmode_text->text(), "Gravity Gun");
    EXPECT_FALSE(entry->pvp_icon->activeSelf());
    EXPECT_FALSE(entry->password_icon->activeSelf());
    EXPECT_EQ(b.list().servers_count_text->text(), "Servers: 1");
    ASSERT_TRUE(entry->gameObject().GetComponent<engine::ui::Button>()->Click());
    // B's entry and the news of it on A arrive separately, so both are awaited.
    ASSERT_TRUE(wait([&] { return b.net().InRoom() && a.net().PlayerList().size() == 2; })) << server.Log();
    EXPECT_TRUE(wait([&] { return ActiveScene(b.world) == "CreativeMap"; }));

    // The room's table is the creation table, on both clients (the play scene adds its own keys).
    for (engine::Network* n : {&a.net(), &b.net()}) {
        const net::ValueMap& table = n->RoomProperties();
        // The tables are compared both ways: here every requested key must be present with its
        // value, and the next loop rejects keys that were neither requested nor known to be added
        // by the play scene.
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
    // The order counts too: the creator comes before the player who joined.
    EXPECT_EQ(names, (std::vector<std::string>{"Alice", "Bob"}));

    // Both players exist on both clients, each owned by its own player.
    auto owners = [](Client& c) {
        std::set<net::ActorId> out;
        c.world.engine().ForEachObject([&](engine::GameObject& go) {
            // An object marked for destruction can still be visited, and would otherwise count as
            // a player who is present.
            if (go.name() != "MyPlayer(Clone)" || go.IsDestroyRequested()) return;
            if (auto* view = go.GetComponent<engine::NetworkView>()) out.insert(view->OwnerActor());
        });
        return out;
    };
    const std::set<net::ActorId> both = {a.net().LocalPlayer()->actor, b.net().LocalPlayer()->actor};
    // Equal sets mean that no player is missing and no other owner appears. A set merges
    // duplicates, so it tells who owns players, not how many objects each one has.
    EXPECT_TRUE(wait([&] { return owners(a) == both && owners(b) == both; }))
        << owners(a).size() << " players on A, " << owners(b).size() << " on B";

    // B leaves: the play scene takes it back to the menu, and A sees it go with its player.
    ASSERT_TRUE(b.net().LeaveRoom());
    EXPECT_TRUE(wait([&] { return a.net().PlayerList().size() == 1; }));
    EXPECT_TRUE(wait([&] { return owners(a) == std::set<net::ActorId>{a.net().LocalPlayer()->actor}; }));
    EXPECT_TRUE(wait([&] { return ActiveScene(b.world) == "Menu"; }));
}

}  // namespace
