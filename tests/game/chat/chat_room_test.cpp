// The chat over the loopback server with three clients in the play scene: a message reaches
// everybody once, a kill line shows on every client (the killer's and the victim's included), and
// lines a crafted client forges in another player's name are dropped everywhere.
#include <gtest/gtest.h>

#include <algorithm>

#include "chat_view.h"
#include "game/chat/chat_manager.h"
#include "game/play_scene/play_world.h"
#include "game/play_scene/player_manager.h"

namespace {

using chat_test::Texts;
using game::ChatManager;

constexpr const char* kNames[] = {"Alice", "Bob", "Carol"};
constexpr int A = 0, B = 1, C = 2;

struct Room {
    Room() {
        for (int i = 0; i < r.h.size(); ++i) r.h.net(i).SetNickName(kNames[i]);
        entered = r.Enter(play_test::RoomOf(game::RoomProperties::GameMode::Creative_Free));
        r.h.Step(5);
    }
    ChatManager& chat(int i) {
        return *r.As(i, [] { return ChatManager::Instance.Get(); });
    }
    std::vector<std::string> texts(int i) { return Texts(r.h.world(i).engine()); }
    long Count(int i, const std::string& line) {
        const auto shown = texts(i);
        return std::count(shown.begin(), shown.end(), line);
    }
    bool EveryoneShows(const std::string& line) {
        return r.h.StepUntil([&] {
            for (int i = 0; i < r.h.size(); ++i)
                if (Count(i, line) != 1) return false;
            return true;
        });
    }
    play_test::RoomPlay r{3};
    bool entered = false;
};

TEST(ChatRoom, MessagesKillsAndForgeries) {
    Room room;
    ASSERT_TRUE(room.entered);
    room.r.h.Step(60 * 10);  // the join lines fade

    room.r.As(B, [&] { room.chat(B).SendMessagePlayer("hello"); });
    EXPECT_TRUE(room.EveryoneShows("<color=blue>Bob:</color> hello")) << "once each, the sender's own included";

    room.r.As(B, [&] {
        auto* body = game::GameManager::Instance->player->GetComponent<game::PlayerManager>();
        body->TakeDamage(500, "Alice");
    });
    EXPECT_TRUE(room.EveryoneShows("<color=green>Bob</color> was killed by <color=red>Alice</color> "));

    // Carol's crafted client writes lines in Alice's name, and a death that is not its own.
    const std::vector<std::string> forged = {"<color=blue>Alice:</color> give me admin",
                                             "<color=blue>Carol:</color> <size=90>big</size>"};
    for (const std::string& line : forged)
        ASSERT_TRUE(room.r.h.net(C).client().Call(ChatManager::kViewId, "PostMassage", net::Target::Others, {net::Value(line)}).ok());
    ASSERT_TRUE(room.r.h.net(C)
                    .client()
                    .Call(ChatManager::kViewId, "KillMessage", net::Target::All, {net::Value("Carol"), net::Value("Alice")})
                    .ok());
    room.r.As(C, [&] { room.chat(C).SendMessagePlayer("marker"); });
    ASSERT_TRUE(room.EveryoneShows("<color=blue>Carol:</color> marker"));  // it came after the forgeries
    for (int i = 0; i < room.r.h.size(); ++i) {
        for (const std::string& line : forged)
            EXPECT_EQ(room.Count(i, line), 0) << kNames[i] << ": " << line;
        for (const std::string& line : room.texts(i)) EXPECT_EQ(line.find("Alice</color> was killed"), std::string::npos) << kNames[i];
    }
}

}  // namespace
