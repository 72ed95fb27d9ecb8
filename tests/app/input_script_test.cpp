/*
 * Feeds short texts to the script parser and the size parser and compares what comes back with
 * literal expectations. Parse hands back either a script or a false result with its reason in the
 * error string, so a test asserts the script before it looks inside. The kinds of event share one
 * flat struct, and the checks show which fields each kind fills. No state passes from one test to
 * the next.
 */
#include <gtest/gtest.h>

#include "app/app_options.h"
#include "app/input_script.h"

using app::InputScript;
using app::ScriptEvent;

namespace {

TEST(InputScript, ReadsEveryActionAndKeepsFrameOrder) {
    std::string error;
    // Eleven lines give nine events, since the comment and the blank line add none. Frame 5 is
    // written after frame 70 yet must come out first, while the two lines of frame 90 keep the
    // order they have here.
    const auto script = InputScript::Parse(
        "# a walk, a click and a picture\n"
        "10 key down W\n"
        "\n"
        "70 key up W   # stop\n"
        "5 button down Fire\n"
        "6 axis Mouse X -2.5\n"
        "80 pointer down 640 360\n"
        "81 pointer move 10.5 20 3\n"
        "85 text 85 23\n"
        "90 screenshot out/after walk.png\n"
        "90 quit",
        error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->events.size(), 9u);
    const auto& e = script->events;
    EXPECT_EQ(e[0].frame, 5);
    EXPECT_EQ(e[0].kind, ScriptEvent::Kind::Button);
    EXPECT_EQ(e[0].name, "Fire");
    EXPECT_EQ(e[1].kind, ScriptEvent::Kind::Axis);
    // An axis name may hold a space: "Mouse X -2.5" splits into the name "Mouse X" and the value
    // -2.5.
    EXPECT_EQ(e[1].name, "Mouse X");
    EXPECT_FLOAT_EQ(e[1].value, -2.5f);
    EXPECT_EQ(e[2].frame, 10);
    EXPECT_EQ(e[2].action, ScriptEvent::Action::Down);
    EXPECT_EQ(e[3].action, ScriptEvent::Action::Up);
    EXPECT_EQ(e[4].kind, ScriptEvent::Kind::Pointer);
    // Without a third number the pointer id is 0; the move on frame 81 ends in 3 and gets that id.
    EXPECT_EQ(e[4].pointer_id, 0);
    EXPECT_EQ(e[5].pointer_id, 3);
    EXPECT_FLOAT_EQ(e[5].x, 10.5f);
    EXPECT_EQ(e[6].kind, ScriptEvent::Kind::Text);
    // Only the first 85 is the frame. The rest of the line, inner space included, is the text to
    // type.
    EXPECT_EQ(e[6].name, "85 23");
    EXPECT_EQ(e[7].name, "out/after walk.png");
    EXPECT_EQ(e[8].kind, ScriptEvent::Kind::Quit);
    EXPECT_EQ(script->EventsAt(90).size(), 2u);
    EXPECT_EQ(script->EventsAt(90)[0]->kind, ScriptEvent::Kind::Screenshot);  // file order within a frame
    EXPECT_TRUE(script->EventsAt(11).empty());
    EXPECT_EQ(script->LastFrame(), 90);
}

TEST(InputScript, DevelopmentActionsSpawnAnObjectAndPickAWeapon) {
    std::string error;
    const auto script = InputScript::Parse("10 spawn Couch 1 0.3 -2.5\n11 weapon 9\n", error);
    ASSERT_TRUE(script) << error;
    const auto& e = script->events;
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].kind, ScriptEvent::Kind::Spawn);
    EXPECT_EQ(e[0].name, "Couch");
    EXPECT_FLOAT_EQ(e[0].x, 1);
    EXPECT_FLOAT_EQ(e[0].y, 0.3f);
    EXPECT_FLOAT_EQ(e[0].z, -2.5f);
    EXPECT_EQ(e[1].kind, ScriptEvent::Kind::Weapon);
    // A weapon event carries its number in pointer_id, so code that reads this field must look at
    // the kind first.
    EXPECT_EQ(e[1].pointer_id, 9);
}

TEST(InputScript, AWaitKeepsItsQuotedTextWithSpacesAndHashes) {
    std::string error;
    // The first # and the double space stand inside the quotes and must survive, while the # after
    // the limit starts a comment. The limit, 90.5, arrives in value.
    const auto script = InputScript::Parse("1 key down W\n3 wait log \"room #1 created by  Host\" 90.5  # the host\n4 quit",
                                           error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->events.size(), 3u);
    const ScriptEvent& wait = script->events[1];
    EXPECT_EQ(wait.kind, ScriptEvent::Kind::Wait);
    EXPECT_EQ(wait.name, "room #1 created by  Host");
    EXPECT_FLOAT_EQ(wait.value, 90.5f);
    EXPECT_EQ(wait.line, 2);
}

TEST(InputScript, BadLinesAreNamedWithTheirNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"W key down", "line 1: a line starts with its frame number"},
        {"0 quit", "line 1: a line starts with its frame number"},
        {"1 key down W\n2 jump", "line 2: unknown action 'jump'"},
        {"3 key press W", "line 1: expected down or up, not 'press'"},
        {"3 key down Enter", "line 1: unknown key 'Enter'"},
        {"3 key down", "line 1: key takes down|up and a name"},
        {"4 axis Horizontal fast", "line 1: not a number: 'fast'"},
        {"4 axis Horizontal nan", "line 1: not a number: 'nan'"},
        {"5 pointer down 10", "line 1: pointer takes"},
        {"5 pointer tap 1 2", "line 1: expected down, move or up"},
        {"5 pointer up 1 2 -1", "line 1: pointer id"},
        {"6 screenshot", "line 1: screenshot takes a file name"},
        {"7 quit now", "line 1: quit takes nothing"},
        {"\n\n8", "line 3: an action follows the frame number"},
        {"9 wait joined 5", "line 1: wait takes log, a quoted text"},
        {"9 wait log joined 5", "line 1: wait takes log, a quoted text"},
        {"9 wait log \"joined 5", "line 1: wait takes log, a quoted text"},
        {"9 wait log \"\" 5", "line 1: wait log needs a text"},
        {"9 wait log \"joined\"", "line 1: wait log \"joined\" needs a limit"},
        {"9 wait log \"joined\" 0", "line 1: wait log \"joined\" needs a limit"},
        {"9 wait log \"joined\" soon", "line 1: wait log \"joined\" needs a limit"},
        {"10 spawn Barrel 1 2", "line 1: spawn takes an object name and x y z"},
        {"10 spawn Barrel 1 2 up", "line 1: spawn takes an object name and x y z"},
        {"11 weapon", "line 1: weapon takes a weapon number"},
        {"11 weapon -1", "line 1: weapon takes a weapon number"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, error)) << c.text;
        // Searching backwards from position 0 can match only at the start, so the table needs just
        // the opening words of each message.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
    }
}

TEST(InputScript, EmptyScriptsAndMissingFiles) {
    std::string error;
    // A script without events is still a valid one; callers must not take an empty list for a
    // failure.
    const auto empty = InputScript::Parse("# nothing\n\n", error);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->events.empty());
    EXPECT_FALSE(InputScript::Load("/nonexistent/script.txt", error));
    EXPECT_NE(error.find("/nonexistent/script.txt"), std::string::npos);
}

TEST(AppOptions, SizesAreWidthByHeight) {
    struct Case {
        const char* text;
        bool ok;
        int w, h;
    };
    // Both ends of the range are pinned: 1 and 16384 pass, 0 and 16385 do not. The last case is
    // too big for a 32-bit int and must be refused, not wrapped into range.
    const Case cases[] = {{"1280x720", true, 1280, 720}, {"1x1", true, 1, 1},     {"16384x16384", true, 16384, 16384},
                          {"0x720", false, 0, 0},        {"16385x10", false, 0, 0}, {"1280", false, 0, 0},
                          {"x720", false, 0, 0},         {"1280x", false, 0, 0},  {"12a0x720", false, 0, 0},
                          {"-5x5", false, 0, 0},         {"99999999999x5", false, 0, 0}};
    for (const Case& c : cases) {
        // No accepted size is negative, so -1 left in both after a refusal shows that nothing was
        // written.
        int w = -1, h = -1;
        EXPECT_EQ(app::ParseSize(c.text, w, h), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(w, c.w) << c.text;
            EXPECT_EQ(h, c.h) << c.text;
        } else {
            EXPECT_EQ(w, -1) << c.text << " must leave the outputs alone";
        }
    }
}

}  // namespace
