// A PvP10x10 room of four over the loopback server, filled one by one: teams of two, the countdown
// on every client, the start at the team's points with the kit, the end when both reds are dead,
// and everybody back in the menu 15 s later.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/network/network_view.h"
#include "game/chat/chat_view.h"
#include "game/hud/gui_manager.h"
#include "engine/ui/button.h"
#include "game/items/inventory.h"
#include "game/play_scene/play_world.h"
#include "game/play_scene/player_manager.h"
#include "game/play_scene/player_properties.h"
#include "game/pvp/mini_game_manager.h"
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

}  // namespace
