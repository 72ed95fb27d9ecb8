// The chat's texts: how each kind of line is written, how a received line is checked against its
// stamped sender, and how a console line is split into words. Pure functions, so that the
// formats and the checks are tested without a scene.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game::chat {

// "<color=" colour ">" nickname ":</color> " message
std::string PlayerLine(std::string_view color, std::string_view nickname, std::string_view message);
// "<color=green>" killed "</color> was killed by <color=red>" killer "</color> "
std::string KillLine(std::string_view killer, std::string_view killed);

// A colour word the chat accepts in a player line: letters only ("blue"), or '#' and 6 or 8 hex
// digits ("#ff8800", "#ff8800cc").
bool IsColorWord(std::string_view word);

// True when a received "PostMassage" is a player line written by `sender_nickname`, with a colour
// word and a message free of '<'. Anything else (another name, markup, a bare text) is not.
bool IsGenuinePlayerLine(std::string_view line, std::string_view sender_nickname);

// True when a received "KillMessage" may be shown: the killed player is the sender, and neither
// name carries markup.
bool IsGenuineKill(std::string_view killer, std::string_view killed, std::string_view sender_nickname);

// The third word of a line, words being the parts between single blanks ("/set color red" ->
// "red"); nothing when the line has fewer than three words or the third is empty.
std::optional<std::string> ThirdWord(std::string_view line);

// The console's access phrase for a configured setting: the setting when there is one (empty
// disables the console), else the seven-letter word "console" followed by `version`.
std::string ConsolePhrase(const std::optional<std::string>& configured, std::string_view version);

}  // namespace game::chat
