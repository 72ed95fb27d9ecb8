// Two full clients in one room over the loopback server, on one manual clock, the host drawing
// with OpenGL in an offscreen window as the app does: with the guest standing in front of it,
// the host's frame shows the guest's body and its outlined name tag.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/physics/rigidbody.h"
#include "game/character/drawing_room.h"

// Mesa's llvmpipe keeps its compiled shaders until exit (see gl_device_test.cpp).
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

using namespace player_pictures;
using play_test::GameManager;

constexpr int kWidth = 1280, kHeight = 720;

TEST(TwoPlayersInOneProcess, TheHostSeesTheGuestsBodyAndNameTag) {
    play_test::DrawingRoom p(2);  // the host draws, the guest only plays
    if (!p.ok()) GTEST_SKIP() << "no OpenGL 3.3 here: " << p.error;
    testing_support::NetHarness& h = *p.h;
    ASSERT_TRUE(h.Connect(0));
    ASSERT_TRUE(h.Connect(1));
    h.net(0).SetNickName("Host");
    h.net(1).SetNickName("Guest");
    ASSERT_TRUE(h.CreateRoom(0, "room", play_test::RoomOf(game::RoomProperties::GameMode::Creative_Free)));
    ASSERT_TRUE(h.StepUntil([&] { return p.Own(0) != nullptr; }));
    ASSERT_TRUE(h.JoinRoom(1, "room"));
    ASSERT_TRUE(h.StepUntil([&] { return p.Own(1) && p.Copy(0, 1) && p.Copy(1, 0); }));

    // The guest steps in front of the host's eyes; the host's copy follows it there.
    engine::GameObject* host = p.Own(0);
    const math::Vec3 forward = host->transform().forward();
    const math::Vec3 spot = host->transform().position() + math::Vec3{forward.x, 0, forward.z} * 3.5f;
    p.Own(1)->GetComponent<engine::Rigidbody>()->MovePosition(spot);
    ASSERT_TRUE(h.StepUntil([&] {
        const math::Vec3 d = p.Copy(0, 1)->transform().position() - spot;
        return d.x * d.x + d.z * d.z < 0.05f;
    }));
    h.Step(10);  // the copy settles and its name tag turns to the camera

    const Png shot = p.Frame();
    ASSERT_EQ(shot.width, kWidth);
    ASSERT_EQ(shot.height, kHeight);
    if (const char* keep = std::getenv("ORVIK_SCREENSHOT_DIR")) {
        std::filesystem::create_directories(keep);
        engine::Image img("two-clients", shot.width, shot.height);
        img.rgba = shot.rgba;
        (void)engine::SavePng(img, std::string(keep) + "/two-clients-in-process.png");
    }
    EXPECT_GT(shot.Count(kGuestBody.x, kGuestBody.y, kGuestBody.w, kGuestBody.h, ShirtBlue), 800) << "the guest's body";
    EXPECT_GT(OutlinedText(shot, kGuestTag.x, kGuestTag.y, kGuestTag.w, kGuestTag.h), 40) << "the guest's name tag";
}

}  // namespace
