// The player list: who wears the crown and who may kick whom, and kicks over the network, which
// the master carries out only for a sender with the right, checked with the sender the server
// stamped on the call.
#include <gtest/gtest.h>

#include <optional>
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
        // One device for all three: the server lets any of them mark itself the room's creator.
        for (int i = 0; i < 3; ++i) h.net(i).client().SetInstallId("one-device");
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

// Kicks over the network, client indices 0 (the master), 1 and 2. A kick goes through the kicker's
// panel, or as a hand-made call to the master's view (`call_to`): the sender is stamped by the
// server, so a non-creator sending the request itself is judged as itself, whatever its
// arguments say.
TEST(PlayerListKicks, OnlyAKickerWithTheRightIsObeyed) {
    struct Case {
        const char* name;
        int creator;  // client index, -1 for none
        int kicker;
        int target;
        std::optional<net::Target> call_to;  // a raw call instead of the panel's Kick
        bool kicked;
    } cases[] = {
        {"a player without the right is refused", -1, 1, 2, std::nullopt, false},
        {"a creator's kick is carried out by the master", 1, 1, 2, std::nullopt, true},
        {"the master kicks at once when nobody created the room", -1, 0, 1, std::nullopt, true},
        {"a raw request to the master cannot claim the creator's right", 2, 1, 2, net::Target::MasterClient, false},
        {"a raw request to all cannot kick the master", 2, 1, 0, net::Target::All, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListRoom r;
        ASSERT_TRUE(r.h.net(0).IsMasterClient());
        if (c.creator >= 0) r.MakeCreator(c.creator);
        const net::ActorId target = r.Actor(c.target);
        const net::Player as_listed = r.PlayerOn(c.kicker, c.target);  // the entry the kicker sees
        if (c.call_to) {
            r.panel(c.kicker).GetComponent<engine::NetworkView>()->RPC("KickPlayer", *c.call_to,
                                                                       static_cast<int>(target));
        } else {
            r.panel(c.kicker).Kick(as_listed);
        }
        if (!c.kicked) {
            r.h.Step(30);
            for (int i = 0; i < 3; ++i) EXPECT_EQ(r.h.net(i).PlayerList().size(), 3u) << "seen by client " << i;
            EXPECT_TRUE(r.h.net(0).IsMasterClient());
            continue;
        }
        ASSERT_TRUE(r.h.StepUntil([&] { return r.h.net(0).FindPlayer(target) == nullptr; }));
        EXPECT_FALSE(r.h.net(c.target).InRoom());
        const int bystander = 3 - c.target;  // the client neither kicked nor the master
        ASSERT_TRUE(r.h.StepUntil([&] { return r.h.net(bystander).PlayerList().size() == 2u; }));

        // The list as it was opened: kicking the gone player's entry again is refused by the
        // master and touches nobody else.
        r.panel(c.kicker).Kick(as_listed);
        r.h.Step(30);
        for (int i : {0, bystander}) {
            EXPECT_TRUE(r.h.net(i).InRoom()) << "client " << i;
            EXPECT_EQ(r.h.net(i).PlayerList().size(), 2u) << "seen by client " << i;
        }
        EXPECT_TRUE(r.h.net(0).IsMasterClient());
        EXPECT_GE(r.h.world(0).CountLogs(engine::LogLevel::Info, "refused: no kick right"), 1);
    }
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
