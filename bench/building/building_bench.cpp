// Building at map scale, in the headless play scene ("CreativeMap", offline) with the null
// render device:
// - the frame cost of placement mode while the preview sweeps over the built-up ground, with
//   10,000 and 100,000 blocks placed (their ratio should stay near 1: the preview's ray and
//   trigger go through the broadphase, and blocks at rest cost nothing per physics step);
// - the draw calls of 100,000 blocks of all thirteen templates and all 109 materials, seen whole
//   from above (blocks batch by chunk, mesh and material);
// - the extra time of a frame that places one block, until the block is drawn from its chunk's
//   batch (placing touches only that chunk, so it should not grow with the map).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/null_device.h"
#include "engine/render/render_system.h"
#include "engine/render/sky_material.h"
#include "engine/ui/ui_system.h"
#include "figures.h"
#include "game/building/build_manager.h"
#include "game/game_registration.h"
#include "game/items/inventory.h"
#include "support/test_world.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::array<const char*, 13> kTemplates = {
    "Blockx1x2x",   "Blockx2x1x",   "Blockx2x1x90",   "Blockx2x1x2x", "Blockx2x2x", "Blockx2x2x90",   "Blockx4x2x",
    "Blockx4x2x90", "Blockx4x1x2x", "Blockx4x1x2x90", "Blockx4x1x",   "Blockx4x1x90", "Blockx4x1x4x"};
constexpr int kLevels = static_cast<int>(kTemplates.size());  // one of each template per tower
constexpr float kSpacing = 4;                                  // the widest footprint
constexpr float kLevelHeight = 2;                              // the tallest shape

// The play scene offline with `blocks` blocks placed as towers of every template, one material
// per district of 8 x 8 towers (a batching chunk's width), the districts going through all 109
// materials; the map's corner is at the origin.
struct BuildingMap {
    testing_support::TestWorld world;
    engine::NullDevice* device = nullptr;
    engine::GameObject* aim = nullptr;
    int side = 0;

    explicit BuildingMap(int blocks) {
        engine::Log::SetConsoleOutput(false);
        engine::Engine& e = world.engine();
        e.screen().SetSize(1280, 720);
        auto d = std::make_unique<engine::NullDevice>();
        device = d.get();
        e.AddSubsystem<engine::RenderSystem>(std::move(d))->settings().skybox = engine::CreateGradientSkyMaterial();
        e.AddSubsystem<engine::ui::UiSystem>();
        e.AddSubsystem<engine::PhysicsWorld>();
        game::RegisterGame(e);
        world.Start("CreativeMap");
        world.Step(2);
        engine::Engine::Scope scope(e);
        game::BuildManager& build = *game::BuildManager::Instance.Get();
        const int towers = (blocks + kLevels - 1) / kLevels;
        side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(towers))));
        for (int i = 0; i < blocks; ++i) {
            const int tower = i / kLevels, level = i % kLevels;
            const int cx = tower % side, cz = tower / side;
            const int texture = (cx / 8 + (cz / 8) * 13) % game::kBlockMaterialCount;
            const math::Vec3 pos{cx * kSpacing, 0.75f + level * kLevelHeight, cz * kSpacing};
            build.SpawnBlockOfflineMod(kTemplates[static_cast<std::size_t>(level)], pos, math::Quat::Identity(),
                                       game::BlockType::x1x2x, texture);
        }
        world.Step(2);
        // The player stands aside; the aim sweeps over the towers' tops from above.
        if (game::Inventory* inv = game::Inventory::Instance.Get(); inv && !inv->items.empty())
            inv->GetCurrentItem().item_type = game::Item::ItemType::Block;
        build.StartBuildBlock(5, game::BlockType::x2x1x);
        aim = e.CreateGameObject("Aim");
        build.camera = engine::Ref<engine::GameObject>(aim);
        AimAt(0);
        world.Step(2);
    }

    // The aim's pose at step `k` of a back-and-forth sweep over the same ground in every map.
    void AimAt(int k) {
        const float t = static_cast<float>(k % 240) / 240.0f;
        const float x = 4 + 72 * (t < 0.5f ? 2 * t : 2 - 2 * t);
        const math::Vec3 from{x, kLevels * kLevelHeight + 4, 10};
        const math::Vec3 to{x + 1.3f, kLevels * kLevelHeight - 1, 15};
        aim->transform().SetPosition(from);
        aim->transform().SetRotation(math::Quat::LookRotation((to - from).Normalized(), math::Vec3::Up()));
    }

    // Only an overview camera above the map's corner that sees the whole map.
    void OverviewCamera() {
        engine::Engine& e = world.engine();
        e.ForEachObject([](engine::GameObject& go) {
            if (auto* c = go.GetComponent<engine::Camera>()) c->SetEnabled(false);
        });
        const float extent = side * kSpacing;
        engine::GameObject* cam = e.CreateGameObject("Overview");
        cam->transform().SetPosition({-0.3f * extent, 0.6f * extent + 40, -0.3f * extent});
        cam->transform().LookAt({extent * 0.5f, 0, extent * 0.5f});
        auto* camera = cam->AddComponent<engine::Camera>();
        camera->fieldOfView = 80;
        camera->farClipPlane = 4000;
    }

    // Kept out of line so that its instructions can be counted alone:
    //   valgrind --tool=callgrind --toggle-collect='*BuildingMap::FrameMs*' bench_building
    // (instruction counts repeat exactly, where times on a busy machine do not).
    [[gnu::noinline]] double FrameMs(int frames, int first_step) {
        const auto t0 = Clock::now();
        for (int f = 0; f < frames; ++f) {
            AimAt(first_step + f);
            world.Step(1);
        }
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / frames;
    }
};

// One map of each size for the whole program: a 100,000-block map takes about a minute to place.
std::unique_ptr<BuildingMap> maps[2];
BuildingMap& MapOf(int blocks) {
    std::unique_ptr<BuildingMap>& m = maps[blocks == 10000 ? 0 : 1];
    if (!m) m = std::make_unique<BuildingMap>(blocks);
    return *m;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double preview_frame_ms[2] = {0, 0};  // 10k, 100k

void BM_PreviewSweep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    BuildingMap& map = MapOf(n);
    engine::Engine::Scope scope(map.world.engine());
    int k = 0;
    for (int f = 0; f < 60; ++f) {  // warm-up: the preview's trigger pairs and caches
        map.AimAt(f);
        map.world.Step(1);
    }
    std::vector<double> ms;
    for (auto _ : state) ms.push_back(map.FrameMs(1, k++));
    preview_frame_ms[n == 10000 ? 0 : 1] = Median(ms);
    state.counters["preview_shown"] = game::BuildManager::Instance->CurrentPreview()->activeSelf();
    state.SetLabel(std::to_string(n) + " blocks");
}
BENCHMARK(BM_PreviewSweep)->Arg(10000)->Arg(100000)->Iterations(600)->Unit(benchmark::kMillisecond);

// A frame that places a block against the frames around it that do not, at the same spots.
void BM_PlaceBlockUpdate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    BuildingMap& map = MapOf(n);
    engine::Engine::Scope scope(map.world.engine());
    game::BuildManager& build = *game::BuildManager::Instance.Get();
    std::vector<double> with, without;
    int k = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        map.world.Step(1);
        without.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        // On top of the towers, a new spot each time, so each lands in a chunk of the map.
        const math::Vec3 pos{static_cast<float>(k % 30) * 3 + 2, 0.75f + kLevels * kLevelHeight,
                             static_cast<float>(k / 30) * 3 + 2};
        ++k;
        t0 = Clock::now();
        build.SpawnBlockOfflineMod("Blockx2x1x", pos, math::Quat::Identity(), game::BlockType::x2x1x, k % 109);
        map.world.Step(1);
        with.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    const double us = std::max(0.0, Median(with) - Median(without));
    state.counters["frame_us"] = Median(without);
    state.counters["place_us"] = us;
    bench::RecordFigure(n == 100000 ? "place_block_update_us" : "place_block_update_us_10k", us, "us");
}
BENCHMARK(BM_PlaceBlockUpdate)->Arg(10000)->Arg(100000)->Iterations(300)->Unit(benchmark::kMillisecond);

// Last: it changes the 100,000-block map's cameras.
void BM_DrawCalls100k(benchmark::State& state) {
    BuildingMap& map = MapOf(100000);
    map.OverviewCamera();
    map.world.Step(2);
    for (auto _ : state) map.world.Step(1);
    const engine::DeviceStats& s = map.device->lastFrameStats();
    state.counters["draw_calls"] = s.draw_calls;
    state.counters["shadow_draw_calls"] = s.shadow_draw_calls;
    state.counters["instances"] = static_cast<double>(s.instances);
    bench::RecordFigure("block_draw_calls_100k", s.draw_calls, "calls");
    // The CPU memory the merged chunk meshes hold (the GPU holds as much again, at their size).
    double held = 0, used = 0;
    for (const auto& batch : map.world.engine().GetSubsystem<engine::RenderSystem>()->renderers().batches()) {
        if (!batch->merged) continue;
        const engine::Mesh& m = *batch->merged;
        held += static_cast<double>(m.vertices.capacity() * sizeof(engine::MeshVertex) +
                                    m.compact.capacity() * sizeof(engine::CompactVertex) +
                                    m.indices.capacity() * sizeof(std::uint32_t) + m.short_indices.capacity() * sizeof(std::uint16_t) +
                                    m.layers.capacity() * sizeof(std::uint16_t));
        used += static_cast<double>(m.vertices.size() * sizeof(engine::MeshVertex) +
                                    m.compact.size() * sizeof(engine::CompactVertex) +
                                    m.indices.size() * sizeof(std::uint32_t) + m.short_indices.size() * sizeof(std::uint16_t) +
                                    m.layers.size() * sizeof(std::uint16_t));
    }
    bench::RecordFigure("merged_mesh_mb_100k", held / 1e6, "MB");
    bench::RecordFigure("merged_mesh_used_mb_100k", used / 1e6, "MB");
}
BENCHMARK(BM_DrawCalls100k)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::ConsoleReporter reporter(bench::ConsoleOptions());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (preview_frame_ms[0] > 0 && preview_frame_ms[1] > 0) {
        bench::RecordFigure("preview_frame_ms_10k", preview_frame_ms[0], "ms");
        bench::RecordFigure("preview_frame_ms_100k", preview_frame_ms[1], "ms");
        bench::RecordFigure("preview_ratio_100k_10k", preview_frame_ms[1] / preview_frame_ms[0], "x");
    }
    bench::PrintFigures();
    // Torn down before the program's other statics, which the engines still use.
    for (auto& m : maps) m.reset();
    return 0;
}
