// The console's unlock grants nothing in a room: B (not the creator) unlocks it and writes
// "IsCreator", and no client shows B the mark, while A, who made the room, keeps it. The room
// table carries a digest of the creator, never its install identifier.
#include <gtest/gtest.h>

#include <cctype>

#include "game/chat/chat_manager.h"
#include "game/play_scene/play_world.h"
#include "game/play_scene/player_properties.h"
#include "game/play_scene/room_properties.h"

namespace {

using game::ChatManager;
using game::PlayerProperties;

constexpr const char* kInstalls[] = {"install-A-1111", "install-B-2222", "install-C-3333"};

TEST(CreatorConsole, UnlockingTheConsoleGivesNoMark) {
    play_test::RoomPlay r(3);
    for (int i = 0; i < 3; ++i) r.h.net(i).client().SetInstallId(kInstalls[i]);
    ASSERT_TRUE(r.Enter(play_test::RoomOf(game::RoomProperties::GameMode::Creative_Free)));
    const auto mark = [&](int viewer, int who) { return PlayerProperties::GetCreatorBool(*r.h.net(viewer).FindPlayer(r.Actor(who))); };
    ASSERT_TRUE(r.h.StepUntil([&] { return mark(1, 0) && mark(2, 0); })) << "A made the room";

    r.As(1, [] { ChatManager::Instance->SendMessagePlayer("/" + ChatManager::AccessPhrase()); });
    EXPECT_TRUE(r.As(1, [] { return ChatManager::Instance->console; })) << "the local commands open";
    r.h.Step(60);
    for (int v = 0; v < 3; ++v) EXPECT_FALSE(mark(v, 1)) << "viewer " << v;
    EXPECT_TRUE(mark(2, 0));

    const std::string key = r.As(2, [] { return game::RoomProperties::GetRoomCreatorKey(); });
    EXPECT_EQ(key.size(), 64u);
    for (char c : key) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c))) << key;
    for (const char* install : kInstalls) EXPECT_EQ(key.find(install), std::string::npos);
}

}  // namespace
