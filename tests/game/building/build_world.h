// A headless offline play scene with physics, for building's tests: the scene's BuildManager and
// MechanismManager, an aiming camera the test points, and helpers to press virtual buttons and
// read world boxes of colliders.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/bounds.h"
#include "game/building/build_manager.h"
#include "game/building/mechanism_manager.h"
#include "play_world.h"

namespace build_test {

inline engine::Bounds WorldBox(const engine::BoxCollider& box) {
    const engine::Transform& t = box.transform();
    const math::Vec3 h = box.size() * 0.5f;
    engine::Bounds out{{1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
    for (int i = 0; i < 8; ++i) {
        const math::Vec3 local = box.center() + math::Vec3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        const math::Vec3 w = t.TransformPoint(local);
        out.min = {std::min(out.min.x, w.x), std::min(out.min.y, w.y), std::min(out.min.z, w.z)};
        out.max = {std::max(out.max.x, w.x), std::max(out.max.y, w.y), std::max(out.max.z, w.z)};
    }
    return out;
}

inline bool SameBox(const engine::Bounds& a, const engine::Bounds& b, float tolerance = 1e-3f) {
    return (a.min - b.min).Length() < tolerance && (a.max - b.max).Length() < tolerance;
}

struct BuildWorld {
    BuildWorld() {
        engine::Log::SetConsoleOutput(false);
        world.engine().screen().SetSize(1280, 720);
        world.engine().AddSubsystem<engine::ui::UiSystem>();
        world.engine().AddSubsystem<engine::PhysicsWorld>();
        game::RegisterGame(world.engine());
        world.RegisterScene("Empty", [](engine::Engine&, engine::Scene&) {});
        EXPECT_TRUE(world.Start("CreativeMap"));
        world.Step(2);
        aim = engine::Ref<engine::GameObject>(world.engine().CreateGameObject("Aim"));
        // Away from the spawn point, so the player stands in nobody's way.
        if (auto* gm = game::GameManager::Instance.Get())
            if (gm->player) gm->player->transform().SetPosition({-40, 0.25f, -40});
        world.Step(2);
    }
    game::BuildManager& build() { return *game::BuildManager::Instance.Get(); }
    game::MechanismManager& mechanisms() { return *game::MechanismManager::Instance.Get(); }
    engine::Engine& engine() { return world.engine(); }

    // Starts placing and aims from `from` towards `to`.
    void StartBlock(game::BlockType type, int texture) {
        Hold(game::Item::ItemType::Block);
        build().StartBuildBlock(texture, type);
        build().camera = aim;
    }
    void StartMechanism(const std::string& name, game::BlockType type) {
        Hold(game::Item::ItemType::Mechanism);
        build().StartBuildMechanism(name, type);
        build().camera = aim;
    }
    // The selected hotbar slot holds an item of this kind (blocks are lowered onto the grid).
    void Hold(game::Item::ItemType type) {
        game::Inventory* inv = game::Inventory::Instance.Get();
        if (inv && !inv->items.empty()) inv->GetCurrentItem().item_type = type;
    }
    void Aim(math::Vec3 from, math::Vec3 to) {
        aim->transform().SetPosition(from);
        aim->transform().SetRotation(math::Quat::LookRotation((to - from).Normalized(), math::Vec3::Up()));
        mechanisms().camera = aim;
    }
    // A few frames, so the preview follows and its trigger reports.
    void Settle(int frames = 4) { world.Step(frames); }
    void Press(const char* button) {
        world.feed().PressButton(button);
        world.Step(1);
        world.feed().ReleaseButton(button);
        world.Step(1);
    }
    int Count(const std::string& name) { return play_test::CountNamed(engine(), name); }

    play_test::MapTexturePref pref{-1};
    testing_support::TestWorld world;
    engine::Engine::Scope scope{world.engine()};
    engine::Ref<engine::GameObject> aim;
};

}  // namespace build_test
