// Block maps of 10,000 and 100,000 blocks: how many draw calls a frame takes (counted on the null
// device, where only the renderer's own work costs time), how long the renderer's share of a
// frame takes with the map at rest and with some blocks moving, and, when an OpenGL 3.3 context
// can be had (SDL_VIDEODRIVER=offscreen on Mesa, or a display), the whole frame on the GPU.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/demo_scene.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/content/block_shapes.h"
#include "engine/render/camera.h"
#include "engine/render/gl33_device.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/null_device.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_gl_window.h"
#include "engine/render/sky_material.h"
#include "figures.h"
#include "support/test_world.h"

namespace {

using Clock = std::chrono::steady_clock;

// A town of block towers: 2 x 1 x 2 blocks on a 2-unit grid, ten levels high, four materials
// in turn, lit by a sun ("Sun") with soft shadows and seen from above one corner.
std::vector<engine::GameObject*> BuildMap(engine::Engine& e, int blocks) {
    std::vector<engine::GameObject*> out;
    out.reserve(static_cast<std::size_t>(blocks));
    // All blocks share this one mesh and the four materials below, which is what lets the renderer
    // draw many blocks in one call. A mesh or material per block would change what the draw call
    // figures measure.
    const engine::MeshPtr mesh = game::BlockShapeMesh(*game::FindBlockShape("Blockx2x1x2x"));
    std::vector<engine::MaterialPtr> materials;
    for (int m = 0; m < 4; ++m) {
        auto mat = std::make_shared<engine::Material>(engine::MaterialShader::Standard, "Block " + std::to_string(m));
        mat->SetColor(math::Color::HSVToRGB(m / 4.0f, 0.5f, 0.9f));
        materials.push_back(mat);
    }
    const int levels = 10;
    // Smallest square of towers that holds the map: 10,000 blocks make 1000 towers and a side of
    // 32, 100,000 make 10,000 towers and a side of 100.
    const int side = static_cast<int>(std::ceil(std::sqrt(blocks / static_cast<double>(levels))));
    for (int i = 0; i < blocks; ++i) {
        // Blocks fill a tower from the bottom up before the next one starts. With a side of 32,
        // block 327 is level 7 of tower 32, so cx = 0, cz = 1 and its position is (0, 7.5, 2).
        const int column = i / levels, level = i % levels;
        const int cx = column % side, cz = column / side;
        engine::GameObject* go = e.CreateGameObject("Blockx2x1x2x");
        go->transform().SetPosition({cx * 2.0f, 0.5f + level, cz * 2.0f});
        go->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
        // A whole tower has one material, and towers next to each other along x or z differ.
        go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(materials[static_cast<std::size_t>((cx + cz) % 4)]);
        out.push_back(go);
    }
    // The camera scales with the map so that both sizes are seen from a similar angle: extent 64
    // puts it at (-9.6, 48.8, -9.6), extent 200 at (-30, 110, -30), looking at the middle of the
    // map at ground level.
    const float extent = side * 2.0f;
    engine::GameObject* cam = e.CreateGameObject("Camera");
    cam->SetTag(engine::Camera::kMainCameraTag);
    cam->transform().SetPosition({-0.15f * extent, 0.45f * extent + 20, -0.15f * extent});
    cam->transform().LookAt({extent * 0.5f, 0, extent * 0.5f});
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->fieldOfView = 70;
    camera->farClipPlane = 2000;
    engine::GameObject* sun = e.CreateGameObject("Sun");
    sun->transform().SetRotation(math::Quat::Euler(50, 30, 0));
    sun->AddComponent<engine::Light>()->shadows = engine::LightShadows::Soft;
    return out;
}

// One block in a hundred moves a little (debris, a crane, a build preview...): the moved ones
// are drawn from the frame's groups and the sun's shadow map is drawn again.
void MoveSome(std::vector<engine::GameObject*>& blocks, float t) {
    // Multiples of 100 are bottom blocks, since a tower has ten levels; one tower in ten has its
    // lowest block moved. In a map of 10,000 that makes 100 movers.
    for (std::size_t i = 0; i < blocks.size(); i += 100) {
        engine::Transform& tr = blocks[i]->transform();
        // The offset is added to the current position, so it accumulates. With t advancing by 0.1
        // per call the sum follows 0.1 * (1 - cos t), which keeps a block within about 0.2 above
        // its start instead of drifting away.
        tr.SetPosition(tr.position() + math::Vec3(0, std::sin(t) * 0.01f, 0));
    }
}

struct NullMap {
    testing_support::TestWorld world;
    engine::NullDevice* device = nullptr;
    std::vector<engine::GameObject*> blocks;
    explicit NullMap(int n) {
        auto d = std::make_unique<engine::NullDevice>();
        // The render system takes over the device below; this pointer stays behind for reading its
        // statistics and must not be used once the world is gone.
        device = d.get();
        auto* rs = world.engine().AddSubsystem<engine::RenderSystem>(std::move(d));
        rs->settings().skybox = engine::CreateGradientSkyMaterial();
        // The scene callback writes to blocks through this, so the list is filled while the scene
        // loads, not when it is registered.
        world.RegisterScene("Map", [n, this](engine::Engine& e, engine::Scene&) { blocks = BuildMap(e, n); });
        world.Start("Map");
        // Two frames up front keep the start of the scene out of the timed loops.
        world.Step(2);
    }
};

// The window and device for GL runs, opened once; null when there is no OpenGL 3.3 here.
struct GlMap {
    std::shared_ptr<engine::SdlGlWindow> window;
    std::unique_ptr<testing_support::TestWorld> world;
    std::vector<engine::GameObject*> blocks;
    std::string error;

    // On failure the constructor returns early with error filled in and world still null, which is
    // what ok() reports; callers must check it before touching world. With demo set, n is ignored
    // and blocks stays empty.
    GlMap(int n, bool demo) {
        // The final 0 keeps a value already set in the environment, so a run on a real display can
        // be asked for from outside. It has to come before the window is opened.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::WindowOptions wo;
        wo.hidden = true;
        // With vsync on, frame times would be rounded up to the display's refresh interval.
        wo.vsync = false;
        window = engine::SdlGlWindow::Open(wo, error);
        if (!window) return;
        auto device = engine::GL33Device::Create(window, error);
        if (!device) {
            window.reset();
            return;
        }
        world = std::make_unique<testing_support::TestWorld>();
        int w = 0, h = 0;
        // The size in pixels, which can differ from the window size on high-density displays.
        window->DrawableSize(w, h);
        world->engine().screen().SetSize(w, h);
        auto* rs = world->engine().AddSubsystem<engine::RenderSystem>(std::move(device));
        rs->settings().skybox = engine::CreateGradientSkyMaterial();
        if (demo) {
            app::RegisterDemoScene(world->engine());
            world->Start(app::kDemoSceneName);
        } else {
            world->RegisterScene("Map", [n, this](engine::Engine& e, engine::Scene&) { blocks = BuildMap(e, n); });
            world->Start("Map");
        }
        world->Step(2);
    }
    // The world goes first because its render system owns the GL device, which needs the window's
    // context while it releases its resources.
    ~GlMap() {
        world.reset();
        window.reset();
    }
    bool ok() const { return world != nullptr; }
};

void BM_NullFrameAtRest(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    NullMap map(n);
    for (auto _ : state) map.world.Step(1);
    // The counters describe the last frame of the loop, with the map at rest, and are not
    // averages.
    const engine::DeviceStats& s = map.device->lastFrameStats();
    state.counters["draw_calls"] = s.draw_calls;
    state.counters["shadow_draw_calls"] = s.shadow_draw_calls;
    state.counters["instances"] = static_cast<double>(s.instances);
    // Items are blocks, so the rate reads as blocks handled per second.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_NullFrameAtRest)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_NullFrameWithMovers(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    NullMap map(n);
    float t = 0;
    for (auto _ : state) {
        // The cost of moving the blocks is part of the timed frame.
        MoveSome(map.blocks, t += 0.1f);
        map.world.Step(1);
    }
    state.counters["draw_calls"] = map.device->lastFrameStats().draw_calls;
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_NullFrameWithMovers)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_GlFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    GlMap map(n, false);
    if (!map.ok()) {
        state.SkipWithError(("no OpenGL 3.3 here: " + map.error).c_str());
        // There is no world to step after a failed start, so the benchmark has to leave here.
        return;
    }
    for (auto _ : state) map.world->Step(1);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_GlFrame)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_GlFrameWithMovers(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    GlMap map(n, false);
    if (!map.ok()) {
        state.SkipWithError(("no OpenGL 3.3 here: " + map.error).c_str());
        return;
    }
    float t = 0;
    for (auto _ : state) {
        MoveSome(map.blocks, t += 0.1f);
        map.world->Step(1);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_GlFrameWithMovers)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_GlDemoFrame(benchmark::State& state) {
    GlMap map(0, true);
    if (!map.ok()) {
        state.SkipWithError(("no OpenGL 3.3 here: " + map.error).c_str());
        return;
    }
    for (auto _ : state) map.world->Step(1);
}
BENCHMARK(BM_GlDemoFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The headline figures, measured once outside the framework's loops.
void MeasureFigures() {
    for (int n : {10000, 100000}) {
        NullMap map(n);
        // A still map keeps its shadow map; turn the sun a little so that this frame draws one.
        map.world.engine().Find("Sun")->transform().SetRotation(math::Quat::Euler(51, 30, 0));
        // This frame is for counting alone. Its figures are recorded before the timed frames
        // below, in which the sun stands still again.
        map.world.Step(1);
        const engine::DeviceStats& s = map.device->lastFrameStats();
        const std::string label = n == 10000 ? "10k" : "100k";
        bench::RecordFigure("draw_calls_" + label + "_blocks", s.draw_calls, "calls");
        bench::RecordFigure("shadow_draw_calls_" + label + "_blocks", s.shadow_draw_calls, "calls");
        const int frames = 20;
        const auto t0 = Clock::now();
        map.world.Step(frames);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / frames;
        bench::RecordFigure("null_frame_ms_" + label + "_blocks", ms, "ms");
    }
    for (int n : {10000, 100000}) {
        GlMap map(n, false);
        if (!map.ok()) {
            std::printf("no OpenGL 3.3 here (%s): GL frame times skipped\n", map.error.c_str());
            // Leaves the demo scene out as well; the null device figures are already recorded by
            // now.
            return;
        }
        const std::string label = n == 10000 ? "10k" : "100k";
        // Fewer frames on the large map keep the run short; the result is an average per frame
        // either way.
        const int frames = n == 10000 ? 30 : 10;
        auto t0 = Clock::now();
        map.world->Step(frames);
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / frames;
        bench::RecordFigure("gl_frame_ms_" + label + "_blocks", ms, "ms");
        float t = 0;
        t0 = Clock::now();
        // Follows the frames at rest on the same map, so the difference between the two figures is
        // the cost of the movers, the calls to MoveSome included.
        for (int f = 0; f < frames; ++f) {
            MoveSome(map.blocks, t += 0.1f);
            map.world->Step(1);
        }
        ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / frames;
        bench::RecordFigure("gl_frame_ms_" + label + "_blocks_1pct_moving", ms, "ms");
    }
    GlMap demo(0, true);
    if (demo.ok()) {
        demo.world->Step(10);  // uploads and shader warm-up
        const int frames = 60;
        const auto t0 = Clock::now();
        demo.world->Step(frames);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / frames;
        bench::RecordFigure("gl_frame_ms_demo", ms, "ms");
    }
}

}  // namespace

int main(int argc, char** argv) {
    return bench::RunAndPrint(argc, argv, MeasureFigures);
}
