// orvik-icons: renders the item icons and the block-shape pictures with the game's renderer on
// an offscreen OpenGL surface (SDL's offscreen driver on Mesa), into a folder the game reads
// them from (build/<preset>/icons by default). Unchanged icons are not drawn again.
//
//   orvik-icons --out DIR [--only NAME ...] [--optional]
//
// --optional turns "no OpenGL here" into a note and success, so that a build without a GPU
// still finishes (the game then draws its icons itself).
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/render/gl33_device.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_gl_window.h"
#include "game/game_registration.h"
#include "tools/icons/icon_generator.h"
#include "tools/icons/icon_jobs.h"

// Mesa's llvmpipe keeps its compiled shaders until exit: not a leak of ours, and a sanitizer
// build must not fail its build step over it.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
    CLI::App app{"Renders the item icons into a folder."};
    std::string out;
    std::vector<std::string> only;
    bool optional = false;
    app.add_option("--out", out, "the output folder")->required();
    app.add_option("--only", only, "render only these names (or icon paths)");
    app.add_flag("--optional", optional, "succeed with a note when OpenGL cannot be had");
    CLI11_PARSE(app, argc, argv);

    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    engine::WindowOptions wo;
    wo.width = wo.height = icons::kIconSize * icons::kSupersample;
    wo.hidden = true;
    wo.vsync = false;
    wo.resizable = false;
    std::string error;
    std::shared_ptr<engine::SdlGlWindow> window = engine::SdlGlWindow::Open(wo, error);
    std::unique_ptr<engine::GL33Device> device = window ? engine::GL33Device::Create(window, error) : nullptr;
    if (!device) {
        std::fprintf(stderr, "orvik-icons: no OpenGL 3.3 here (%s); the game draws its icons itself\n", error.c_str());
        return optional ? 0 : 1;
    }

    int failed = 0;
    {
        auto clock = std::make_unique<engine::ManualClock>();
        engine::ManualClock& manual = *clock;
        engine::Engine engine(std::move(clock));
        int w = 0, h = 0;
        window->DrawableSize(w, h);
        engine.screen().SetSize(w, h);
        auto* render = engine.AddSubsystem<engine::RenderSystem>(std::move(device));
        engine.AddSubsystem<engine::PhysicsWorld>();
        game::RegisterGame(engine);
        engine.scenes().Register("IconStage", [](engine::Engine&, engine::Scene&) {});
        if (!engine.Start("IconStage")) {
            std::fprintf(stderr, "orvik-icons: the stage did not start\n");
            return 1;
        }
        icons::IconGenerator generator(engine, *render, manual);
        const icons::GeneratorReport report = generator.Run(icons::CatalogueIconJobs(engine, only), out);
        for (const std::string& e : report.errors) std::fprintf(stderr, "orvik-icons: %s\n", e.c_str());
        std::printf("orvik-icons: %d rendered, %d unchanged, %d failed, in %s\n", report.rendered, report.cached,
                    report.failed, out.c_str());
        failed = report.failed;
    }  // the device goes with the engine, while the window's context lives
    window.reset();
    return failed == 0 ? 0 : 1;
}
