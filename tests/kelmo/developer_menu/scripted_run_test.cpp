// A tester's whole path, headless: six taps on the hidden spot, the code typed into the gate, the
// menu built, "Test Helper" switched on, and the overlay drawn with Dear ImGui, showing the frame
// rate and answering a tap on its button.
#include <gtest/gtest.h>

#include "dev_world.h"
#include "engine/ui/imgui_debug_overlay.h"
#include "engine/ui/ui_system.h"
#include "kelmo/developer_menu/test_helper.h"
#include "kelmo/services/service_container.h"

namespace {

using dev_test::DevWorld;

std::size_t OverlayVertices(engine::Engine& e) {
    std::vector<const engine::DrawList2D*> lists;
    engine::ui::UiSystem::Get(e)->CollectDrawLists(lists);
    return lists.empty() ? 0 : lists.back()->vertices.size();  // the overlay is drawn last
}

TEST(ScriptedRun, SixTapsAndTheCodeOpenTheMenuAndTheOverlayShowsTheFrameRate) {
    DevWorld w;
    w.engine().GetSubsystem<engine::ui::UiSystem>()->SetDebugOverlay(
        std::make_unique<engine::ui::ImGuiDebugOverlay>(w.engine(), 18));
    w.OpenMenu();
    ASSERT_TRUE(Kelmo::HiddenInformation::isOpened());
    ASSERT_TRUE(w.Press("Test Helper"));
    auto* helper = Kelmo::ServiceContainer::container()->GetComponent<Kelmo::TestHelper>();
    ASSERT_NE(helper, nullptr);
    w.k.world.Advance(1.2f);
    EXPECT_EQ(helper->lastFPS, 60);
    EXPECT_NE(helper->totalSystemInfo.find("Scene: <b>HiddenMenu</b>"), std::string::npos) << helper->totalSystemInfo;
    EXPECT_NE(helper->totalSystemInfo.find(" FPS: 60"), std::string::npos) << helper->totalSystemInfo;
    EXPECT_GT(OverlayVertices(w.engine()), 100u) << "the panel, its label and the slider are drawn";

    // The overlay's own button, pressed through the same input: the panel folds to the frame rate.
    const engine::ui::OverlayRect b = helper->mainBtnRect;
    const float h = static_cast<float>(w.engine().screen().height());
    const math::Vec2 at{b.x + b.width / 2, h - (b.y + b.height / 2)};
    w.k.world.feed().MouseMove({at.x, at.y});
    w.Step();
    w.k.world.feed().MouseButtonDown(0);
    w.Step();
    w.k.world.feed().MouseButtonUp(0);
    w.Step(2);
    EXPECT_FALSE(helper->open);
}

}  // namespace
