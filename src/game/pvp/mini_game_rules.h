// The PvP mini-game's rules as plain functions: which side a newcomer joins, the countdown's
// seconds and text, who has won, and the join and leave lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/play_scene/player_properties.h"

namespace game::pvp {

using Team = PlayerProperties::Team;

// Blue when red has more players, otherwise red (a tie goes to red).
Team ChooseTeam(int red, int blue);
// "StartTime" + "Duration" - the service clock in whole seconds.
int SecondsLeft(int start_time, int duration, double network_time);
std::string CountdownLine(int seconds_left);
// The winner when one team is all dead (an empty team counts as all dead; red is tested first).
std::optional<Team> Winner(int red, int red_dead, int blue, int blue_dead);
std::string TeamName(Team team);
std::string WinLine(Team team);
// "<nick> connected" / "<nick> disconnected", with "(count/max)" in a PvP room.
std::string JoinLine(std::string_view nickname, bool joined, bool pvp, int count, int max);

}  // namespace game::pvp
