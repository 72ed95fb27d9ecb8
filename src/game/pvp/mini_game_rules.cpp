/*
 * Plain functions of their arguments that decide the sides, the countdown and the winner of a
 * match and word its chat lines.
 */
#include "game/pvp/mini_game_rules.h"

#include "game/play_scene/room_properties.h"

namespace game::pvp {

Team ChooseTeam(int red, int blue) { return red > blue ? Team::blue : Team::red; }

int SecondsLeft(int start_time, int duration, double network_time) {
    // A start at 100 with a duration of 10 leaves 6 at second 104; past 110 the result is
    // negative.
    return start_time + duration - RoomProperties::WholeSeconds(network_time);
}

std::string CountdownLine(int seconds_left) { return "Start game: " + std::to_string(seconds_left); }

std::optional<Team> Winner(int red, int red_dead, int blue, int blue_dead) {
    // With both teams all dead, say 2 of 2 and 2 of 2, this test answers first and blue wins.
    if (red == red_dead) return Team::blue;
    if (blue == blue_dead) return Team::red;
    return std::nullopt;
}

std::string TeamName(Team team) {
    switch (team) {
        case Team::red: return "red";
        case Team::blue: return "blue";
        default: return "none";
    }
}

std::string WinLine(Team team) { return TeamName(team) + " team win the game"; }

std::string JoinLine(std::string_view nickname, bool joined, bool pvp, int count, int max) {
    std::string line(nickname);
    line += joined ? " connected" : " disconnected";
    if (pvp) line += "(" + std::to_string(count) + "/" + std::to_string(max) + ")";
    return line;
}

}  // namespace game::pvp
