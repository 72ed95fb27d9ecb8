// The worst frame of a chain of 30 barrels among 500 other props and 10,000 blocks, headless;
// then the bytes a client receives in a room of resting and carried props (network_cost.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/ui_system.h"
#include "figures.h"
#include "game/building/build_manager.h"
#include "game/building/prop.h"
#include "game/game_registration.h"
#include "game/play_scene/game_manager.h"
#include "props/network_cost.h"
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
        game::BuildManager& build = *game::BuildManager::Instance.Get();
        for (int x = 0; x < 100; ++x)
            for (int z = 0; z < 100; ++z)
                build.SpawnBlockOfflineMod("Blockx2x1x", {x * 1.1f - 55, 0.75f, z * 1.1f + 5}, math::Quat::Identity(),
                                           game::BlockType::x2x1x, (x + z) % 100);
        // 500 resting props on the field, and a row of 30 barrels 2 units apart across it.
        const char* names[] = {"Couch", "Chair1", "Crate0", "Fridge", "Cow", "Sheep", "TirePile1", "Cone1"};
        for (int i = 0; i < 500; ++i)
            world.engine().Instantiate(std::string("Objects/") + names[i % 8],
                                       {(i % 25) * 4.0f - 50, 1.5f, (i / 25) * 5.0f + 8}, math::Quat::Identity());
        for (int i = 0; i < 30; ++i) {
            engine::GameObject* b = world.engine().Instantiate("Objects/Barrel", {i * 2.0f - 30, 1.5f, 60}, math::Quat::Identity());
            barrels.push_back(b->GetComponent<game::Prop>());
        }
        world.Advance(3.0f);  // everything settles and sleeps
    }
    testing_support::TestWorld world;
    engine::Engine::Scope scope{world.engine()};
    std::vector<game::Prop*> barrels;
};

struct ChainFrames {
    double worst_wall_ms = 0;
    double worst_cpu_ms = 0;  // this thread's CPU time: the frame's own cost, without waits for a busy host
};

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Sets off the first barrel and runs frames until the chain is over; the slowest frame.
ChainFrames WorstChainFrame() {
    Scene s;
    std::vector<engine::Ref<game::Prop>> alive(s.barrels.begin(), s.barrels.end());
    s.barrels.front()->TakeDamageProp();
    ChainFrames worst;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu = ThreadCpuMs();
        s.world.Step();
        worst.worst_cpu_ms = std::max(worst.worst_cpu_ms, ThreadCpuMs() - cpu);
        worst.worst_wall_ms =
            std::max(worst.worst_wall_ms, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    const auto left = std::count_if(alive.begin(), alive.end(), [](const auto& r) { return static_cast<bool>(r); });
    if (left) std::fprintf(stderr, "props bench: %d barrels of the chain did not go off\n", static_cast<int>(left));
    return worst;
}

void BM_ChainWorstFrame(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(WorstChainFrame());
}
BENCHMARK(BM_ChainWorstFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // One run's worst frame on a shared host is often a moment the scheduler gave away: the
    // median of three chains, and the CPU time of the costliest frame beside it.
    std::vector<ChainFrames> runs;
    for (int i = 0; i < 3; ++i) runs.push_back(WorstChainFrame());
    std::sort(runs.begin(), runs.end(), [](const ChainFrames& a, const ChainFrames& b) { return a.worst_wall_ms < b.worst_wall_ms; });
    double cpu = 0;
    for (const ChainFrames& r : runs) cpu = std::max(cpu, r.worst_cpu_ms);
    bench::RecordFigure("chain_worst_frame_ms", runs[1].worst_wall_ms, "ms");
    bench::RecordFigure("chain_worst_frame_cpu_ms", cpu, "ms");
    const props_bench::NetworkCost net = props_bench::MeasureNetworkCost();
    bench::RecordFigure("props_bytes_per_s_client", net.carried_bytes_per_s, "B/s");
    bench::RecordFigure("props_resting_bytes_per_s_client", net.resting_bytes_per_s, "B/s");
    bench::RecordFigure("props_empty_room_bytes_per_s_client", net.empty_room_bytes_per_s, "B/s");
    bench::PrintFigures();
    return 0;
}
