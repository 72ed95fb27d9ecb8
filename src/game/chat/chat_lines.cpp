/*
 * Composes the chat's rich-text lines and checks received ones by taking them apart again.
 * PlayerLine and IsGenuinePlayerLine share the same two markup constants, so a change to the
 * format must keep both in step.
 */
#include "game/chat/chat_lines.h"

#include <algorithm>
#include <cctype>

namespace game::chat {
namespace {

// The cast matters because std::isalpha is undefined for negative char values, which bytes outside
// ASCII can have.
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

constexpr std::string_view kColorOpen = "<color=";
constexpr std::string_view kNameClose = ":</color> ";

}  // namespace

std::string PlayerLine(std::string_view color, std::string_view nickname, std::string_view message) {
    std::string line;
    // The fixed parts after the colour take 11 characters, one for ">" and ten for kNameClose, so
    // 12 is enough to avoid a second allocation.
    line.reserve(kColorOpen.size() + color.size() + nickname.size() + message.size() + 12);
    line.append(kColorOpen).append(color).append(">").append(nickname).append(kNameClose).append(message);
    return line;
}

std::string KillLine(std::string_view killer, std::string_view killed) {
    std::string line = "<color=green>";
    line.append(killed).append("</color> was killed by <color=red>").append(killer).append("</color> ");
    return line;
}

bool IsColorWord(std::string_view word) {
    if (word.empty()) return false;
    if (word[0] == '#') {
        const std::string_view digits = word.substr(1);
        return (digits.size() == 6 || digits.size() == 8) && std::all_of(digits.begin(), digits.end(), IsHex);
    }
    return std::all_of(word.begin(), word.end(), IsLetter);
}

// Strips the line from the left, part by part. For sender "Ann", "<color=blue>Ann:</color> hi"
// loses the opening, "blue>", "Ann" and the closing, which leaves "hi".
bool IsGenuinePlayerLine(std::string_view line, std::string_view sender_nickname) {
    if (!line.starts_with(kColorOpen)) return false;
    line.remove_prefix(kColorOpen.size());
    const std::size_t close = line.find('>');
    if (close == std::string_view::npos || !IsColorWord(line.substr(0, close))) return false;
    line.remove_prefix(close + 1);
    if (!line.starts_with(sender_nickname)) return false;
    line.remove_prefix(sender_nickname.size());
    // Also rejects longer names: for sender "Ann" a line by "Anna" passes the prefix test above
    // but has "a:" here.
    if (!line.starts_with(kNameClose)) return false;
    line.remove_prefix(kNameClose.size());
    return line.find('<') == std::string_view::npos;
}

bool IsGenuineKill(std::string_view killer, std::string_view killed, std::string_view sender_nickname) {
    const auto markup = [](std::string_view s) { return s.find_first_of("<>") != std::string_view::npos; };
    return killed == sender_nickname && !markup(killer) && !markup(killed);
}

// Each pass cuts one word and its blank: "/set color red" becomes "color red", then "red". Two
// blanks in a row make an empty word between them.
std::optional<std::string> ThirdWord(std::string_view line) {
    for (int skip = 0; skip < 2; ++skip) {
        const std::size_t blank = line.find(' ');
        if (blank == std::string_view::npos) return std::nullopt;
        line.remove_prefix(blank + 1);
    }
    const std::string_view word = line.substr(0, line.find(' '));
    if (word.empty()) return std::nullopt;
    return std::string(word);
}

std::string ConsolePhrase(const std::optional<std::string>& configured, std::string_view version) {
    if (configured) return *configured;
    return "console" + std::string(version);
}

}  // namespace game::chat
