/*
 * Feeds an Input object raw events, starts a frame and checks what the query methods then report.
 * The usual cycle is feed, BeginFrame, query: events sent through Feed() show up at a following
 * BeginFrame, while a direct SetAxis is readable at once. Two-state controls run through a table
 * of controls crossed with a table of scenarios, and pointers are compared as whole lists frame by
 * frame. Tests build their own Input, so no bindings or held keys pass from one to the next.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

// Collects warning texts for as long as it is in scope. The listener holds this object's address,
// so it has to stay where it was built, and the destructor unregisters it before the vector goes
// away.
struct LogCapture {
    LogCapture() {
        id = Log::AddListener([this](const LogEntry& entry) {
            // Other levels are dropped so that the tests can compare exact warning counts.
            if (entry.level == LogLevel::Warning) warnings.push_back(entry.message);
        });
    }
    ~LogCapture() { Log::RemoveListener(id); }
    Log::ListenerId id;
    std::vector<std::string> warnings;
};

// The two-state controls share the one-frame rule; each is driven and read through its own calls.
struct ToggleControl {
    const char* name;
    // Also does whatever setup the control needs, since a scenario starts on a new Input and there
    // is no separate setup step.
    std::function<void(Input&)> press;
    std::function<void(Input&)> release;
    std::function<bool(const Input&)> held;
    std::function<bool(const Input&)> down;
    std::function<bool(const Input&)> up;
};

// Entries may press one thing and read another: the second presses Back and reads Escape, which
// passes only if both act as one key. The fourth presses a key and reads a button by name.
const ToggleControl kToggles[] = {
    {"key",
     [](Input& in) { in.Feed().KeyDown(Key::Space); },
     [](Input& in) { in.Feed().KeyUp(Key::Space); },
     [](const Input& in) { return in.GetKey(Key::Space); },
     [](const Input& in) { return in.GetKeyDown(Key::Space); },
     [](const Input& in) { return in.GetKeyUp(Key::Space); }},
    {"back key is escape",
     [](Input& in) { in.Feed().KeyDown(Key::Back); },
     [](Input& in) { in.Feed().KeyUp(Key::Back); },
     [](const Input& in) { return in.GetKey(Key::Escape); },
     [](const Input& in) { return in.GetKeyDown(Key::Escape); },
     [](const Input& in) { return in.GetKeyUp(Key::Escape); }},
    {"button",
     [](Input& in) { in.PressButton("Jump"); },
     [](Input& in) { in.ReleaseButton("Jump"); },
     [](const Input& in) { return in.GetButton("Jump"); },
     [](const Input& in) { return in.GetButtonDown("Jump"); },
     [](const Input& in) { return in.GetButtonUp("Jump"); }},
    {"button bound to a key",
     [](Input& in) {
         // Binding happens on each press, so the "repeated press" scenario binds the same pair
         // three times, and this must not add extra holders. In "release without press" the button
         // is never bound at all and still has to read false.
         in.BindButtonKey("Fire", Key::F);
         in.Feed().KeyDown(Key::F);
     },
     [](Input& in) { in.Feed().KeyUp(Key::F); },
     [](const Input& in) { return in.GetButton("Fire"); },
     [](const Input& in) { return in.GetButtonDown("Fire"); },
     [](const Input& in) { return in.GetButtonUp("Fire"); }},
    {"mouse button",
     [](Input& in) { in.Feed().MouseButtonDown(1); },
     [](Input& in) { in.Feed().MouseButtonUp(1); },
     [](const Input& in) { return in.GetMouseButton(1); },
     [](const Input& in) { return in.GetMouseButtonDown(1); },
     [](const Input& in) { return in.GetMouseButtonUp(1); }},
};

// The three answers are compared as one value, so a failure shows the whole state of the frame
// rather than a single flag.
struct FrameState {
    bool held, down, up;
    bool operator==(const FrameState&) const = default;
};

// GoogleTest finds this operator when it prints a mismatch; without it the message would show raw
// bytes. The flags print as 0 or 1.
std::ostream& operator<<(std::ostream& out, const FrameState& s) {
    return out << "{held " << s.held << ", down " << s.down << ", up " << s.up << "}";
}

// Steps: what is fed before each frame; the expected state after each BeginFrame.
struct ToggleScenario {
    const char* name;
    std::vector<std::vector<char>> fed;  // 'p' press, 'r' release, per frame
    // Its length sets how many frames run. A shorter fed list is allowed, and the frames past its
    // end get no events.
    std::vector<FrameState> expected;
};

// The rule behind the tables is that a control changes at most once per frame and further changes
// wait their turn. Feeding p, r, p, r in one gap therefore gives down, up, down, up over four
// frames, and the fifth is idle. A press of something already pressed is not a change, so
// "repeated press" leaves nothing waiting and frame 1 reads held without down.
const ToggleScenario kToggleScenarios[] = {
    {"hold over frames", {{'p'}, {}, {'r'}, {}},
     {{true, true, false}, {true, false, false}, {false, false, true}, {false, false, false}}},
    {"tap between two frames", {{'p', 'r'}, {}, {}},
     {{true, true, false}, {false, false, true}, {false, false, false}}},
    {"two taps between two frames", {{'p', 'r', 'p', 'r'}, {}, {}, {}, {}},
     {{true, true, false}, {false, false, true}, {true, true, false}, {false, false, true}, {false, false, false}}},
    {"release then press while held", {{'p'}, {'r', 'p'}, {}},
     {{true, true, false}, {false, false, true}, {true, true, false}}},
    {"repeated press is one press", {{'p', 'p'}, {'p'}, {'r', 'r'}, {}},
     {{true, true, false}, {true, false, false}, {false, false, true}, {false, false, false}}},
    {"release without press", {{'r'}, {}},
     {{false, false, false}, {false, false, false}}},
};

// Crosses 5 controls with 6 scenarios, 30 runs in all. The trace names the pair, because the
// failing line is the same for each of them.
TEST(Input, TogglesChangeForExactlyOneFrameEachTime) {
    for (const ToggleControl& control : kToggles) {
        for (const ToggleScenario& scenario : kToggleScenarios) {
            SCOPED_TRACE(std::string(control.name) + ": " + scenario.name);
            Input input;
            for (std::size_t frame = 0; frame < scenario.expected.size(); ++frame) {
                if (frame < scenario.fed.size()) {
                    // All steps of a frame go in before BeginFrame. Only 'p' presses; whatever
                    // else stands in the table counts as a release.
                    for (char step : scenario.fed[frame]) (step == 'p' ? control.press : control.release)(input);
                }
                input.BeginFrame();
                // The extra parentheses keep the commas inside the braces from splitting the
                // macro's arguments.
                EXPECT_EQ((FrameState{control.held(input), control.down(input), control.up(input)}),
                          scenario.expected[frame])
                    << "frame " << frame;
            }
        }
    }
}

// The one-change limit holds per key, not for the whole queue. A's release has to wait a frame,
// yet B's press, fed after it, still shows in the first frame.
TEST(Input, QuickTapsOfDifferentKeysDoNotDelayEachOther) {
    Input input;
    input.Feed().KeyDown(Key::A);
    input.Feed().KeyUp(Key::A);
    input.Feed().KeyDown(Key::B);
    input.Feed().KeyUp(Key::B);
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyDown(Key::A));
    EXPECT_TRUE(input.GetKeyDown(Key::B));
    EXPECT_TRUE(input.AnyKeyDown());
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyUp(Key::A));
    EXPECT_TRUE(input.GetKeyUp(Key::B));
    // On the frame a key goes up it already counts as not held, so AnyKey is false while GetKeyUp
    // is true.
    EXPECT_FALSE(input.AnyKey());
    EXPECT_FALSE(input.AnyKeyDown());
}

TEST(Input, ButtonStaysHeldWhileAnySourceHoldsIt) {
    Input input;
    input.BindButtonKey("Jump", Key::Space);
    input.PressButton("Jump");  // the on-screen button
    input.BeginFrame();
    // The key takes over before the on-screen button lets go, both within one gap. The button
    // passes from one holder to the other without an up or a down being reported.
    input.Feed().KeyDown(Key::Space);
    input.ReleaseButton("Jump");
    input.BeginFrame();
    EXPECT_TRUE(input.GetButton("Jump"));
    EXPECT_FALSE(input.GetButtonUp("Jump"));
    EXPECT_FALSE(input.GetButtonDown("Jump"));
    // The last holder is gone now, so only this release produces the up.
    input.Feed().KeyUp(Key::Space);
    input.BeginFrame();
    EXPECT_TRUE(input.GetButtonUp("Jump"));
}

// An axis has two write paths: SetAxis on Input is readable immediately, SetAxis on the feed waits
// for BeginFrame. The reads before and after each write tell the two apart.
TEST(Input, AxesAreWrittenAndRead) {
    Input input;
    EXPECT_FALSE(input.AxisExists("Horizontal"));
    EXPECT_TRUE(input.RegisterAxis("Horizontal"));
    EXPECT_TRUE(input.AxisExists("Horizontal"));
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);

    input.SetAxis("Horizontal", -0.25f);  // at once
    EXPECT_EQ(input.GetAxis("Horizontal"), -0.25f);
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), -0.25f);

    input.Feed().SetAxis("Horizontal", 0.5f);  // at the next frame
    EXPECT_EQ(input.GetAxis("Horizontal"), -0.25f);
    input.BeginFrame();
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.5f);

    // NaN is stored as 0, so it cannot spread into whatever is computed from the axis.
    input.SetAxis("Horizontal", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);

    // Capture starts here so that the count covers only the second registration, which is refused
    // with a warning.
    LogCapture log;
    EXPECT_FALSE(input.RegisterAxis("Horizontal"));
    EXPECT_EQ(log.warnings.size(), 1u);
    EXPECT_TRUE(input.UnregisterAxis("Horizontal"));
    EXPECT_FALSE(input.UnregisterAxis("Horizontal"));
    EXPECT_FALSE(input.AxisExists("Horizontal"));
}

// Reads and writes share one memory of names already warned about: three reads and a write of
// "Mouse X" give one warning, and the first read of "Vertical" brings the total to two.
TEST(Input, UnknownAxisReadsZeroAndWarnsOncePerName) {
    Input input;
    LogCapture log;
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(input.GetAxisRaw("Mouse X"), 0.0f);
    input.SetAxis("Mouse X", 1.0f);  // ignored: not registered
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(log.warnings.size(), 1u);
    EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);
    EXPECT_EQ(log.warnings.size(), 2u);
}

TEST(Input, KeysDriveBoundAxes) {
    Input input;
    // Takes the negative key first, then the positive one. The axis is never registered here, yet
    // the SetAxis below sticks, so binding also creates the axis. The second pair must not replace
    // the first, since A and D are the keys pressed later.
    input.BindAxisKeys("Horizontal", Key::A, Key::D);
    input.BindAxisKeys("Horizontal", Key::LeftArrow, Key::RightArrow);
    input.SetAxis("Horizontal", 0.3f);  // a stick; keys only write when they change
    input.BeginFrame();
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.3f);
    input.Feed().KeyDown(Key::D);
    input.BeginFrame();
    EXPECT_EQ(input.GetAxis("Horizontal"), 1.0f);
    // Opposite keys cancel: D alone gives 1, D with A gives 0, A alone gives -1. Once both are up
    // the axis is written to 0; the earlier 0.3 does not come back.
    input.Feed().KeyDown(Key::A);
    input.BeginFrame();
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    input.Feed().KeyUp(Key::D);
    input.BeginFrame();
    EXPECT_EQ(input.GetAxis("Horizontal"), -1.0f);
    input.Feed().KeyUp(Key::A);
    input.BeginFrame();
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
}

// While a text field holds the keyboard, the keys that type read as up and drive no bound axis or
// button; the editing keys still read, and only the field that took the keyboard gives it back.
TEST(Input, TypingHidesTheKeysThatTypeText) {
    Input input;
    input.BindAxisKeys("Vertical", Key::S, Key::W);
    input.BindButtonKey("Jump", Key::Space);
    input.Feed().KeyDown(Key::W);
    input.BeginFrame();
    // Stops here if W does not drive the axis, since the later zero would then prove nothing.
    ASSERT_EQ(input.GetAxis("Vertical"), 1.0f);
    // Only the addresses matter; they tell one text field from another, and the values are not
    // read.
    int field = 0, other = 0;
    input.CaptureText(&field);
    // Space and Digit3 type text and must be hidden; Return and Backspace edit it and must still
    // read.
    for (Key key : {Key::Space, Key::Digit3, Key::Return, Key::Backspace}) input.Feed().KeyDown(key);
    input.BeginFrame();
    EXPECT_EQ(input.GetAxis("Vertical"), 0.0f) << "the held W no longer walks";
    EXPECT_FALSE(input.GetKey(Key::W));
    EXPECT_FALSE(input.GetKeyDown(Key::Digit3));
    EXPECT_FALSE(input.GetButton("Jump"));
    EXPECT_TRUE(input.GetKeyDown(Key::Return));
    EXPECT_TRUE(input.GetKeyDown(Key::Backspace));
    input.ReleaseText(&other);
    input.BeginFrame();
    EXPECT_TRUE(input.TextCaptured()) << "another field cannot end this one's typing";
    // Neither W nor Space was released in the feed. Capture only hides keys, so both count as held
    // again, including Space, which went down while the field had the keyboard.
    input.ReleaseText(&field);
    input.BeginFrame();
    EXPECT_EQ(input.GetAxis("Vertical"), 1.0f) << "the still-held W walks again";
    EXPECT_TRUE(input.GetButton("Jump"));
}

// What one pointer looks like in one frame; nothing listed means it is not there.
struct PointerExpect {
    int id;
    ScreenPoint position;
    ScreenPoint delta;
    PointerPhase phase;
};

// Compares the complete list in order, so an extra, missing or reordered pointer fails. Pointers
// that ended or were cancelled this frame still count and have to be listed.
void ExpectPointers(const Input& input, const std::vector<PointerExpect>& expected, int frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    // A mismatch returns from this helper before the loop can index past the end; the calling test
    // carries on.
    ASSERT_EQ(input.TouchCount(), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Pointer& actual = input.Pointers()[i];
        EXPECT_EQ(actual.id, expected[i].id);
        EXPECT_EQ(actual.position, expected[i].position) << actual.position.x << "," << actual.position.y;
        EXPECT_EQ(actual.delta, expected[i].delta) << actual.delta.x << "," << actual.delta.y;
        EXPECT_EQ(actual.phase, expected[i].phase);
        // FindPointer has to return the very element of Pointers(), not an equal copy, which is
        // why actual is a reference.
        EXPECT_EQ(input.FindPointer(expected[i].id), &actual);
    }
}

TEST(Input, TwoPointersAtOnceHaveTheirOwnDeltasAndPhases) {
    using P = PointerPhase;
    Input input;
    InputFeed& feed = input.Feed();

    feed.PointerDown(7, {100, 50});
    input.BeginFrame();
    ExpectPointers(input, {{7, {100, 50}, {0, 0}, P::Began}}, 0);

    feed.PointerMove(7, {110, 40});
    // The new pointer has the smaller id but is expected second: the list keeps the order in which
    // pointers went down.
    feed.PointerDown(3, {400, 300});
    input.BeginFrame();
    ExpectPointers(input, {{7, {110, 40}, {10, -10}, P::Moved}, {3, {400, 300}, {0, 0}, P::Began}}, 1);

    feed.PointerMove(3, {390, 310});
    feed.PointerMove(3, {380, 320});  // deltas sum over the frame
    input.BeginFrame();
    ExpectPointers(input, {{7, {110, 40}, {0, 0}, P::Stationary}, {3, {380, 320}, {-20, 20}, P::Moved}}, 2);

    // An up carries a position, so the last step from 110 to 115 still appears as a delta of 5. A
    // cancel carries none, and the pointer stays where it was.
    feed.PointerUp(7, {115, 40});
    feed.PointerCancel(3);
    input.BeginFrame();
    ExpectPointers(input, {{7, {115, 40}, {5, 0}, P::Ended}, {3, {380, 320}, {0, 0}, P::Canceled}}, 3);

    // Ended and cancelled pointers are reported for one frame and leave at the next, without any
    // further event.
    input.BeginFrame();
    ExpectPointers(input, {}, 4);
    EXPECT_EQ(input.FindPointer(7), nullptr);
}

TEST(Input, PointerTapBetweenFramesBeginsThenEnds) {
    using P = PointerPhase;
    Input input;
    InputFeed& feed = input.Feed();
    // Five events for one id spread over frames. The move joins the press, so the pointer begins
    // at (12, 10) with no delta; the up waits a frame and reports 14 - 12 = 2; the second press
    // waits behind that up and begins in frame 2.
    feed.PointerDown(1, {10, 10});
    feed.PointerMove(1, {12, 10});
    feed.PointerUp(1, {14, 10});
    feed.PointerDown(1, {50, 50});  // the id comes back for a new touch
    feed.PointerMove(99, {1, 1});   // never went down: ignored
    feed.PointerUp(98, {1, 1});
    input.BeginFrame();
    ExpectPointers(input, {{1, {12, 10}, {0, 0}, P::Began}}, 0);
    input.BeginFrame();
    ExpectPointers(input, {{1, {14, 10}, {2, 0}, P::Ended}}, 1);
    input.BeginFrame();
    ExpectPointers(input, {{1, {50, 50}, {0, 0}, P::Began}}, 2);
    input.BeginFrame();
    ExpectPointers(input, {{1, {50, 50}, {0, 0}, P::Stationary}}, 3);
}

TEST(Input, MouseTextAndScrollAreReportedPerFrame) {
    Input input;
    InputFeed& feed = input.Feed();
    feed.MouseMove({10, 20});
    feed.Text("hé");
    feed.Scroll({0, 1});
    feed.MouseMove({30, 25});
    feed.Text("llo");
    feed.Scroll({0, 2});
    feed.MouseButtonDown(5);  // no such button
    input.BeginFrame();
    EXPECT_EQ(input.MousePosition(), (ScreenPoint{30, 25}));
    // The delta is the net movement since the last frame, here from the initial (0, 0), however
    // many moves were fed.
    EXPECT_EQ(input.MouseDelta(), (ScreenPoint{30, 25}));
    EXPECT_EQ(input.MouseScrollDelta(), (ScreenPoint{0, 3}));
    EXPECT_EQ(input.InputString(), "héllo");
    EXPECT_FALSE(input.GetMouseButton(5));
    EXPECT_FALSE(input.AnyKey());

    // Position is a lasting state and stays; delta, scroll and text belong to one frame and start
    // over.
    input.BeginFrame();
    EXPECT_EQ(input.MousePosition(), (ScreenPoint{30, 25}));
    EXPECT_EQ(input.MouseDelta(), (ScreenPoint{0, 0}));
    EXPECT_EQ(input.MouseScrollDelta(), (ScreenPoint{0, 0}));
    EXPECT_EQ(input.InputString(), "");
}

TEST(Input, ReleaseAllLetsGoOfEverythingInOrder) {
    Input input;
    InputFeed& feed = input.Feed();
    feed.KeyDown(Key::W);
    feed.PressButton("Sit");
    feed.MouseButtonDown(0);
    feed.PointerDown(4, {1, 1});
    input.BeginFrame();

    // A tap still waiting to go up, then focus is lost.
    feed.KeyDown(Key::E);
    feed.KeyUp(Key::E);
    // Queued behind what was fed before it rather than clearing the queue. E's press shows first,
    // its release comes a frame later, and the releases of W, "Sit", mouse button 0 and the
    // pointer arrive with it.
    feed.ReleaseAll();
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyDown(Key::E));
    EXPECT_TRUE(input.GetKey(Key::W));  // the release waits behind E's release

    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyUp(Key::E));
    EXPECT_TRUE(input.GetKeyUp(Key::W));
    EXPECT_TRUE(input.GetButtonUp("Sit"));
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    ASSERT_EQ(input.TouchCount(), 1);
    // The pointer is cancelled, not ended, so that losing focus cannot pass for a finished tap.
    EXPECT_EQ(input.Pointers()[0].phase, PointerPhase::Canceled);

    input.BeginFrame();
    EXPECT_FALSE(input.AnyKey());
    EXPECT_EQ(input.TouchCount(), 0);
}

// Back and Escape share the name "Escape", in line with their acting as one key. A value that
// names no key, such as 200, gives "None".
TEST(Input, KeyNamesCoverTheEnum) {
    EXPECT_EQ(KeyName(Key::A), "A");
    EXPECT_EQ(KeyName(Key::Digit9), "Digit9");
    EXPECT_EQ(KeyName(Key::Back), "Escape");
    EXPECT_EQ(KeyName(Key::F12), "F12");
    EXPECT_EQ(KeyName(static_cast<Key>(200)), "None");
}

}  // namespace
}  // namespace engine
