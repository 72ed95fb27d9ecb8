// Four full clients in one PvP10x10 room of four over the loopback server, on one manual clock,
// the first drawing with OpenGL in an offscreen window as the app does. Its frames show the chat
// (a message, the red warning for '<', the countdown), the match start with the kit in the hotbar
// and red and blue name tags, and the kill lines with the end-of-match line. Set
// ORVIK_SCREENSHOT_DIR to keep the frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/physics/rigidbody.h"
#include "game/character/drawing_room.h"
#include "game/chat/chat_manager.h"
#include "game/chat/chat_view.h"
#include "game/play_scene/play_world.h"
#include "game/play_scene/player_manager.h"
#include "game/play_scene/player_properties.h"
#include "game/pvp/mini_game_manager.h"

// Mesa's llvmpipe keeps its compiled shaders until exit (see gl_device_test.cpp).
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

using namespace player_pictures;
using play_test::GameManager;
using Team = game::PlayerProperties::Team;

constexpr int kWidth = 1280, kHeight = 720;

struct FourPlayers : play_test::DrawingRoom {
    FourPlayers() : DrawingRoom(4, kWidth, kHeight) {}
    Team TeamOf(int i) { return game::PlayerProperties::GetTeam(*h->net(i).LocalPlayer()); }
    bool ShowsOnAll(const std::string& line) {
        for (int i = 0; i < 4; ++i) {
            const auto texts = chat_test::Texts(h->world(i).engine());
            if (std::find(texts.begin(), texts.end(), line) == texts.end()) return false;
        }
        return true;
    }
};

bool WarningRed(const unsigned char* p) { return p[0] > 200 && p[1] < 50 && p[2] < 50; }
bool TagRed(const unsigned char* p) { return p[0] > 170 && p[1] < 80 && p[2] < 80; }
bool TagBlue(const unsigned char* p) { return p[2] > 170 && p[0] < 80 && p[1] < 120; }

TEST(PvpScreens, ChatCountdownStartAndEnd) {
    FourPlayers p;
    if (!p.ok()) GTEST_SKIP() << "no OpenGL 3.3 here: " << p.error;
    testing_support::NetHarness& h = *p.h;
    const char* names[] = {"Host", "Ann", "Bob", "Cid"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(h.Connect(i));
        h.net(i).SetNickName(names[i]);
    }
    net::RoomOptions options = play_test::RoomOf(game::RoomProperties::GameMode::PvP10x10);
    options.max_players = 4;
    ASSERT_TRUE(h.CreateRoom(0, "room", options));
    ASSERT_TRUE(h.StepUntil([&] { return p.Own(0) != nullptr; }));
    for (int i = 1; i < 4; ++i) {
        ASSERT_TRUE(h.JoinRoom(i, "room"));
        ASSERT_TRUE(h.StepUntil([&] { return p.Own(i) != nullptr; }));
        h.Step(10);
    }

    // The countdown runs; a message from Ann and the host's refused '<' line join it.
    ASSERT_TRUE(h.StepUntil([&] { return p.ShowsOnAll("Start game: 8"); }, 60 * 10));
    p.As(1, [] { game::ChatManager::Instance->SendMessagePlayer("good luck everyone"); });
    p.As(0, [] { game::ChatManager::Instance->SendMessagePlayer("a<b"); });
    ASSERT_TRUE(h.StepUntil([&] { return p.ShowsOnAll("Start game: 6"); }, 60 * 10));
    const Png countdown = p.Frame("pvp-countdown-chat");
    EXPECT_GT(countdown.Count(0, 0, kWidth, kHeight, WarningRed), 30) << "the red warning";

    // The start: the kit in the hotbar. One of each team steps in front of the host's eyes.
    ASSERT_TRUE(h.StepUntil([&] { return p.As(0, [] { return game::RoomProperties::GetGameStarted(); }); }, 60 * 15));
    h.Step(60);
    engine::GameObject* host = p.Own(0);
    const math::Vec3 forward = host->transform().forward();
    const math::Vec3 side = host->transform().right();
    int placed = 0;
    for (Team want : {Team::red, Team::blue}) {
        for (int i = 1; i < 4; ++i) {
            if (p.TeamOf(i) != want) continue;
            const float across = placed++ == 0 ? -1.2f : 1.2f;
            const math::Vec3 spot = host->transform().position() + math::Vec3{forward.x, 0, forward.z} * 4.5f + side * across;
            p.As(i, [&] { p.Own(i)->GetComponent<engine::Rigidbody>()->MovePosition(spot); });
            break;
        }
    }
    h.Step(40);
    const Png start = p.Frame("pvp-match-start");
    EXPECT_GT(start.Count(0, 0, kWidth, kHeight, TagRed), 20) << "a red name tag";
    EXPECT_GT(start.Count(0, 0, kWidth, kHeight, TagBlue), 20) << "a blue name tag";

    // Both reds die: kill lines and the end of the match.
    for (int i = 0; i < 4; ++i)
        if (p.TeamOf(i) == Team::red)
            p.As(i, [] { GameManager::Instance->player->GetComponent<game::PlayerManager>()->TakeDamage(500, "Blue"); });
    ASSERT_TRUE(h.StepUntil([&] { return p.ShowsOnAll("blue team win the game"); }, 60 * 10));
    h.Step(5);
    p.Frame("pvp-match-end");
}

}  // namespace
