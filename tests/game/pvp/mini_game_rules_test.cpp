// The mini-game's rules: the side a newcomer joins, the countdown's seconds, the winner, and the
// lines it posts.
#include <gtest/gtest.h>

#include "game/pvp/mini_game_rules.h"

namespace {

using namespace game::pvp;

TEST(MiniGameRules, ANewcomerJoinsTheSmallerSideAndATieGoesToRed) {
    // Each row gives the two head counts before the newcomer is placed: 3/2 sends it to blue,
    // while 3/3 and an empty 0/0 both give red.
    struct Case {
        int red, blue;
        Team team;
    } cases[] = {{3, 3, Team::red}, {3, 2, Team::blue}, {0, 0, Team::red}, {2, 3, Team::red}};
    for (const Case& c : cases) EXPECT_EQ(ChooseTeam(c.red, c.blue), c.team) << c.red << "/" << c.blue;
}

TEST(MiniGameRules, TheCountdownCountsWholeSecondsOfTheServiceClock) {
    for (int s = 0; s <= 10; ++s) {
        // The count starts at 100 and lasts 10 s. The extra 0.7 s shows that a begun second does
        // not count yet: at 103.7, 3.7 s have passed and 7 is still expected, where rounding to
        // nearest would give 6.
        EXPECT_EQ(SecondsLeft(100, 10, 100.0 + s + 0.7), 10 - s) << s;
        EXPECT_EQ(CountdownLine(10 - s), "Start game: " + std::to_string(10 - s));
    }
}

TEST(MiniGameRules, TheTeamAllDeadLoses) {
    struct Case {
        int red, red_dead, blue, blue_dead;
        // Empty while both sides still have someone alive, as with one dead of two on each.
        std::optional<Team> winner;
    } cases[] = {
        {2, 2, 2, 0, Team::blue},
        {2, 1, 2, 2, Team::red},
        {2, 1, 2, 1, std::nullopt},
        {0, 0, 2, 0, Team::blue},  // an empty team counts as all dead
        {2, 0, 0, 0, Team::red},
    };
    for (const Case& c : cases) EXPECT_EQ(Winner(c.red, c.red_dead, c.blue, c.blue_dead), c.winner);
    EXPECT_EQ(WinLine(Team::blue), "blue team win the game");
}

TEST(MiniGameRules, JoinAndLeaveLinesCountOnlyInPvp) {
    // The third argument marks PvP; when it is false, the 3 and 10 are passed but must stay out of
    // the line.
    EXPECT_EQ(JoinLine("Ann", true, false, 3, 10), "Ann connected");
    EXPECT_EQ(JoinLine("Ann", false, false, 3, 10), "Ann disconnected");
    EXPECT_EQ(JoinLine("Ann", true, true, 3, 4), "Ann connected(3/4)");
    EXPECT_EQ(JoinLine("Ann", false, true, 2, 4), "Ann disconnected(2/4)");
}

}  // namespace
