// Building as players see it: two full clients in one room over the loopback server, on one
// manual clock, the host drawing with OpenGL in an offscreen window as the app does. The host
// sees blocks the guest placed, in their materials; looking at a sign opens the sign editor;
// a block broken by damage leaves debris in mid-air.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/camera.h"
#include "game/building/block.h"
#include "game/building/build_manager.h"
#include "game/building/mechanism.h"
#include "game/character/drawing_room.h"
#include "game/hud/gui_manager.h"

// Mesa's llvmpipe keeps its compiled shaders until exit (see gl_device_test.cpp).
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

using namespace player_pictures;
using game::BlockType;
using play_test::GameManager;

constexpr int kWidth = 1280, kHeight = 720;

// Client 0 hosts the room and draws; client 1 only plays.
struct TwoBuilders : play_test::DrawingRoom {
    TwoBuilders() : DrawingRoom(2, kWidth, kHeight) {}
    int Count(int i, const std::string& name) { return play_test::CountNamed(h->world(i).engine(), name); }
};

TEST(BuildingOnScreen, TheHostSeesTheGuestsBlocksTheSignEditorAndDebrisInMidAir) {
    TwoBuilders p;
    if (!p.ok()) GTEST_SKIP() << "no OpenGL 3.3 here: " << p.error;
    testing_support::NetHarness& h = *p.h;
    ASSERT_TRUE(h.Connect(0));
    ASSERT_TRUE(h.Connect(1));
    ASSERT_TRUE(h.CreateRoom(0, "room", play_test::RoomOf(game::RoomProperties::GameMode::Creative_Free)));
    ASSERT_TRUE(h.StepUntil([&] { return p.Own(0) != nullptr; }));
    ASSERT_TRUE(h.JoinRoom(1, "room"));
    ASSERT_TRUE(h.StepUntil([&] { return p.Own(1) != nullptr; }));
    h.Step(10);

    // Ahead of the host, on the grid: a wall of three materials that the guest builds.
    engine::Transform& host = p.Own(0)->transform();
    const math::Vec3 f = math::Vec3{host.forward().x, 0, host.forward().z}.Normalized();
    const math::Vec3 r = math::Vec3::Cross(math::Vec3::Up(), f);
    auto cell = [&](float ahead, float right, float y) {
        const math::Vec3 at = host.position() + f * ahead + r * right;
        return math::Vec3{std::round(at.x), y, std::round(at.z)};
    };
    const Png before = p.Frame("building-before");
    const int textures[] = {5, 17, 40};
    p.As(1, [&] {
        game::BuildManager& build = *game::BuildManager::Instance.Get();
        for (int k = 0; k < 6; ++k)
            build.SpawnBuilding("Blockx1x2x", cell(9, static_cast<float>(k - 3), 0.75f + 2.0f * static_cast<float>(k % 2)),
                                math::Quat::Identity(), BlockType::x1x2x, textures[k % 3]);
    });
    ASSERT_TRUE(h.StepUntil([&] { return p.Count(0, "Blockx1x2x(Clone)") == 6 && p.Count(1, "Blockx1x2x(Clone)") == 6; }));
    h.Step(5);
    const Png built = p.Frame("building-seen-by-host");
    // The wall stands in the middle of the host's view, below and about the horizon.
    EXPECT_GT(built.Differences(before, 440, 200, 400, 260), 20000) << "the guest's wall on the host's screen";

    // The host looks at a sign it placed at eye height: the probe opens the sign editor, which
    // writes on it.
    const float eye = p.As(0, [] { return engine::Camera::Main(*engine::Engine::Current())->transform().position().y; });
    p.As(0, [&] {
        game::BuildManager::Instance->SpawnBuilding("MechanismSign", cell(3, 0, std::round(eye - 0.25f)), math::Quat::LookRotation(f, math::Vec3::Up()),
                                                    BlockType::Sign, 0);
    });
    ASSERT_TRUE(h.StepUntil([&] { return p.Count(0, "MechanismSign(Clone)") == 1; }));
    game::GuiManager* gui = p.As(0, [] { return game::GuiManager::Instance.Get(); });
    ASSERT_TRUE(gui && gui->plate_settings_panel);
    ASSERT_TRUE(h.StepUntil([&] { return gui->plate_settings_panel->activeSelf(); })) << "the sign editor opens";
    p.As(0, [&] {
        gui->SetSignText("Orvik build site");
        gui->SetSingColor(4);
    });
    h.Step(10);
    const Png sign = p.Frame("sign-editor");
    EXPECT_TRUE(gui->plate_settings_panel->activeSelf());
    EXPECT_GT(sign.Differences(built, 440, 160, 400, 400), 20000) << "the sign before the host";
    // Its front faces the host: the chosen yellow board with dark writing, over the crosshair.
    EXPECT_GT(sign.Count(560, 200, 160, 110, [](const unsigned char* c) { return c[0] > 200 && c[1] > 180 && c[2] < 90; }), 5000)
        << "the yellow board";
    EXPECT_GT(sign.Count(560, 200, 160, 110, Black), 500) << "the writing";

    // The guest breaks a block of the wall; the owner (the master) destroys it and both show
    // its debris, which falls from where the block stood.
    game::Block* target = nullptr;
    h.world(1).engine().ForEachObject([&](engine::GameObject& go) {
        if (!target && go.name() == "Blockx1x2x(Clone)" && !go.IsDestroyRequested()) target = go.GetComponent<game::Block>();
    });
    ASSERT_NE(target, nullptr);
    p.As(1, [&] { target->GetComponent<engine::NetworkView>()->RPC("TakeDamage", net::Target::All, 100.0f); });
    ASSERT_TRUE(h.StepUntil([&] { return p.Count(0, "BlockParticle(Clone)") == 1; }));
    h.Step(6);
    int airborne = 0;
    h.world(0).engine().ForEachObject([&](engine::GameObject& go) {
        if (go.tag() == "BlockParticle" && go.transform().position().y > 0.6f) ++airborne;
    });
    EXPECT_GT(airborne, 0) << "debris pieces above the ground";
    const Png debris = p.Frame("debris");
    EXPECT_EQ(p.Count(0, "Blockx1x2x(Clone)"), 5) << "the broken block is gone from the host";
    EXPECT_GT(debris.Differences(sign, 0, 60, kWidth, 500), 500) << "the block gone, debris in its place";
}

}  // namespace
