// The cost of one shot's resolution in an offline play scene of 10,000 blocks and 20 players,
// and of a frame with 200 live hit effects.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/ui_system.h"
#include "figures.h"
#include "game/building/build_manager.h"
#include "game/combat/weapon_manager.h"
#include "game/game_registration.h"
#include "game/items/inventory.h"
#include "game/play_scene/game_manager.h"
#include "support/test_world.h"

namespace {

struct Scene {
    Scene() {
        engine::Log::SetConsoleOutput(false);
        world.engine().screen().SetSize(1280, 720);
        world.engine().AddSubsystem<engine::ui::UiSystem>();
        world.engine().AddSubsystem<engine::PhysicsWorld>();
        game::RegisterGame(world.engine());
        world.Start("CreativeMap");
        world.Step(2);
    }
    game::WeaponManager& wm() {
        return *dynamic_cast<game::WeaponManager*>(game::GameManager::Instance->player_data.weapon_manager.Get());
    }
    // A 100 x 100 field of blocks and 19 more characters standing on it in a row.
    void Populate() {
        game::BuildManager& build = *game::BuildManager::Instance.Get();
        for (int x = 0; x < 100; ++x)
            for (int z = 0; z < 100; ++z)
                build.SpawnBlockOfflineMod("Blockx2x1x", {x * 1.1f - 55, 0.75f, z * 1.1f + 5}, math::Quat::Identity(),
                                           game::BlockType::x2x1x, (x + z) % 100);
        for (int i = 0; i < 19; ++i) world.engine().Instantiate("MyPlayer", {i * 2.0f - 19, 1.6f, 0}, math::Quat::Identity());
        world.Step(3);
        game::GameManager::Instance->player->transform().SetPosition({0, 1.6f, -6});
        game::Inventory::Instance->SetItem(0, 103);
        game::Inventory::Instance->UseItem(0);
        world.Step(2);
    }
    testing_support::TestWorld world;
    engine::Engine::Scope scope{world.engine()};
};

double ShotMicroseconds(Scene& s, int shots) {
    game::WeaponManager& w = s.wm();
    game::Item& item = game::Inventory::Instance->GetCurrentItem();
    engine::Transform& eye = w.camera->transform();
    // Down at the field of blocks, past the row of players.
    eye.SetRotation(math::Quat::LookRotation(math::Vec3{0.1f, -0.35f, 1}.Normalized()));
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < shots; ++i) {
        item.ammo_in_clip = 30;
        w.CheckFireRayCast(game::TypeWeapon::Gun);
    }
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - start).count() / shots;
}

void BM_ShotResolution(benchmark::State& state) {
    Scene s;
    s.Populate();
    for (auto _ : state) benchmark::DoNotOptimize(ShotMicroseconds(s, 1));
}
BENCHMARK(BM_ShotResolution)->Unit(benchmark::kMicrosecond)->Iterations(200);

// 200 effects spawned at once, then the next frames while every one of them is still alive
// (the shortest lives about 0.34 s, 20 frames).
double FrameMillisecondsWithEffects(int effects, int frames) {
    Scene s;
    game::WeaponManager& w = s.wm();
    s.world.Step(5);
    for (int i = 0; i < effects; ++i) w.ParticleHit({(i % 20) * 0.5f, 1, 10 + (i / 20) * 0.5f}, {0, 1, 0}, i % 5);
    s.world.Step(1);
    const auto start = std::chrono::steady_clock::now();
    s.world.Step(frames);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
}

void MeasureFigures() {
    {
        Scene s;
        s.Populate();
        ShotMicroseconds(s, 20);  // warm
        bench::RecordFigure("shot_resolution_us", ShotMicroseconds(s, 500), "us");
    }
    bench::RecordFigure("hit_effects_200_frame_ms", FrameMillisecondsWithEffects(200, 15), "ms");
}

}  // namespace

int main(int argc, char** argv) {
    return bench::RunAndPrint(argc, argv, MeasureFigures);
}
