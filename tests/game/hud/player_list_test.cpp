// The player list: who wears the crown and who may kick whom, and kicks over the network, which
// the master carries out only for a sender with the right, checked with the sender the server
// stamped on the call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/network/network.h"
#include "engine/network/network_view.h"
#include "game/character/character_world.h"
#include "game/hud/player_list.h"
#include "game/play_scene/player_properties.h"
#include "net/orvik_schema.h"
#include "support/net_world_harness.h"

using game::KickRight;
using game::PlayerListRoom;
using game::ShowsCrown;

namespace {

// "P" and the number (built by appending: g++ 12 warns wrongly about "P" + std::to_string).
std::string Name(int n) {
    std::string name = "P";
    name += std::to_string(n);
    return name;
}

// A room of actors 1 (the master), 2 and 3.
PlayerListRoom Room(std::vector<net::ActorId> creators, bool pvp) {
    PlayerListRoom room;
    for (net::ActorId a : {1, 2, 3}) {
        net::Player p;
        p.actor = a;
        p.nickname = Name(a);
        for (net::ActorId c : creators)
            if (c == a) p.properties["IsCreator"] = net::Value(true);
        room.players.push_back(p);
    }
    room.master = 1;
    room.pvp = pvp;
    return room;
}

TEST(PlayerList, CrownAndKickRights) {
    struct Case {
        const char* name;
        std::vector<net::ActorId> creators;
        bool pvp;
        net::ActorId local;
        std::vector<net::ActorId> may_kick;  // of 1, 2, 3
        std::vector<net::ActorId> crowns;
    } cases[] = {
        {"no creator: the master kicks everybody else", {}, false, 1, {2, 3}, {1}},
        {"no creator: others kick nobody", {}, false, 2, {}, {1}},
        {"a creator kicks the non-creators, the master included", {3}, false, 3, {1, 2}, {3}},
        {"with a creator the master kicks nobody", {3}, false, 1, {}, {3}},
        {"a non-creator kicks nobody", {3}, false, 2, {}, {3}},
        {"creators do not kick creators", {2, 3}, false, 2, {1}, {2, 3}},
        {"a creating master kicks the others", {1}, false, 1, {2, 3}, {1}},
        {"PvP: nobody kicks", {}, true, 1, {}, {1}},
        {"PvP: not even a creator", {2}, true, 2, {}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlayerListRoom room = Room(c.creators, c.pvp);
        for (net::ActorId target : {1, 2, 3}) {
            const bool expected = std::find(c.may_kick.begin(), c.may_kick.end(), target) != c.may_kick.end();
            EXPECT_EQ(KickRight(room, c.local, target), expected) << "target " << target;
            const bool crown = std::find(c.crowns.begin(), c.crowns.end(), target) != c.crowns.end();
            EXPECT_EQ(ShowsCrown(room, target), crown) << "crown of " << target;
        }
    }
}

TEST(PlayerList, StrangersHaveNoRights) {
    const PlayerListRoom room = Room({}, false);
    EXPECT_FALSE(KickRight(room, 1, 9)) << "a player who left";
    EXPECT_FALSE(KickRight(room, 9, 2)) << "a sender who is not in the room";
}

// Three clients in one room, each with the HUD (and so the player list's network view).
struct ListRoom {
    testing_support::NetHarness h{3, net::OrvikSchema(), [](testing_support::TestWorld& w) {
                                      character_test::PrepareWorld(w);
                                      EXPECT_TRUE(w.Start("Ground"));
                                      w.engine().Instantiate(game::kPlayerHudPath);
                                  }};
    ListRoom() {
        EXPECT_TRUE(h.EveryoneInRoom());
        for (int i = 0; i < 3; ++i) h.net(i).SetNickName(Name(i));
        h.Step(10);
    }
    game::RightPanel& panel(int i) {
        engine::Engine::Scope scope(h.world(i).engine());
        return *game::RightPanel::Instance.Get();
    }
    net::ActorId Actor(int i) { return h.net(i).LocalPlayer()->actor; }
    const net::Player& PlayerOn(int viewer, int who) { return *h.net(viewer).FindPlayer(Actor(who)); }
    void MakeCreator(int i) {
        engine::Engine::Scope scope(h.world(i).engine());
        game::PlayerProperties::SetCreatorBool(*h.net(i).LocalPlayer(), true);
        h.Step(10);
    }
    bool InRoom(int i) { return h.net(0).FindPlayer(Actor(i)) != nullptr; }
};

TEST(PlayerListKicks, TheMasterRefusesAKickFromAPlayerWithoutTheRight) {
    ListRoom r;
    ASSERT_TRUE(r.h.net(0).IsMasterClient());
    r.panel(1).Kick(r.PlayerOn(1, 2));
    r.h.Step(30);
    EXPECT_TRUE(r.InRoom(2));
    EXPECT_EQ(r.h.net(2).PlayerList().size(), 3u);
}

TEST(PlayerListKicks, ACreatorsKickIsCarriedOutByTheMaster) {
    ListRoom r;
    r.MakeCreator(1);
    const net::ActorId target = r.Actor(2);
    r.panel(1).Kick(r.PlayerOn(1, 2));
    EXPECT_TRUE(r.h.StepUntil([&] { return r.h.net(0).FindPlayer(target) == nullptr; }));
    EXPECT_FALSE(r.h.net(2).InRoom());
}

TEST(PlayerListKicks, ARequestCannotClaimAnotherSender) {
    // The call's sender is stamped by the server: a non-creator sending the request itself, to
    // the master's view, is judged as itself, whatever its arguments say.
    ListRoom r;
    r.MakeCreator(2);  // someone else has the right
    auto* view = r.panel(1).GetComponent<engine::NetworkView>();
    view->RPC("KickPlayer", net::Target::MasterClient, static_cast<int>(r.Actor(2)));
    view->RPC("KickPlayer", net::Target::All, static_cast<int>(r.Actor(0)));
    r.h.Step(30);
    EXPECT_TRUE(r.InRoom(2));
    EXPECT_EQ(r.h.net(0).PlayerList().size(), 3u);
}

TEST(PlayerListKicks, TheMasterKicksAtOnceWhenNobodyCreatedTheRoom) {
    ListRoom r;
    const net::ActorId target = r.Actor(1);
    r.panel(0).Kick(r.PlayerOn(0, 1));
    EXPECT_TRUE(r.h.StepUntil([&] { return r.h.net(0).FindPlayer(target) == nullptr; }));
    r.panel(0).Kick(r.PlayerOn(0, 2));  // the list as it was opened: a stale entry is harmless
    r.h.Step(5);
}

TEST(PlayerListMaster, ChangeGlavnuyIsObeyedOnlyFromTheMaster) {
    ListRoom r;
    auto* from_other = r.panel(2).GetComponent<engine::NetworkView>();
    from_other->RPC("ChangeGlavnuy", net::Target::All, std::string("P2"));
    r.h.Step(30);
    EXPECT_TRUE(r.h.net(0).IsMasterClient()) << "a player may not make itself the master";
    auto* from_master = r.panel(0).GetComponent<engine::NetworkView>();
    from_master->RPC("ChangeGlavnuy", net::Target::All, std::string("P1"));
    EXPECT_TRUE(r.h.StepUntil([&] { return r.h.net(1).IsMasterClient(); }));
    EXPECT_FALSE(r.h.net(0).IsMasterClient());
}

TEST(PlayerListPanel, ListsThePlayersWithCrownAndKickButtons) {
    ListRoom r;
    game::RightPanel& panel = r.panel(0);
    {
        engine::Engine::Scope scope(r.h.world(0).engine());
        panel.UpdatePlayerList();
    }
    ASSERT_EQ(panel.player_list_buttons.size(), 3u);
    int kicks = 0, crowns = 0;
    for (const auto& entry : panel.player_list_buttons) {
        auto* button = entry->GetComponent<game::PlayerListButton>();
        kicks += button->kick_button->activeSelf();
        crowns += button->crown_icon->activeSelf();
        EXPECT_EQ(entry->transform().parent(), &panel.root_list->transform());
    }
    EXPECT_EQ(kicks, 2) << "the master may kick both others";
    EXPECT_EQ(crowns, 1);
    {
        engine::Engine::Scope scope(r.h.world(0).engine());
        panel.UpdatePlayerList();  // rebuilt, not added to
    }
    r.h.Step(1);
    EXPECT_EQ(panel.player_list_buttons.size(), 3u);
    EXPECT_EQ(panel.root_list->transform().childCount(), 3);
}

}  // namespace
