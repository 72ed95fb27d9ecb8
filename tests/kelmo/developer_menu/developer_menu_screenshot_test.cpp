// The scripted run drawn by OpenGL in an offscreen window (SDL_VIDEODRIVER=offscreen): the
// developer menu opened with six taps and the code, the test overlay switched on, and the frame
// saved as developer_menu_overlay.png (in $ORVIK_SCREENSHOT_DIR, else the working folder).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "dev_world.h"
#include "engine/render/gl33_device.h"
#include "engine/render/png.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_gl_window.h"
#include "engine/ui/imgui_debug_overlay.h"
#include "engine/ui/ui_system.h"
#include "kelmo/developer_menu/test_helper.h"
#include "kelmo/services/service_container.h"

// Mesa's llvmpipe keeps its compiled shaders until exit, which LeakSanitizer reports as leaks.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

TEST(DeveloperMenuScreenshot, TheOverlayOverTheMenu) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    engine::WindowOptions options;
    options.width = 1280;
    options.height = 720;
    options.hidden = true;
    options.vsync = false;
    options.resizable = false;
    std::string error;
    std::shared_ptr<engine::SdlGlWindow> window = engine::SdlGlWindow::Open(options, error);
    if (!window) GTEST_SKIP() << "no OpenGL 3.3 here: " << error;
    std::unique_ptr<engine::GL33Device> device = engine::GL33Device::Create(window, error);
    if (!device) GTEST_SKIP() << "no OpenGL 3.3 here: " << error;

    engine::RenderSystem* render = nullptr;
    {
        dev_test::DevWorld w({}, 1280, 720, [&](engine::Engine& e) {
            render = e.AddSubsystem<engine::RenderSystem>(std::move(device));
            engine::ui::UiSystem* ui = engine::ui::UiSystem::Get(e);
            render->AddDrawListSource([ui](std::vector<const engine::DrawList2D*>& out) { ui->CollectDrawLists(out); });
            ui->SetDebugOverlay(std::make_unique<engine::ui::ImGuiDebugOverlay>(e, 18));
        });
        w.OpenMenu();
        ASSERT_TRUE(Kelmo::HiddenInformation::isOpened());
        // The build information names the adapter that draws it.
        const std::string info = Kelmo::HiddenInformation::CurrentWindow()->BuildInformation();
        EXPECT_NE(info.find(" GPU: " + window->glRenderer() + "\n"), std::string::npos) << info;
        EXPECT_FALSE(window->glRenderer().empty());
        ASSERT_TRUE(w.Press("Test Helper"));
        w.k.world.Advance(1.2f);
        engine::Log::Error("A sample error for the list");
        w.Step(2);

        engine::Image shot;
        render->CaptureNextFrame([&shot](const engine::Image& img) { shot = img; });
        w.Step();
        ASSERT_EQ(shot.width, 1280);
        ASSERT_EQ(shot.height, 720);
        const char* dir = std::getenv("ORVIK_SCREENSHOT_DIR");
        const std::filesystem::path path =
            std::filesystem::path(dir && *dir ? dir : ".") / "developer_menu_overlay.png";
        EXPECT_EQ(engine::SavePng(shot, path.string()), "") << path;
        std::printf("screenshot %s\n", std::filesystem::absolute(path).c_str());

        // The lower right shows the menu's dark teal (0, 53, 53) under the scroll area's 30 % grey.
        const math::Color32 corner = shot.GetPixel(1200, 690);
        EXPECT_NEAR(corner.r, 61, 8);
        EXPECT_NEAR(corner.g, 98, 8);
        EXPECT_NEAR(corner.b, 98, 8);
        // The overlay's "Hide" button (ImGui's blue) sits at 1 % of the width, half the height.
        const math::Color32 button = shot.GetPixel(20, 370);
        EXPECT_GT(button.b, button.r + 40) << "the overlay is drawn over the menu";
    }
    window.reset();
}

}  // namespace
