// Per-frame cost of the engine core: many objects with one per-frame component each, and
// instantiating many objects from a template.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "figures.h"
#include "support/test_world.h"

namespace {

// The update is one multiply and add, so with many of these objects the frame time is mostly the
// engine's own cost of reaching each component.
struct Spinner : engine::Component {
    float angle = 0;
    void Update() override { angle += 90.0f * engine().time().Delta(); }
};

// Templates are registered with one engine's resources, so each new world needs this call before
// its first Instantiate of "Objects/Spinner".
void RegisterSpinnerTemplate(engine::Engine& e) {
    e.resources().RegisterTemplate("Objects/Spinner", [](engine::Engine& eng) {
        engine::GameObject* go = eng.CreateGameObject("Spinner");
        go->AddComponent<Spinner>();
        return go;
    });
}

void BM_FrameWithUpdatingObjects(benchmark::State& state) {
    testing_support::TestWorld world;
    RegisterSpinnerTemplate(world.engine());
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) world.engine().Instantiate("Objects/Spinner", {float(i), 0, 0}, {});
    // Two untimed steps take the objects' first frames out of the measurement.
    world.Step(2);
    for (auto _ : state) world.Step(1);
    // Counts one item per object per frame, so the reported rate is object updates per second.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithUpdatingObjects)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Each iteration fills a fresh world, so no iteration starts with the objects of the one before.
// Building the world and registering the template happen with the clock paused.
void BM_Instantiate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<testing_support::TestWorld>();
        RegisterSpinnerTemplate(world->engine());
        state.ResumeTiming();
        for (int i = 0; i < count; ++i) world->engine().Instantiate("Objects/Spinner", {float(i), 0, 0}, {});
        state.PauseTiming();
        // Destroyed by hand while the clock is paused; left to the end of the loop body, the
        // teardown of all the objects would fall after ResumeTiming and be timed.
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Instantiate)->Arg(10000)->Unit(benchmark::kMillisecond);

// Figures measured outside the framework's loops so that they are plain numbers.
void MeasureFigures() {
    using clock = std::chrono::steady_clock;
    {
        testing_support::TestWorld world;
        RegisterSpinnerTemplate(world.engine());
        for (int i = 0; i < 10000; ++i) world.engine().Instantiate("Objects/Spinner", {float(i), 0, 0}, {});
        world.Step(2);
        const int frames = 200;
        auto t0 = clock::now();
        // All 200 frames are timed as one span and divided, so the clock is read only twice; 20 ms
        // in total would record 100 us a frame.
        world.Step(frames);
        const double us = std::chrono::duration<double, std::micro>(clock::now() - t0).count() / frames;
        bench::RecordFigure("frame_10k_updating_objects", us, "us");
    }
    {
        testing_support::TestWorld world;
        RegisterSpinnerTemplate(world.engine());
        // The clock starts after the world and template exist and stops before the world is
        // destroyed at the end of the block. No step runs, so the objects' first frame is not in
        // the figure.
        auto t0 = clock::now();
        for (int i = 0; i < 10000; ++i) world.engine().Instantiate("Objects/Spinner", {float(i), 0, 0}, {});
        const double ms = std::chrono::duration<double, std::milli>(clock::now() - t0).count();
        bench::RecordFigure("instantiate_10k_objects", ms, "ms");
    }
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetConsoleOutput(false);
    return bench::RunAndPrint(argc, argv, MeasureFigures);
}
