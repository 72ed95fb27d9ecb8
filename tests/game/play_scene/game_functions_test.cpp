// The shared helpers of the play scene: the push away from the player, the chat's symbol check,
// the map texture number of a save's root name, the creator test, folders and toasts.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "game/play_scene/game_functions.h"
#include "game/play_scene/player_properties.h"
#include "play_world.h"

namespace {

using game::GameFunctions;
using math::Vec3;

bool Near(Vec3 a, Vec3 b) { return Vec3::Distance(a, b) < 1e-5f; }

TEST(GameFunctions, PlayerRepulsionPointsFromTheObjectToThePlayer) {
    struct Case {
        Vec3 player, local, extra, expected;
    };
    const Case cases[] = {
        {{0, 0, 5}, {0, 0, 0}, {}, {0, 0, 1}},                      // unit length whatever the distance
        {{3, 4, 0}, {0, 0, 0}, {}, {0.6f, 0.8f, 0}},
        {{1, 2, 3}, {1, 2, 3}, {}, {0, 0, 0}},                      // same place: no direction
        {{0, 0, 0.000005f}, {0, 0, 0}, {}, {0, 0, 0}},              // within 0.00001 counts as the same
        {{0, 0, 0.001f}, {0, 0, 0}, {}, {0, 0, 1}},
        {{-2, 0, 0}, {0, 0, 0}, {0, 1, 0}, {-1, 1, 0}},             // the extra is added after normalising
        {{1, 1, 1}, {1, 1, 1}, {0, 0.5f, 0}, {0, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        const Vec3 got = c.extra == Vec3{} ? GameFunctions::PlayerRepulsion(c.player, c.local)
                                           : GameFunctions::PlayerRepulsion(c.player, c.local, c.extra);
        EXPECT_TRUE(Near(got, c.expected)) << got.x << " " << got.y << " " << got.z;
    }
}

TEST(GameFunctions, CheckForIncorrectSymbolRefusesOnlyTheOpeningAngleBracket) {
    const std::pair<const char*, bool> cases[] = {
        {"hello", false}, {"a > b", false}, {">>>", false}, {"", false},
        {"<b>bold</b>", true}, {"x<", true}, {"<", true}, {"2 < 3", true},
    };
    for (const auto& [message, refused] : cases) EXPECT_EQ(GameFunctions::CheckForIncorrectSymbol(message), refused) << message;
}

TEST(GameFunctions, GetCurrentTextureFromSaveReadsTheNumberAfterTexture) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"Texture12", 12},      {"Texture0", 0},          {"Texture1000", 1000},
        {"Texture-3", -3},      {"Texture+4", 4},         {"Xxxxxxx7", 7},  // only the length of the prefix counts
        {"Texture", std::nullopt}, {"Texture12a", std::nullopt}, {"TextureX", std::nullopt},
        {"Texture99999999999", std::nullopt}, {"", std::nullopt}, {"Tex", std::nullopt},
    };
    for (const auto& [name, number] : cases) EXPECT_EQ(GameFunctions::GetCurrentTextureFromSave(name), number) << name;
}

TEST(GameFunctions, CreatorOnServerSeesAnyPlayersMark) {
    play_test::RoomPlay w(2);
    for (int i = 0; i < 2; ++i) w.h.net(i).client().SetInstallId("one-device");
    ASSERT_TRUE(w.Enter(play_test::RoomOf(game::RoomProperties::GameMode::Creative_Private)));
    // The first spawn marks the room's creator: the master, which made the room and wrote this
    // device's id as "RoomCreatorKey", and any later arrival from the same device (both clients
    // are named as one install here), as a creator who comes back does.
    EXPECT_TRUE(w.As(1, [] { return GameFunctions::CreatorOnServer(); }));
    for (int i = 0; i < 2; ++i) {
        const net::ActorId actor = w.Actor(i);
        ASSERT_TRUE(w.h.StepUntil([&] { return game::PlayerProperties::GetCreatorBool(*w.h.net(1 - i).FindPlayer(actor)); }));
    }
    w.As(0, [&] { game::PlayerProperties::SetCreatorBool(*w.h.net(0).LocalPlayer(), false); });
    w.h.Step(20);
    EXPECT_TRUE(w.As(1, [] { return GameFunctions::CreatorOnServer(); })) << "one creator is left";
    w.As(1, [&] { game::PlayerProperties::SetCreatorBool(*w.h.net(1).LocalPlayer(), false); });
    ASSERT_TRUE(w.h.StepUntil([&] { return !w.As(0, [] { return GameFunctions::CreatorOnServer(); }); }));
    EXPECT_FALSE(GameFunctions::CreatorOnServer()) << "no room at all";
}

TEST(GameFunctions, FoldersAndToastsNeverFail) {
    const std::string folder = testing_support::TestWorld::SandboxDir() + "/a/b/c";
    EXPECT_EQ(GameFunctions::CreateDirectoryIfNotExists(folder), folder);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(GameFunctions::CreateDirectoryIfNotExists(folder), folder) << "again: nothing to do";
    EXPECT_FALSE(GameFunctions::GetStorageDirectory().empty());

    testing_support::TestWorld world;
    GameFunctions::ShowMessageToast("Saved");
    EXPECT_EQ(world.CountLogs(engine::LogLevel::Info, "ShowToastMessage: Saved"), 1);
}

}  // namespace
