// The desktop mapping, fed with scripted events and hand-made SDL events, read back through
// the engine's input registry.
#include <gtest/gtest.h>

#include <SDL.h>

#include "app/desktop_input.h"
#include "engine/ui/button.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "game/hud/touch_pad.h"
#include "support/test_world.h"

using app::ScriptEvent;
using engine::Key;

namespace {

// Gives each test its own running world with a desktop mapping on top. `world` must stay the first
// member, because `in` and `desktop` are initialised from it.
struct DesktopInputTest : ::testing::Test {
    testing_support::TestWorld world;
    engine::Input& in = world.input();
    app::DesktopInput desktop{world.engine(), nullptr};

    // The scene is empty, so the input a test reads back comes from its own events and not from
    // objects in the scene.
    DesktopInputTest() {
        world.RegisterScene("Empty", [](engine::Engine&, engine::Scene&) {});
        world.Start("Empty");
    }
    // Passes one frame: the mapping's BeginFrame comes before the world's step. Tests hand in
    // their events first, call this, and then read the registry.
    void Frame() {
        desktop.BeginFrame();
        world.Step(1);
    }
    // Leaves `value` at its default; tests of axes set it on the returned event.
    static ScriptEvent Event(ScriptEvent::Kind kind, ScriptEvent::Action action, std::string name = "", float x = 0,
                             float y = 0, int id = 0) {
        ScriptEvent e;
        e.kind = kind;
        e.action = action;
        e.name = std::move(name);
        e.x = x;
        e.y = y;
        e.pointer_id = id;
        return e;
    }
    // Only the type and the scancode are filled in, so the mapping is tested by key position and
    // not by the character a keyboard layout gives.
    static SDL_Event KeyEvent(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        return e;
    }
};

TEST_F(DesktopInputTest, KeysDriveTheMovementAxesAndTheGameButtons) {
    struct Case {
        SDL_Scancode code;
        const char* axis;
        float value;
    };
    const Case axes[] = {{SDL_SCANCODE_W, "Vertical", 1},
                         {SDL_SCANCODE_S, "Vertical", -1},
                         {SDL_SCANCODE_A, "Horizontal", -1},
                         {SDL_SCANCODE_D, "Horizontal", 1}};
    // Each key is let go before the next goes down, so the opposite keys of an axis are tested
    // apart, and the return to 0 is checked too.
    for (const Case& c : axes) {
        EXPECT_TRUE(desktop.HandleEvent(KeyEvent(c.code, true)));
        Frame();
        EXPECT_EQ(in.GetAxis(c.axis), c.value) << c.axis;
        desktop.HandleEvent(KeyEvent(c.code, false));
        Frame();
        EXPECT_EQ(in.GetAxis(c.axis), 0) << c.axis;
    }
    struct Button {
        SDL_Scancode code;
        const char* name;
    };
    const Button buttons[] = {{SDL_SCANCODE_SPACE, "Jump"}, {SDL_SCANCODE_R, "Rotate"}, {SDL_SCANCODE_F, "Freeze"},
                              {SDL_SCANCODE_E, "Plus"},     {SDL_SCANCODE_Q, "Minus"},  {SDL_SCANCODE_C, "Sit"},
                              {SDL_SCANCODE_X, "ExitVehicle"}};
    for (const Button& b : buttons) {
        desktop.HandleEvent(KeyEvent(b.code, true));
        Frame();
        // GetButtonDown asks about the press itself, while GetButton below asks whether the button
        // is still held.
        EXPECT_TRUE(in.GetButtonDown(b.name)) << b.name;
        desktop.HandleEvent(KeyEvent(b.code, false));
        Frame();
        EXPECT_FALSE(in.GetButton(b.name)) << b.name;
    }
    // Escape arrives in the registry as the Back key.
    desktop.HandleEvent(KeyEvent(SDL_SCANCODE_ESCAPE, true));
    Frame();
    EXPECT_TRUE(in.GetKeyDown(Key::Back));
    EXPECT_FALSE(desktop.HandleEvent(KeyEvent(SDL_SCANCODE_PRINTSCREEN, true))) << "keys the game has no name for";
}

TEST_F(DesktopInputTest, TheMouseIsPointerZeroAndItsLeftButtonFires) {
    // Window coordinates from the top-left; the registry counts from the bottom-left.
    desktop.Apply(Event(ScriptEvent::Kind::Pointer, ScriptEvent::Action::Down, "", 100, 20));
    Frame();
    const engine::Pointer* p = in.FindPointer(0);
    ASSERT_NE(p, nullptr);
    // The screen is 720 high, so a y of 20 from the top becomes 720 - 20 = 700 from the bottom; x
    // is unchanged.
    EXPECT_EQ(p->position, (engine::ScreenPoint{100, 700}));
    EXPECT_EQ(p->phase, engine::PointerPhase::Began);
    EXPECT_TRUE(in.GetButtonDown("Fire"));
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    desktop.Apply(Event(ScriptEvent::Kind::Pointer, ScriptEvent::Action::Move, "", 110, 20));
    Frame();
    // The delta covers the step from x 100 to 110 since the previous frame.
    EXPECT_EQ(in.FindPointer(0)->delta, (engine::ScreenPoint{10, 0}));
    desktop.Apply(Event(ScriptEvent::Kind::Pointer, ScriptEvent::Action::Up, "", 110, 20));
    Frame();
    EXPECT_TRUE(in.GetButtonUp("Fire"));
    // A released pointer can still be found in the frame that reports its end.
    EXPECT_EQ(in.FindPointer(0)->phase, engine::PointerPhase::Ended);
}

TEST_F(DesktopInputTest, TouchesArePointersFromOneUpAndDoNotFire) {
    // Builds a finger event; SDL gives x and y as fractions of the window, not as pixels.
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    };
    // The ids 900 and 901 are SDL's own; the registry is expected to number the fingers 1 and 2 in
    // order of arrival, as 0 belongs to the mouse.
    desktop.HandleEvent(finger(SDL_FINGERDOWN, 900, 0.25f, 0.5f));
    desktop.HandleEvent(finger(SDL_FINGERDOWN, 901, 0.75f, 0.0f));
    Frame();
    ASSERT_EQ(in.TouchCount(), 2);
    // On a 1280x720 screen 0.25 * 1280 = 320 and (1 - 0.5) * 720 = 360. The second finger, at the
    // very top, gets the full height of 720.
    EXPECT_EQ(in.FindPointer(1)->position, (engine::ScreenPoint{320, 360}));
    EXPECT_EQ(in.FindPointer(2)->position, (engine::ScreenPoint{960, 720}));
    EXPECT_FALSE(in.GetButton("Fire"));
    desktop.HandleEvent(finger(SDL_FINGERUP, 900, 0.25f, 0.5f));
    // The first frame reports the release, the second lets the ended touch go, so that its number
    // is free before the third finger lands.
    Frame();
    Frame();
    desktop.HandleEvent(finger(SDL_FINGERDOWN, 902, 0.5f, 0.5f));
    Frame();
    EXPECT_NE(in.FindPointer(1), nullptr) << "a new touch takes the lowest free number";
    EXPECT_NE(in.FindPointer(2), nullptr);
    // Touches that SDL also reports as mouse clicks are not taken twice.
    SDL_Event synthetic{};
    synthetic.type = SDL_MOUSEBUTTONDOWN;
    // SDL puts this id on mouse events it makes out of touches, which is how the mapping can tell
    // them from real clicks.
    synthetic.button.which = SDL_TOUCH_MOUSEID;
    synthetic.button.button = SDL_BUTTON_LEFT;
    desktop.HandleEvent(synthetic);
    Frame();
    EXPECT_FALSE(in.GetButton("Fire"));
}

TEST_F(DesktopInputTest, MouseLooksWhileCapturedAndLookFlicksLastOneFrame) {
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    // The click captures the pointer, which has to happen before the motion below can turn the
    // view.
    desktop.HandleEvent(click);
    EXPECT_TRUE(desktop.pointerCaptured());
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = 30;
    motion.motion.yrel = 10;
    desktop.HandleEvent(motion);
    // Motion within a frame adds up: twice 30 gives 60 and an axis of 6, twice 10 gives 20 and an
    // axis of -2, so a unit of motion counts 0.1.
    desktop.HandleEvent(motion);
    Frame();
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse X"), 6);
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse Y"), -2);  // moving the mouse down looks down
    // Without new motion the axis falls back to 0; otherwise the view would keep turning.
    Frame();
    EXPECT_EQ(in.GetAxis("Mouse X"), 0);

    ScriptEvent flick = Event(ScriptEvent::Kind::Axis, ScriptEvent::Action::Set, "Mouse X");
    flick.value = 2.5f;
    desktop.Apply(flick);
    Frame();
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse X"), 2.5f);
    Frame();
    EXPECT_EQ(in.GetAxis("Mouse X"), 0);

    desktop.HandleEvent(KeyEvent(SDL_SCANCODE_ESCAPE, true));
    EXPECT_FALSE(desktop.pointerCaptured()) << "Escape lets the pointer go";
    // With capture forbidden, the same click that captured the pointer above must leave it free.
    desktop.SetCaptureAllowed(false);
    desktop.HandleEvent(click);
    EXPECT_FALSE(desktop.pointerCaptured());
}

// The click that captures the pointer is a whole click where it landed, although the captured
// pointer's release comes with another place; clicks after it aim at the middle of the screen.
TEST_F(DesktopInputTest, TheCapturingClickEndsWhereItBeganAndLaterClicksAimAtTheCentre) {
    auto button = [&](bool down, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        desktop.HandleEvent(e);
        Frame();
        return in.FindPointer(0) ? in.FindPointer(0)->position : engine::ScreenPoint{-1, -1};
    };
    const engine::ScreenPoint at{1200, 700};  // window (1200, 20): a corner button
    EXPECT_EQ(button(true, 1200, 20), at);
    ASSERT_TRUE(desktop.pointerCaptured());
    EXPECT_EQ(button(false, 640, 360), at) << "released where it was pressed";
    const engine::ScreenPoint centre{world.engine().screen().width() / 2.0f, world.engine().screen().height() / 2.0f};
    EXPECT_EQ(button(true, 1200, 20), centre);
    EXPECT_EQ(button(false, 3, 3), centre);
}

// No key or button release is sent here, so the focus event alone has to clear the held key, the
// held button and the capture.
TEST_F(DesktopInputTest, LosingFocusLetsEverythingGo) {
    desktop.HandleEvent(KeyEvent(SDL_SCANCODE_W, true));
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    desktop.HandleEvent(click);
    Frame();
    // Makes sure the button was held at all; otherwise the checks after the focus loss would prove
    // nothing.
    ASSERT_TRUE(in.GetButton("Fire"));
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    desktop.HandleEvent(focus);
    Frame();
    EXPECT_FALSE(in.GetButton("Fire"));
    EXPECT_EQ(in.GetAxis("Vertical"), 0);
    EXPECT_FALSE(desktop.pointerCaptured());
}

// The scripted key D moves the same axis as the real one, while Sit and Throttle are addressed by
// name without a key.
TEST_F(DesktopInputTest, ScriptedKeysAndButtonsGoThroughTheSameMapping) {
    desktop.Apply(Event(ScriptEvent::Kind::Key, ScriptEvent::Action::Down, "D"));
    desktop.Apply(Event(ScriptEvent::Kind::Button, ScriptEvent::Action::Down, "Sit"));
    ScriptEvent axis = Event(ScriptEvent::Kind::Axis, ScriptEvent::Action::Set, "Throttle");
    axis.value = 0.5f;
    desktop.Apply(axis);
    Frame();
    EXPECT_EQ(in.GetAxis("Horizontal"), 1);
    EXPECT_TRUE(in.GetButtonDown("Sit"));
    EXPECT_FLOAT_EQ(in.GetAxis("Throttle"), 0.5f) << "a new axis is registered for the script";
}

// A click on a control is the control's: it presses no "Fire"; a click on the screen-wide look
// pad, or where there is no UI, fires.
TEST(DesktopInputControls, AClickOnAControlDoesNotFire) {
    testing_support::TestWorld world;
    world.engine().screen().SetSize(1280, 720);
    world.engine().AddSubsystem<engine::ui::UiSystem>();
    int clicks = 0;
    world.RegisterScene("Ui", [&clicks](engine::Engine& e, engine::Scene&) {
        auto* canvas = engine::ui::CreateCanvas(e, "Canvas", {1280, 720});
        auto* pad = engine::ui::CreateImage(canvas->transform(), {0, 0, 0, 0}, {1280, 720}, "Pad");
        pad->gameObject().AddComponent<game::TouchPad>();
        auto* button = engine::ui::CreateButton(canvas->transform(), "Menu item", {200, 100});
        button->onClick.AddListener([&clicks] { ++clicks; });
    });
    ASSERT_TRUE(world.Start("Ui"));
    app::DesktopInput desktop{world.engine(), nullptr};
    world.Step(1);
    struct Case {
        float x, y;  // window pixels
        bool fires;
        int clicks;
    };
    const Case kCases[] = {{640, 360, false, 1}, {100, 100, true, 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        ScriptEvent e;
        e.kind = ScriptEvent::Kind::Pointer;
        e.x = c.x;
        e.y = c.y;
        e.action = ScriptEvent::Action::Down;
        desktop.Apply(e);
        desktop.BeginFrame();
        world.Step(1);
        EXPECT_EQ(world.input().GetButton("Fire"), c.fires);
        e.action = ScriptEvent::Action::Up;
        desktop.Apply(e);
        desktop.BeginFrame();
        world.Step(1);
        EXPECT_FALSE(world.input().GetButton("Fire"));
        EXPECT_EQ(clicks, c.clicks);
    }
}

}  // namespace
