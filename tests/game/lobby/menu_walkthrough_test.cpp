// The real client under Mesa, walked through the menu by scripts: the first page, the lobby panel
// with the create form and a created server's play scene (the client hosts the rooms itself when
// nothing answers); and a new offline map on the chosen ground.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "menu_screens.h"

namespace {

using menu_screens::Png;
using menu_screens::RunScript;
using app_test::WaitLog;

bool Dark(const std::array<double, 3>& m) { return m[0] + m[1] + m[2] < 150; }
bool Green(const std::array<double, 3>& m) { return m[1] > m[0] + 50 && m[1] > m[2] + 30; }

// The play scene through the player's eyes: sky above, the ground of the chosen texture, the
// hotbar along the bottom (its slots darken the ground behind them) with its highlighted first slot.
void ExpectPlayScene(const Png& play, bool (*ground)(const std::array<double, 3>&)) {
    const auto sky = play.Mean(0, 120, 300, 40);
    EXPECT_GT(sky[2], sky[0] + 40) << "blue sky";
    EXPECT_TRUE(ground(play.Mean(40, 300, 300, 200))) << "the chosen ground";
    const auto slot = play.Mean(470, 630, 60, 50), beside = play.Mean(300, 500, 480, 40);
    EXPECT_LT(slot[0] + slot[1] + slot[2], beside[0] + beside[1] + beside[2] - 100) << "a hotbar slot";
    EXPECT_GT(play.Yellow(278, 606, 96, 100), 100) << "the selected slot's frame";
}

TEST(MenuWalkthrough, FirstPageThenTheLobbyThenACreatedServersPlayScene) {
    const std::string dir = testing_support::TestWorld::SandboxDir();
    // The waits hold the script for what comes from outside its frames (the menu's files, the
    // local server's answers); the frames after them are game time for the screens to settle.
    const auto r = RunScript("online", WaitLog(199, "orvik: scene Menu") +
                                       "200 screenshot " + dir + "/menu-first-page.png\n"
                                       "230 pointer down 356 433\n"  // Multiplayer
                                       "232 pointer up 356 433\n" +
                                       WaitLog(419, "orvik: rooms listed: 0") +
                                       "420 pointer down 1192 445\n"  // the water ground
                                       "422 pointer up 1192 445\n"
                                       "440 screenshot " + dir + "/menu-lobby.png\n"
                                       "450 pointer down 1020 648\n"  // Create server
                                       "452 pointer up 1020 648\n" +
                                       WaitLog(453, "orvik: joined a room") + WaitLog(454, "orvik: scene CreativeMap") +
                                       "680 screenshot " + dir + "/online-play.png\n"
                                       "681 quit\n");
    if (r.exit_code != 0 && r.output.find("OpenGL 3.3") != std::string::npos) GTEST_SKIP() << r.output;
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("entered the lobby of \"OrvikGame"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("room \"Server "), std::string::npos) << "a random name: " << r.output;

    Png first, lobby, play;
    ASSERT_TRUE(first.Load(dir + "/menu-first-page.png")) << r.output;
    ASSERT_TRUE(lobby.Load(dir + "/menu-lobby.png")) << r.output;
    ASSERT_TRUE(play.Load(dir + "/online-play.png")) << r.output;
    ASSERT_EQ(first.width, 1280);

    // First page: the title in the accent colour, the two dark panels with their headings, the
    // green Multiplayer and New map buttons with their labels, the ground chooser's pictures.
    const auto title = first.Mean(540, 35, 200, 45);
    EXPECT_GT(title[0], title[2] + 40) << "yellow title";
    EXPECT_TRUE(Dark(first.Mean(110, 380, 480, 14))) << "online panel";
    EXPECT_TRUE(Dark(first.Mean(680, 560, 480, 14))) << "offline panel";
    EXPECT_TRUE(Green(first.Mean(130, 410, 60, 40))) << "Multiplayer button";
    EXPECT_GT(first.Bright(280, 420, 160, 28), 80) << "its label";
    EXPECT_TRUE(Green(first.Mean(700, 425, 60, 40))) << "New map button";
    EXPECT_FALSE(Dark(first.Mean(760, 245, 50, 50))) << "a ground picture";

    // Lobby: the server list where the online panel was, the create form with its green button.
    EXPECT_TRUE(Dark(lobby.Mean(130, 410, 60, 40))) << "the first page is gone";
    EXPECT_GT(lobby.Yellow(60, 150, 110, 28), 40) << "the list's heading";
    EXPECT_TRUE(Green(lobby.Mean(840, 630, 60, 36))) << "Create server button";
    EXPECT_GT(lobby.Bright(940, 636, 160, 24), 60) << "its label";
    EXPECT_GT(lobby.Yellow(1164, 417, 56, 56), 100) << "the chosen ground's frame";

    ExpectPlayScene(play, [](const std::array<double, 3>& m) { return m[2] > m[0] + 60; });
}

// The start shows the title from its first frames, not a black window until the menu fades in.
TEST(MenuWalkthrough, TheStartShowsTheTitleAtOnce) {
    const std::string dir = testing_support::TestWorld::SandboxDir();
    const auto r = RunScript("splash", "2 screenshot " + dir + "/start.png\n3 quit\n");
    if (r.exit_code != 0 && r.output.find("OpenGL 3.3") != std::string::npos) GTEST_SKIP() << r.output;
    ASSERT_EQ(r.exit_code, 0) << r.output;
    Png start;
    ASSERT_TRUE(start.Load(dir + "/start.png")) << r.output;
    EXPECT_GT(start.Yellow(500, 320, 280, 80), 1000) << "the title in the middle";
}

TEST(MenuWalkthrough, ANewOfflineMapOnTheChosenGround) {
    const std::string dir = testing_support::TestWorld::SandboxDir();
    const auto r = RunScript("offline", WaitLog(199, "orvik: scene Menu") +
                                        "200 pointer down 716 355\n"  // lava
                                        "202 pointer up 716 355\n"
                                        "230 pointer down 924 447\n"  // New map
                                        "232 pointer up 924 447\n" +
                                        WaitLog(233, "orvik: scene CreativeMap") +
                                        "420 screenshot " + dir + "/offline-play.png\n"
                                        "421 quit\n");
    if (r.exit_code != 0 && r.output.find("OpenGL 3.3") != std::string::npos) GTEST_SKIP() << r.output;
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.output.find("entered the lobby"), std::string::npos) << "offline: " << r.output;
    Png play;
    ASSERT_TRUE(play.Load(dir + "/offline-play.png")) << r.output;
    ExpectPlayScene(play, [](const std::array<double, 3>& m) { return m[0] > 180 && m[0] > m[1] + 50 && m[1] > m[2]; });
}

}  // namespace
