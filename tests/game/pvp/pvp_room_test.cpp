// A PvP10x10 room of four over the loopback server, filled one by one: teams of two, the countdown
// on every client, the start at the team's points with the kit, the end when both reds are dead,
// and everybody back in the menu 15 s later.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/network/network_view.h"
#include "game/chat/chat_view.h"
#include "game/hud/gui_manager.h"
#include "engine/ui/button.h"
#include "game/items/inventory.h"
#include "game/play_scene/play_world.h"
#include "game/play_scene/player_manager.h"
#include "game/play_scene/player_properties.h"
#include "game/pvp/mini_game_manager.h"
#include "game/sky/sky_cycle_override.h"
#include "engine/core/scene.h"

namespace {

using game::MiniGameManager;
using Team = game::PlayerProperties::Team;

struct Match {
    Match() {
        net::RoomOptions options = play_test::RoomOf(game::RoomProperties::GameMode::PvP10x10);
        options.max_players = 4;
        entered = r.Enter(options);
    }
    bool Shows(int i, const std::string& line) {
        const auto texts = chat_test::Texts(r.h.world(i).engine());
        return std::find(texts.begin(), texts.end(), line) != texts.end();
    }
    Team TeamOf(int i) { return game::PlayerProperties::GetTeam(*r.h.net(i).LocalPlayer()); }
    // Client i's bodies of `owner` (live ones), and whether client i's own body is at one of its
    // team's start points.
    int BodiesOf(int viewer, net::ActorId owner) {
        int n = 0;
        r.h.world(viewer).engine().ForEachObject([&](engine::GameObject& go) {
            if (go.IsDestroyRequested() || go.name() != "MyPlayer(Clone)") return;
            auto* v = go.GetComponent<engine::NetworkView>();
            n += v && v->OwnerActor() == owner;
        });
        return n;
    }
    bool AtTeamStart(int i) {
        return r.As(i, [&] {
            MiniGameManager* mg = MiniGameManager::Instance.Get();
            game::GameManager* gm = game::GameManager::Instance.Get();
            if (!mg || !gm || !gm->player) return false;
            const auto& points = TeamOf(i) == Team::red ? mg->minigame_setup.spawns_point_red : mg->minigame_setup.spawns_point_blue;
            const math::Vec3 at = gm->player->transform().position();
            return std::any_of(points.begin(), points.end(), [&](const auto& p) { return (p->transform().position() - at).Length() < 3.0f; });
        });
    }
    int KitRevolvers(int i) {
        return r.As(i, [] {
            int n = 0;
            if (game::Inventory* inv = game::Inventory::Instance.Get())
                for (const game::Item& item : inv->items) n += item.item_id == MiniGameManager::kRevolverId;
            return n;
        });
    }
    // The countdown lines a client shows now, oldest first.
    std::vector<std::string> CountLines(int i) {
        std::vector<std::string> out;
        for (const std::string& t : chat_test::Texts(r.h.world(i).engine()))
            if (t.starts_with("Start game: ")) out.push_back(t);
        return out;
    }
    // Steps until every client is in the started match; false after `frames`.
    bool UntilStarted(int frames = 60 * 20) {
        return r.h.StepUntil([&] {
            for (int i = 0; i < r.h.size(); ++i)
                if (!r.As(i, [] { return game::RoomProperties::GetGameStarted(); })) return false;
            return true;
        }, frames);
    }

    play_test::RoomPlay r{4};
    bool entered = false;
};

TEST(PvpRoom, CountdownStartAndEnd) {
    Match m;
    ASSERT_TRUE(m.entered);
    int red = 0;
    for (int i = 0; i < 4; ++i) red += m.TeamOf(i) == Team::red;
    EXPECT_EQ(red, 2) << "teams of two";

    // Full: every client counts down from 10 to 0, and the master starts the match.
    for (int s = 10; s >= 0; --s) {
        const std::string line = "Start game: " + std::to_string(s);
        EXPECT_TRUE(m.r.h.StepUntil([&] {
            for (int i = 0; i < 4; ++i)
                if (!m.Shows(i, line)) return false;
            return true;
        }, 200)) << line;
    }
    ASSERT_TRUE(m.r.h.StepUntil([&] { return m.r.As(0, [] { return game::RoomProperties::GetGameStarted(); }); }));
    m.r.h.Step(30);
    for (int i = 0; i < 4; ++i) {
        m.r.As(i, [&] {
            game::Inventory* inv = game::Inventory::Instance.Get();
            ASSERT_NE(inv, nullptr);
            bool sword = false, revolver = false;
            for (const game::Item& item : inv->items) {
                sword |= item.item_id == MiniGameManager::kSwordId;
                revolver |= item.item_id == MiniGameManager::kRevolverId;
            }
            EXPECT_TRUE(sword && revolver) << "the kit on client " << i;
            // At one of its team's start points.
            MiniGameManager* mg = MiniGameManager::Instance.Get();
            const auto& points = m.TeamOf(i) == Team::red ? mg->minigame_setup.spawns_point_red : mg->minigame_setup.spawns_point_blue;
            const math::Vec3 at = game::GameManager::Instance->player->transform().position();
            const bool near = std::any_of(points.begin(), points.end(), [&](const auto& p) {
                return (p->transform().position() - at).Length() < 3.0f;
            });
            EXPECT_TRUE(near) << "client " << i;
        });
    }
    EXPECT_FALSE(m.r.h.net(0).client().RoomVisible()) << "hidden from the lobby";

    // A blue dies and comes back through its HUD: the new body still belongs to blue everywhere.
    int blue = 0;
    while (m.TeamOf(blue) != Team::blue) ++blue;
    engine::Ref<engine::GameObject> old_body(m.r.As(blue, [] { return game::GameManager::Instance->player.Get(); }));
    m.r.As(blue, [] { game::GameManager::Instance->player->GetComponent<game::PlayerManager>()->TakeDamage(500, "Red"); });
    m.r.h.Step(200);  // the respawn button's delay
    ASSERT_TRUE(m.r.As(blue, [] { return game::GuiManager::Instance->respawn_button->Click(); }));
    ASSERT_TRUE(m.r.h.StepUntil([&] {
        return !old_body && m.r.As(blue, [] { return game::GameManager::Instance->player.Get() != nullptr; });
    }));
    m.r.h.Step(30);
    for (int i = 0; i < 4; ++i) {
        int blue_bodies = 0;
        m.r.h.world(i).engine().ForEachObject([&](engine::GameObject& go) {
            if (go.IsDestroyRequested() || go.name() != "MyPlayer(Clone)") return;
            auto* pm = go.GetComponent<game::PlayerManager>();
            auto* v = go.GetComponent<engine::NetworkView>();
            if (pm && v && v->OwnerActor() == m.r.Actor(blue)) blue_bodies += pm->team == Team::blue;
        });
        EXPECT_EQ(blue_bodies, 1) << "client " << i << " sees the respawned body as blue";
    }
    ASSERT_TRUE(m.r.h.StepUntil([&] { return !game::PlayerProperties::GetDeathBool(*m.r.h.net(0).FindPlayer(m.r.Actor(blue))); }));

    // Both reds die by direct damage: "blue team win the game" once everywhere, then the menu.
    for (int i = 0; i < 4; ++i)
        if (m.TeamOf(i) == Team::red)
            m.r.As(i, [] { game::GameManager::Instance->player->GetComponent<game::PlayerManager>()->TakeDamage(500, "Blue"); });
    ASSERT_TRUE(m.r.h.StepUntil([&] {
        for (int i = 0; i < 4; ++i)
            if (!m.Shows(i, "blue team win the game")) return false;
        return true;
    }));
    for (int i = 0; i < 4; ++i) {
        const auto texts = chat_test::Texts(m.r.h.world(i).engine());
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "blue team win the game"), 1) << i;
    }
    ASSERT_TRUE(m.r.h.StepUntil([&] {
        for (int i = 0; i < 4; ++i)
            if (engine::Scene* scene = m.r.h.world(i).engine().scenes().ActiveScene(); !scene || scene->name() != "Menu")
                return false;
        return true;
    }, 60 * 20));
}

// Someone leaves during the match and a newcomer takes the place: the buffered start reaches it
// before its own room start has chosen a team and made a body, and it still ends up with exactly
// one body, at its team's start points, with the kit, as every client sees it.
TEST(PvpRoom, AMidMatchNewcomerHasOneBodyAtItsTeamsStart) {
    Match m;
    ASSERT_TRUE(m.entered);
    ASSERT_TRUE(m.UntilStarted());
    m.r.h.Step(30);

    const net::ActorId gone = m.r.Actor(3);
    ASSERT_TRUE(m.r.h.net(3).LeaveRoom());
    ASSERT_TRUE(m.r.h.StepUntil([&] {
        for (int i = 0; i < 3; ++i)
            if (m.r.h.net(i).PlayerList().size() != 3u || m.BodiesOf(i, gone) != 0) return false;
        return true;
    }));

    const int late = m.r.h.AddClient();
    ASSERT_TRUE(m.r.h.Connect(late));
    ASSERT_TRUE(m.r.h.JoinRoom(late, "room"));
    ASSERT_TRUE(m.r.h.StepUntil([&] { return m.r.As(late, [] { return game::GameManager::Instance.Get() && game::GameManager::Instance->player; }); }));
    m.r.h.Step(60);
    const net::ActorId newcomer = m.r.Actor(late);
    for (int i : {0, 1, 2, late}) EXPECT_EQ(m.BodiesOf(i, newcomer), 1) << "client " << i;
    EXPECT_TRUE(m.AtTeamStart(late)) << "at its team's start, not its waiting point";
    EXPECT_EQ(m.KitRevolvers(late), 1) << "the kit, once";
    EXPECT_NE(m.TeamOf(late), Team::none);
}

// A short sky cycle ends several times during the countdown. The countdown owns the room's
// "StartTime" in a PvP room, so the count still runs 10 to 0 once on every client, and the match
// starts once.
TEST(PvpRoom, SkyCyclesEndingDuringTheCountdownChangeNeitherTheCountNorTheStart) {
    game::SetSkyCycleOverride(game::SkyCycle{3, 2});
    struct Reset {
        ~Reset() { game::SetSkyCycleOverride(std::nullopt); }
    } reset;
    Match m;
    ASSERT_TRUE(m.entered);
    std::vector<std::set<std::string>> seen(4);
    const bool counted = m.r.h.StepUntil([&] {
        bool all_done = true;
        for (int i = 0; i < 4; ++i) {
            const std::vector<std::string> lines = m.CountLines(i);
            // Shown lines run downwards with no repeat: a restarted count would show one twice.
            for (std::size_t k = 1; k < lines.size(); ++k) {
                EXPECT_GT(std::stoi(lines[k - 1].substr(12)), std::stoi(lines[k].substr(12))) << "client " << i;
                if (std::stoi(lines[k - 1].substr(12)) <= std::stoi(lines[k].substr(12))) return true;  // stop at once
            }
            seen[i].insert(lines.begin(), lines.end());
            all_done &= seen[i].count("Start game: 0") == 1;
        }
        return all_done;
    }, 60 * 30);
    ASSERT_TRUE(counted);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(seen[i].size(), 11u) << "10 down to 0 on client " << i;
    ASSERT_TRUE(m.UntilStarted());
    m.r.h.Step(60 * 4);  // more cycles end
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m.KitRevolvers(i), 1) << "started once, on client " << i;
        EXPECT_EQ(m.BodiesOf(i, m.r.Actor(i)), 1) << "client " << i;
        EXPECT_TRUE(m.CountLines(i).empty() || m.CountLines(i).back() != "Start game: 10") << "no second count on " << i;
    }
}

}  // namespace
