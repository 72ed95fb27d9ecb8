// The real client drawn by Mesa's software rasteriser. One run walks the player across the
// construction site in first person, switches to third person with the HUD's camera button and
// walks on; a second run puts two clients in one room (the first hosts it) and shows the other
// player's body and name tag on the host's screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/run_orvik.h"

#include "support/child_process.h"
#include "game/character/player_pictures.h"

namespace {

using namespace player_pictures;

// Keeps a picture where ORVIK_SCREENSHOT_DIR says (the sandbox goes at exit).
void Keep(const std::string& path, const std::string& name) {
    if (const char* keep = std::getenv("ORVIK_SCREENSHOT_DIR")) {
        std::filesystem::create_directories(keep);
        std::error_code ec;
        std::filesystem::copy_file(path, std::string(keep) + "/" + name, std::filesystem::copy_options::overwrite_existing, ec);
    }
}

// The HUD's camera button, in window pixels from the top-left corner at 1280x720.
constexpr const char* kViewButton = "1112 29";

TEST(PlayerScreenshot, WalksInFirstPersonThenInThirdPersonWithHeartsAndHotbar) {
    const std::string dir = testing_support::TestWorld::SandboxDir() + "/walk";
    std::filesystem::create_directories(dir + "/config/Orvik");
    // The construction site: something to walk towards.
    std::ofstream(dir + "/config/Orvik/prefs.json")
        << R"({"format": 1, "prefs": {"MapTexture": {"type": "int", "value": 1000}}})";
    std::ofstream(dir + "/walk.txt") << "5 screenshot " << dir << "/start.png\n"
                                     << "20 key down W\n"
                                     << "90 screenshot " << dir << "/first-person.png\n"
                                     << "92 pointer down " << kViewButton << "\n"
                                     << "94 pointer up " << kViewButton << "\n"
                                     << "150 screenshot " << dir << "/third-person.png\n"
                                     << "152 key up W\n"
                                     << "153 quit\n";
    const auto r = app_test::RunOrvik(app_test::GlEnv() + " ORVIK_CONFIG_DIR=" + dir + "/config ORVIK_DATA_DIR=" + dir + "/data",
                                      "--scene CreativeMap --script " + dir + "/walk.txt");
    if (r.exit_code != 0 && r.output.find("OpenGL 3.3") != std::string::npos) GTEST_SKIP() << r.output;
    ASSERT_EQ(r.exit_code, 0) << r.output;
    Png start, first, third;
    ASSERT_TRUE(start.Load(dir + "/start.png")) << r.output;
    ASSERT_TRUE(first.Load(dir + "/first-person.png")) << r.output;
    ASSERT_TRUE(third.Load(dir + "/third-person.png")) << r.output;
    ASSERT_EQ(first.width, 1280);
    for (const char* name : {"start.png", "first-person.png", "third-person.png"}) Keep(dir + "/" + name, name);

    // Walking brought the site nearer: the view above the HUD changed.
    EXPECT_GT(first.Differences(start, 0, 60, 1280, 440), 100000) << "the player walked";
    for (const Png* shot : {&first, &third}) {
        EXPECT_GT(shot->Count(320, 568, 320, 30, HeartRed), 2000) << "ten hearts above the hotbar";
        EXPECT_GT(shot->Count(278, 606, 96, 100, [](const unsigned char* p) { return p[0] > 200 && p[1] > 150 && p[2] < 120; }),
                  100)
            << "the selected hotbar slot";
    }
    // First person: the arm in the lower right, no body in the middle.
    EXPECT_GT(first.Count(850, 540, 330, 170, ShirtBlue), 3000) << "the first-person arm";
    EXPECT_LT(first.Count(480, 380, 200, 180, ShirtBlue), 300) << "no body below the horizon";
    // Third person: the body from behind in the middle (blue shirt, brown hair), and no
    // first-person arm.
    EXPECT_GT(third.Count(480, 330, 200, 130, ShirtBlue), 5000) << "the shirt";
    EXPECT_GT(third.Count(520, 260, 120, 90, HairBrown), 1500) << "the hair";
    EXPECT_GT(first.Count(1000, 682, 200, 36, ShirtBlue), 2000) << "the arm reaches the corner";
    EXPECT_LT(third.Count(1000, 682, 200, 36, ShirtBlue), 100) << "no first-person arm";
}

// The one two-process run: both clients wait for what the other side does (log lines), with
// limits generous enough for a loaded 2-core machine, instead of counting frames.
TEST(PlayerScreenshot, TheHostSeesTheOtherPlayersBodyAndNameTag) {
    constexpr double kLimit = app_test::kEventLimit;  // each wait ends as soon as its line comes
    const std::string dir = testing_support::TestWorld::SandboxDir() + "/two";
    auto env = [&](const char* who) {
        return app_test::GlEnv() + " ORVIK_CONFIG_DIR=" + dir + "/" + who + " ORVIK_DATA_DIR=" + dir + "/" + who + "-data";
    };
    for (const char* who : {"host", "guest"}) std::filesystem::create_directories(dir + "/" + who + "/Orvik");
    // The host serves the rooms itself on a free port and says which.
    std::ofstream(dir + "/host/Orvik/regions.txt") << "eu = 127.0.0.1:0\n";
    // The host: Multiplayer, Create server, a picture of its view before anyone else came (what
    // the guest's pictures are compared with: the sky's blue is the shirt's), then, once the guest
    // has entered, a picture every 30 frames until the test stops it.
    std::ostringstream host;
    host << "230 pointer down 356 433\n232 pointer up 356 433\n"
         << "233 wait log \"orvik: in the lobby\" " << kLimit << "\n"
         << "450 pointer down 1020 648\n452 pointer up 1020 648\n"
         << "453 wait log \"orvik: joined a room\" " << kLimit << "\n"
         << "454 wait log \"orvik: scene CreativeMap\" " << kLimit << "\n"
         << "514 screenshot " << dir << "/host-alone.png\n"
         << "515 wait log \"entered the room\" " << kLimit << "\n";
    constexpr int kFirstShot = 540, kShots = 200, kEvery = 30;  // enough for a guest that starts slowly
    for (int i = 0; i < kShots; ++i) host << kFirstShot + i * kEvery << " screenshot " << dir << "/host-" << i << ".png\n";
    std::ofstream(dir + "/host.txt") << host.str();
    testing_support::ChildProcess hosting(testing_support::ChildProcess::WithEnv(env("host"), ORVIK_BINARY, "--script " + dir + "/host.txt"));
    ASSERT_TRUE(hosting.started());
    const std::uint16_t port = hosting.WaitForPort(kLimit);
    if (port == 0 && hosting.Output().find("OpenGL 3.3") != std::string::npos) GTEST_SKIP() << hosting.Output();
    ASSERT_NE(port, 0) << hosting.Output();
    std::ofstream(dir + "/guest/Orvik/regions.txt") << "eu = 127.0.0.1:" << port << "\n";
    ASSERT_TRUE(hosting.WaitForLine("created by", kLimit)) << hosting.Output();
    // Nobody else is there yet when the host pictures its empty view.
    ASSERT_TRUE(hosting.WaitForLine("host-alone.png", kLimit)) << hosting.Output();

    // The guest: Multiplayer, the first server of the list once it is there; the host stands on
    // the spawn point, so the guest arrives a step to its right. Once its play scene is up (its
    // body is there from that scene's first frame on; a loaded machine may take long to load
    // it) it walks ahead of the host, stays there (a picture marks that) and leaves when the
    // host's server goes away.
    std::ofstream(dir + "/guest.txt") << "230 pointer down 356 433\n232 pointer up 356 433\n"
                                      << "233 wait log \"orvik: rooms listed: 1\" " << kLimit << "\n"
                                      << "330 pointer down 390 238\n332 pointer up 390 238\n"
                                      << "333 wait log \"orvik: joined a room\" " << kLimit << "\n"
                                      << "334 wait log \"orvik: scene CreativeMap\" " << kLimit << "\n"
                                      << "454 key down W\n494 key up W\n"
                                      << "519 screenshot " << dir << "/guest-in-place.png\n"
                                      << "520 wait log \"disconnected\" " << kLimit << "\n"
                                      << "521 quit\n";
    testing_support::ChildProcess guest(testing_support::ChildProcess::WithEnv(env("guest"), ORVIK_BINARY, "--script " + dir + "/guest.txt"));
    ASSERT_TRUE(guest.started());
    ASSERT_TRUE(guest.WaitForLine("guest-in-place.png", kLimit)) << guest.Output() << hosting.Output();
    // Two more pictures of the host after the guest stood still, then the host stops (SIGTERM
    // closes the window as a user would), and the guest follows.
    const std::string after = hosting.Output();
    int saved = -1;  // host-alone.png is not one of the series
    for (std::size_t at = after.find("orvik: saved"); at != std::string::npos; at = after.find("orvik: saved", at + 1)) ++saved;
    ASSERT_TRUE(hosting.WaitForLine("host-" + std::to_string(std::min(saved + 1, kShots - 1)) + ".png", kLimit)) << hosting.Output();
    const int host_exit = hosting.Terminate(kLimit);
    const int guest_exit = guest.Wait(kLimit);
    const std::string host_log = hosting.Output();
    EXPECT_EQ(host_exit, 0) << host_log;
    EXPECT_EQ(guest_exit, 0) << guest.Output();
    struct { int exit_code; std::string output; } r{host_exit, host_log};
    // The host serves the room: its log names both players joining it.
    const std::size_t first_join = r.output.find("joined room");
    ASSERT_NE(first_join, std::string::npos) << r.output;
    EXPECT_NE(r.output.find("joined room", first_join + 1), std::string::npos) << r.output << guest.Output();

    // The best picture: the most new blue (shirt, where the empty view had none) in the middle,
    // among those with the white outlined name above it.
    Png alone;
    ASSERT_TRUE(alone.Load(dir + "/host-alone.png")) << r.output;
    auto new_shirt = [&alone](const Png& shot) {
        int n = 0;
        for (int y = kGuestBody.y; y < kGuestBody.y + kGuestBody.h; ++y)
            for (int x = kGuestBody.x; x < kGuestBody.x + kGuestBody.w; ++x)
                n += ShirtBlue(shot.At(x, y)) && !ShirtBlue(alone.At(x, y));
        return n;
    };
    EXPECT_LT(OutlinedText(alone, kGuestTag.x, kGuestTag.y, kGuestTag.w, kGuestTag.h), 40) << "no name tag before the guest came";
    EXPECT_LT(new_shirt(alone), 100);
    int best = -1, best_shirt = -1, best_tag = 0;
    for (int i = 0; i < kShots; ++i) {
        Png shot;
        if (!shot.Load(dir + "/host-" + std::to_string(i) + ".png")) continue;
        const int shirt = new_shirt(shot);
        const int tag = OutlinedText(shot, kGuestTag.x, kGuestTag.y, kGuestTag.w, kGuestTag.h);
        // A picture with the tag beats one without; then the more shirt.
        if (std::pair(tag > 40, shirt) <= std::pair(best_tag > 40, best_shirt)) continue;
        best = i;
        best_shirt = shirt;
        best_tag = tag;
    }
    ASSERT_GE(best, 0) << "the host saved no pictures:\n" << r.output << guest.Output();
    Keep(dir + "/host-alone.png", "two-clients-alone.png");
    EXPECT_GT(best_shirt, 800) << "the guest's body, picture " << best << "\n" << r.output << guest.Output();
    EXPECT_GT(best_tag, 40) << "the guest's name tag, picture " << best << "\n" << r.output << guest.Output();
    Keep(dir + "/host-" + std::to_string(best) + ".png", "two-clients.png");
}

}  // namespace
