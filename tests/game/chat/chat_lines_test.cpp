// The chat's texts: the line formats, the receiver's check of a line against its sender, colour
// words, the console's word splitting and its access phrase.
#include <gtest/gtest.h>

#include "game/chat/chat_lines.h"

namespace {

using namespace game::chat;

TEST(ChatLines, FormatsEachKindLetterForLetter) {
    EXPECT_EQ(PlayerLine("blue", "Ann", "hello"), "<color=blue>Ann:</color> hello");
    EXPECT_EQ(KillLine("Ann", "Bob"), "<color=green>Bob</color> was killed by <color=red>Ann</color> ");
}

TEST(ChatLines, AReceivedLineMustBeThePlayerLineOfItsSender) {
    struct Case {
        const char* line;
        bool shown;
    } cases[] = {
        {"<color=blue>Ann:</color> hello", true},                   // genuine
        {"<color=#ff8800>Ann:</color> hi", true},                   // a code colour
        {"<color=#ff8800cc>Ann:</color> hi", true},                 // with alpha
        {"<color=blue>Ann:</color> ", true},                        // nothing said
        {"<color=blue>Bob:</color> hello", false},                  // another nickname
        {"<color=blue>Annie:</color> hello", false},                // a longer one
        {"<color=blue>Ann:</color> <b>big</b>", false},             // markup in the message
        {"<color=red>Ann:</color> a</color><color=red>x", false},   // closing tags smuggled in
        {"<color=bl ue>Ann:</color> hello", false},                 // odd colour
        {"<color=#ff88>Ann:</color> hello", false},                 // short code
        {"<color=blue;size=80>Ann:</color> hello", false},          // extra markup in the tag
        {"Ann connected", false},                                   // a bare announcement
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsGenuinePlayerLine(c.line, "Ann"), c.shown) << c.line;
}

TEST(ChatLines, AKillIsShownOnlyFromTheKilledPlayerAndWithoutMarkup) {
    struct Case {
        const char* killer;
        const char* killed;
        bool shown;
    } cases[] = {
        {"Ann", "Bob", true},
        {"DeathCollider", "Bob", true},
        {"Ann", "Carol", false},  // Bob cannot announce Carol's death
        {"<b>Ann", "Bob", false},
        {"Ann>", "Bob", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsGenuineKill(c.killer, c.killed, "Bob"), c.shown) << c.killer << "/" << c.killed;
    EXPECT_FALSE(IsGenuineKill("Ann", "B<b", "B<b")) << "markup in the victim's own name";
}

TEST(ChatLines, ColourWordsAreLettersOrHexCodes) {
    for (const char* good : {"red", "Blue", "#00ff00", "#00FF00aa"}) EXPECT_TRUE(IsColorWord(good)) << good;
    for (const char* bad : {"", "#", "#12345", "#1234567", "#gggggg", "red1", "re d", "red>", "<b"})
        EXPECT_FALSE(IsColorWord(bad)) << bad;
}

TEST(ChatLines, TheThirdWordIsCountedBetweenSingleBlanks) {
    struct Case {
        const char* line;
        std::optional<std::string> word;
    } cases[] = {
        {"/set color red", "red"},
        {"/set color red extra", "red"},
        {"/set color", std::nullopt},
        {"/set color ", std::nullopt},
        {"/set  color red", "color"},  // a double blank makes an empty second word
        {"/set", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ThirdWord(c.line), c.word) << c.line;
}

TEST(ChatLines, ConsolePhraseDefaultsToTheWordAndVersionAndFollowsTheSetting) {
    EXPECT_EQ(ConsolePhrase(std::nullopt, "0.1.0"), "console0.1.0");
    EXPECT_EQ(ConsolePhrase(std::string("letmein"), "0.1.0"), "letmein");
    EXPECT_EQ(ConsolePhrase(std::string(), "0.1.0"), "") << "empty disables the console";
}

}  // namespace
