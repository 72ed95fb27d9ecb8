// Three full clients in one room over the loopback server, each playing the real play scene with
// physics: B walks and the others see it walk; A shoots B and only B's client applies the damage;
// B dies, everybody's chat shows the kill line, and B comes back through its HUD's respawn button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/network/network_view.h"
#include "engine/network/remote_call_registry.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/button.h"
#include "game/character/animation_sync.h"
#include "game/chat/chat_view.h"
#include "game/hud/gui_manager.h"
#include "game/play_scene/play_world.h"
#include "game/play_scene/player_manager.h"
#include "game/play_scene/player_properties.h"
#include "game/play_scene/skin_manager.h"
#include "engine/ui/text.h"

namespace {

using game::PlayerManager;
using play_test::GameManager;


constexpr const char* kNames[] = {"Alice", "Bob", "Carol"};

struct Room {
    testing_support::NetHarness h{3, net::OrvikSchema(), [](testing_support::TestWorld& w) {
                                      w.engine().AddSubsystem<engine::PhysicsWorld>();
                                      play_test::RoomPlay::Setup(w);
                                  }};
    // The kill lines the scene's chat shows on client i.
    std::vector<std::string> KillLines(int i) {
        std::vector<std::string> out;
        for (const std::string& line : chat_test::Texts(h.world(i).engine()))
            if (line.find(" was killed by ") != std::string::npos) out.push_back(line);
        return out;
    }

    template <class F>
    auto As(int i, F fn) {
        engine::Engine::Scope scope(h.world(i).engine());
        return fn();
    }
    net::ActorId Actor(int i) { return h.net(i).LocalPlayer()->actor; }

    // Everyone joins, one after the other, each with a player of its own.
    bool Enter() {
        for (int i = 0; i < h.size(); ++i) {
            if (!h.Connect(i)) return false;
            h.net(i).SetNickName(kNames[i]);
        }
        // PvP on: the victim's client applies other players' damage only then.
        net::RoomOptions options = play_test::RoomOf(game::RoomProperties::GameMode::Creative_Free);
        options.properties["PvP"] = net::Value(true);
        for (int i = 0; i < h.size(); ++i) {
            if (!(i == 0 ? h.CreateRoom(0, "room", options)
                         : h.JoinRoom(i, "room")))
                return false;
            if (!h.StepUntil([&] { return Own(i) != nullptr; })) return false;
            // Step aside from the spawn point for the next one.
            Own(i)->GetComponent<engine::Rigidbody>()->MovePosition({-4.0f + 4.0f * static_cast<float>(i), 0, 0});
            h.Step(10);
        }
        return h.StepUntil([&] {
            for (int viewer = 0; viewer < h.size(); ++viewer)
                for (int owner = 0; owner < h.size(); ++owner)
                    if (!Body(viewer, owner)) return false;
            return true;
        });
    }
    // Client i's own character.
    engine::GameObject* Own(int i) {
        return As(i, [] {
            GameManager* gm = GameManager::Instance.Get();
            return gm ? gm->player.Get() : nullptr;
        });
    }
    // The character of `owner` as client `viewer` has it (its own, or the copy).
    engine::GameObject* Body(int viewer, int owner) {
        engine::GameObject* found = nullptr;
        const net::ActorId actor = h.net(owner).LocalPlayer()->actor;
        h.world(viewer).engine().ForEachObject([&](engine::GameObject& go) {
            auto* view = go.GetComponent<engine::NetworkView>();
            if (!found && go.name() == "MyPlayer(Clone)" && !go.IsDestroyRequested() && view && view->OwnerActor() == actor)
                found = &go;
        });
        return found;
    }
    PlayerManager& Health(int viewer, int owner) { return *Body(viewer, owner)->GetComponent<PlayerManager>(); }
};

TEST(PlayersInARoom, WalkFightDieAndComeBack) {
    Room r;
    ASSERT_TRUE(r.Enter());
    const int A = 0, B = 1, C = 2;
    for (int viewer : {A, C}) EXPECT_FALSE(r.Body(viewer, B)->GetComponent<engine::NetworkView>()->IsMine());

    // B walks forward; A and C see the body move and walk.
    const math::Vec3 start = r.Body(B, B)->transform().position();
    r.h.world(B).input().SetAxis("Vertical", 1);
    r.h.Step(45);
    for (int viewer : {A, C}) {
        SCOPED_TRACE(kNames[viewer]);
        engine::GameObject* copy = r.Body(viewer, B);
        EXPECT_GT(copy->transform().position().z - start.z, 2.0f) << "B's copy moved forward";
        EXPECT_TRUE(copy->GetComponent<game::AnimationSync>()->move_network);
        auto* animator = copy->GetComponent<engine::Animator>();
        EXPECT_FLOAT_EQ(animator->GetFloat("Speed_f"), 0.5f);
        EXPECT_EQ(animator->currentStateName(), "Walk");
        EXPECT_TRUE(r.Body(viewer, B)->transform().Find("Skin")->gameObject().activeSelf()) << "B's body is seen";
        auto* tag = r.Body(viewer, B)->GetComponent<game::SkinManager>()->nick_name.Get();
        ASSERT_NE(tag, nullptr);
        EXPECT_TRUE(tag->activeInHierarchy());
        EXPECT_EQ(tag->GetComponentInChildren<engine::ui::Text>()->text(), "Bob") << "B's name tag";
    }
    r.h.world(B).input().SetAxis("Vertical", 0);
    r.h.Step(30);
    for (int viewer : {A, C}) {
        EXPECT_NEAR(r.Body(viewer, B)->transform().position().z, r.Body(B, B)->transform().position().z, 0.1f);
        EXPECT_EQ(r.Body(viewer, B)->GetComponent<engine::Animator>()->currentStateName(), "Idle");
    }

    // A shoots B: the call goes to every client, and only B's applies it.
    auto shoot = [&](float damage) {
        r.As(A, [&] {
            r.Body(A, B)->GetComponent<engine::NetworkView>()->RPC("TakeDamage", net::Target::All, damage,
                                                                  std::string(kNames[A]));
        });
    };
    shoot(30);
    ASSERT_TRUE(r.h.StepUntil([&] { return r.Health(B, B).hp < 100; }));
    r.h.Step(5);
    EXPECT_FLOAT_EQ(r.Health(B, B).hp, 70);
    EXPECT_FLOAT_EQ(r.Health(A, B).hp, 100) << "A's copy of B is not A's to change";
    EXPECT_FLOAT_EQ(r.Health(C, B).hp, 100);
    EXPECT_FLOAT_EQ(r.Health(A, A).hp, 100);

    // B dies: the kill line reaches everybody, B's "Death" is set, and the copies fall.
    shoot(80);
    ASSERT_TRUE(r.h.StepUntil([&] {
        for (int i : {A, B, C})
            if (r.KillLines(i).empty()) return false;
        return true;
    }));
    for (int i : {A, B, C}) {
        ASSERT_EQ(r.KillLines(i).size(), 1u) << kNames[i];
        EXPECT_EQ(r.KillLines(i)[0],
                  "<color=green>Bob</color> was killed by <color=red>Alice</color> ");
    }
    EXPECT_TRUE(r.Health(B, B).death);
    ASSERT_TRUE(r.h.StepUntil([&] {
        return game::PlayerProperties::GetDeathBool(*r.h.net(A).FindPlayer(r.Actor(B))) &&
               game::PlayerProperties::GetDeathBool(*r.h.net(C).FindPlayer(r.Actor(B)));
    }));
    r.h.Step(60);
    for (int viewer : {A, C})
        EXPECT_EQ(r.Body(viewer, B)->GetComponent<engine::Animator>()->currentStateName(), "Death") << kNames[viewer];
    shoot(50);
    r.h.Step(20);
    EXPECT_EQ(r.KillLines(A).size(), 1u) << "a corpse dies once";

    // B respawns through its HUD after the delay, at full health, and everybody sees the new body.
    engine::Ref<engine::GameObject> corpse_on_a(r.Body(A, B));
    game::GuiManager* hud = r.As(B, [] { return game::GuiManager::Instance.Get(); });
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->dead_panel->activeSelf());
    r.h.Step(130);
    ASSERT_TRUE(r.As(B, [&] { return hud->respawn_button->Click(); }));
    ASSERT_TRUE(r.h.StepUntil([&] { return !corpse_on_a && r.Body(A, B) && r.Body(C, B); }));
    EXPECT_FLOAT_EQ(r.Health(B, B).hp, 100);
    EXPECT_FALSE(r.Health(B, B).death);
    EXPECT_FALSE(hud->dead_panel->activeSelf());
    EXPECT_TRUE(r.h.StepUntil([&] { return !game::PlayerProperties::GetDeathBool(*r.h.net(A).FindPlayer(r.Actor(B))); }));
    EXPECT_FALSE(r.Health(A, B).death);
}

}  // namespace
