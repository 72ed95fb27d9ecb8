// The room's rules with the whole game on three loopback clients, A (who made the room), B and C:
// the console's "IsCreator" gives B neither the crown nor a kick the master carries out; A gets
// its crown back after leaving and rejoining, although another player is master by then; and
// match calls that a non-master makes up are refused by the server, so no client acts on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/scene.h"
#include "engine/network/network_view.h"
#include "game/chat/chat_manager.h"
#include "game/chat/chat_view.h"
#include "game/hud/player_list.h"
#include "game/items/inventory.h"
#include "game/play_scene/play_world.h"
#include "game/play_scene/player_properties.h"
#include "game/play_scene/room_properties.h"
#include "game/pvp/mini_game_manager.h"

namespace {

using game::MiniGameManager;
using game::RoomProperties;

constexpr const char* kInstalls[] = {"install-A-1111", "install-B-2222", "install-C-3333"};

struct Room {
    explicit Room(RoomProperties::GameMode mode, int max_players = 10) {
        for (int i = 0; i < 3; ++i) r.h.net(i).client().SetInstallId(kInstalls[i]);
        net::RoomOptions options = play_test::RoomOf(mode);
        options.max_players = max_players;
        entered = r.Enter(options);
    }
    // Whether `viewer`'s player list shows the crown on `who`.
    bool Crown(int viewer, int who) {
        const net::ActorId actor = r.Actor(who);
        return r.As(viewer, [&] { return game::ShowsCrown(game::CurrentPlayerListRoom(r.h.world(viewer).engine()), actor); });
    }
    bool Shows(int i, const std::string& part) {
        const auto texts = chat_test::Texts(r.h.world(i).engine());
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
    }
    play_test::RoomPlay r{3};
    bool entered = false;
};

TEST(RoomRules, TheConsoleMarkGivesNeitherCrownNorKick) {
    Room room(RoomProperties::GameMode::Creative_Free);
    ASSERT_TRUE(room.entered);
    auto& r = room.r;
    ASSERT_TRUE(r.h.StepUntil([&] { return room.Crown(1, 0) && room.Crown(2, 0); })) << "A made the room";

    r.As(1, [] { game::ChatManager::Instance->SendMessagePlayer("/" + game::ChatManager::AccessPhrase()); });
    r.h.Step(30);
    for (int v = 0; v < 3; ++v) EXPECT_FALSE(room.Crown(v, 1)) << "viewer " << v;

    // B asks the master to kick C, through its own list as the kick button does.
    const net::Player c_as_listed = *r.h.net(1).FindPlayer(r.Actor(2));
    r.As(1, [&] { game::RightPanel::Instance->Kick(c_as_listed); });
    r.h.Step(60);
    for (int v = 0; v < 3; ++v) EXPECT_EQ(r.h.net(v).PlayerList().size(), 3u) << "viewer " << v;
    EXPECT_TRUE(r.h.net(2).InRoom());
    EXPECT_GE(r.h.world(0).CountLogs(engine::LogLevel::Info, "refused: no kick right"), 1);
}

TEST(RoomRules, TheCreatorGetsItsCrownBackAfterARejoin) {
    Room room(RoomProperties::GameMode::Creative_Free);
    ASSERT_TRUE(room.entered);
    auto& r = room.r;
    ASSERT_TRUE(r.h.StepUntil([&] { return room.Crown(1, 0) && room.Crown(2, 0); }));

    ASSERT_TRUE(r.h.net(0).LeaveRoom());
    ASSERT_TRUE(r.h.StepUntil([&] { return r.h.net(1).PlayerList().size() == 2u && r.h.net(2).PlayerList().size() == 2u; }));
    // Leaving disconnects and goes to the menu; from there A comes back, from the same install.
    ASSERT_TRUE(r.h.StepUntil([&] {
        engine::Scene* scene = r.h.world(0).engine().scenes().ActiveScene();
        return !r.h.net(0).IsConnected() && scene && scene->name() == "Menu";
    }));
    ASSERT_TRUE(r.h.Connect(0));
    ASSERT_TRUE(r.h.JoinRoom(0, "room"));
    ASSERT_TRUE(r.h.StepUntil([&] { return r.As(0, [] { return game::GameManager::Instance.Get() && game::GameManager::Instance->player; }); }));
    EXPECT_FALSE(r.h.net(0).IsMasterClient()) << "the master role stayed with those who stayed";
    EXPECT_TRUE(r.h.StepUntil([&] { return room.Crown(0, 0) && room.Crown(1, 0) && room.Crown(2, 0); })) << "A wears the crown again";
    for (int v = 0; v < 3; ++v) {
        EXPECT_FALSE(room.Crown(v, 1)) << "viewer " << v;
        EXPECT_FALSE(room.Crown(v, 2)) << "viewer " << v;
    }
}

// B is not the master. Its "StartMiniGame" and "FinishGame" reach nobody else: no other client
// starts the match or gets the kit or announces a winner, everybody stays in the room, and the
// room is not marked started (B's own copy of its start may write the flag; the server drops
// it), so the countdown can still run when the room fills.
TEST(RoomRules, MatchCallsFromANonMasterAreRefused) {
    Room room(RoomProperties::GameMode::PvP10x10, 4);  // three of four: no countdown
    ASSERT_TRUE(room.entered);
    auto& r = room.r;
    ASSERT_TRUE(r.h.net(0).IsMasterClient());
    r.As(1, [] {
        auto* view = MiniGameManager::Instance->GetComponent<engine::NetworkView>();
        ASSERT_NE(view, nullptr);
        view->RPC("StartMiniGame", net::Target::AllBuffered);
        view->RPC("FinishGame", net::Target::AllBuffered, static_cast<std::uint8_t>(game::PlayerProperties::Team::blue));
    });
    r.h.Step(120);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(r.As(i, [] { return RoomProperties::GetGameStarted(); })) << "client " << i;
    for (int i : {0, 2}) {
        const int revolvers = r.As(i, [] {
            int n = 0;
            for (const game::Item& item : game::Inventory::Instance->items) n += item.item_id == MiniGameManager::kRevolverId;
            return n;
        });
        EXPECT_EQ(revolvers, 0) << "no kit on client " << i;
        EXPECT_FALSE(room.Shows(i, "team win the game")) << "client " << i;
        EXPECT_TRUE(r.h.net(i).InRoom()) << "client " << i;
    }
}

}  // namespace
