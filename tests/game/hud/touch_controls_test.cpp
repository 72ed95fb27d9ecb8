// The touch controls: the stick reports directions, the look pad drag deltas, on-screen buttons
// hold virtual buttons; all write what the keyboard and mouse write on desktop.
#include <gtest/gtest.h>

#include <cmath>

#include "game/character/character_world.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/ui_system.h"
#include "game/hud/joystick.h"
#include "game/hud/touch_pad.h"
#include "game/hud/virtual_button.h"

using engine::ui::PointerEventData;

namespace {

// Makes a pointer event with just a position and a drag delta; the other fields keep their
// defaults. The stick tests leave the delta at zero, since the stick's result comes from the
// finger's position, while the pad tests pass the delta they want turned into motion.
PointerEventData At(float x, float y, float dx = 0, float dy = 0) {
    PointerEventData e;
    e.position = {x, y};
    e.delta = {dx, dy};
    return e;
}

// A stick with its base at (100, 100) and a radius of 50, from which the expected numbers in the
// tests follow. The tests call the pointer handlers directly, so no canvas or hit testing takes
// part.
struct Stick {
    testing_support::TestWorld w;
    engine::GameObject* base = w.engine().CreateGameObject("Base");
    engine::GameObject* knob = w.engine().CreateGameObject("Knob");
    game::Joystick* stick = nullptr;
    Stick() {
        base->transform().SetPosition({100, 100, 0});
        engine::GameObject* area = w.engine().CreateGameObject("Area");
        stick = area->AddComponent<game::Joystick>();
        stick->joystick = engine::Ref<engine::GameObject>(base);
        stick->joy_model = engine::Ref<engine::GameObject>(knob);
        stick->radius = 50;
    }
    // The const_cast is there because input() is reached on a non-const world; the axis is just
    // read.
    float H() const { return const_cast<testing_support::TestWorld&>(w).input().GetAxis("Horizontal"); }
    float V() const { return const_cast<testing_support::TestWorld&>(w).input().GetAxis("Vertical"); }
};

// The axes carry the direction alone, and the radius limits the knob alone. For a finger at (200,
// 200) the offset is (100, 100), about 141 long, so both axes read 0.707 and the knob stops at 100
// + 50 * 0.707, about 135.4, on each axis. One pixel of travel already gives a full 1, yet moves
// the knob by just that pixel.
TEST(Joystick, ReportsAUnitDirectionWhateverTheTravelAndKeepsTheKnobWithinTheRadius) {
    struct Case {
        const char* name;
        float x, y;        // finger position
        float h, v;        // axes
        float knob_x, knob_y;
    } cases[] = {
        {"twice the radius to the right", 200, 100, 1, 0, 150, 100},
        {"one pixel up", 100, 101, 0, 1, 100, 101},
        {"diagonal beyond the radius", 200, 200, std::sqrt(0.5f), std::sqrt(0.5f), 100 + 50 * std::sqrt(0.5f),
         100 + 50 * std::sqrt(0.5f)},
        {"on the centre", 100, 100, 0, 0, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new stick for each case, so no axis value or knob position is left over from the one
        // before.
        Stick s;
        PointerEventData down = At(100, 100), drag = At(c.x, c.y);
        s.stick->OnPointerDown(down);
        // No frame is run before the checks: the handler itself has to write the axes and move the
        // knob.
        s.stick->OnDrag(drag);
        EXPECT_NEAR(s.H(), c.h, 1e-5f);
        EXPECT_NEAR(s.V(), c.v, 1e-5f);
        EXPECT_NEAR(s.knob->transform().position().x, c.knob_x, 1e-3f);
        EXPECT_NEAR(s.knob->transform().position().y, c.knob_y, 1e-3f);
    }
}

// The axes and the touch flag must be cleared by the lift itself, before any frame runs. The
// knob's way back is checked one frame later, when returnJoystick must have dropped again.
TEST(Joystick, LiftingTheFingerCentresEverythingAndTheKnobGoesBack) {
    Stick s;
    PointerEventData down = At(100, 100), drag = At(130, 100), up = At(130, 100);
    s.stick->OnPointerDown(down);
    s.stick->OnDrag(drag);
    s.stick->OnPointerUp(up);
    EXPECT_EQ(s.H(), 0);
    EXPECT_EQ(s.V(), 0);
    EXPECT_FALSE(s.stick->touch);
    s.w.Step(1);
    EXPECT_NEAR(s.knob->transform().position().x, 100, 1e-4f);
    EXPECT_FALSE(s.stick->returnJoystick);
}

// The stick as the shipped HUD lays it out: pushed straight up it walks straight ahead, pushed
// right it strafes right, and after the finger lifts the knob is back on the base.
TEST(Joystick, TheHudsStickSteersOnAxisAndRecentres) {
    character_test::CharacterWorld world(false);
    // The screen size and the UI system are in place before the HUD is made, so the stick is laid
    // out for 1280 by 720.
    world.engine().screen().SetSize(1280, 720);
    world.engine().AddSubsystem<engine::ui::UiSystem>();
    world.engine().Instantiate(game::kPlayerHudPath);
    world.w.Step(2);  // the layout has run
    game::Joystick* stick = world.engine().FindObjectOfType<game::Joystick>();
    ASSERT_NE(stick, nullptr);
    // The centre is read from the laid-out base, so the cases are offsets from it and hold
    // wherever the HUD puts the stick.
    const math::Vec3 c = stick->joystick->transform().position();
    struct Case {
        const char* name;
        float dx, dy, h, v;
    } cases[] = {{"up", 0, 1, 0, 1}, {"right", 1, 0, 1, 0}, {"down far", 0, -300, 0, -1}};
    engine::Input& input = world.w.input();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Here the finger goes through the input feed and the UI system, not straight to the
        // handlers, so the press and the move each get a frame before the axes are read.
        world.w.feed().PointerDown(1, {c.x, c.y});
        world.w.Step();
        world.w.feed().PointerMove(1, {c.x + k.dx, c.y + k.dy});
        world.w.Step();
        EXPECT_NEAR(input.GetAxis("Horizontal"), k.h, 1e-4f);
        EXPECT_NEAR(input.GetAxis("Vertical"), k.v, 1e-4f);
        world.w.feed().PointerUp(1, {c.x + k.dx, c.y + k.dy});
        world.w.Step(2);
        EXPECT_EQ(input.GetAxis("Vertical"), 0);
        EXPECT_LT(math::Vec3::Distance(stick->joy_model->transform().position(), c), 0.5f) << "the knob is back";
    }
}

// The press moves the base to x = 300, so the drag from (300, 40) to (300, 60) is straight up and
// gives 1. Measured from the old centre (100, 100) the same finger would give about -0.2. Base and
// sphere are one object here, and it is hidden with the knob after the lift.
TEST(Joystick, AnAutoStickCentresWhereTheFingerLands) {
    Stick s;
    s.stick->auto_ = true;
    s.stick->joy_sphere = engine::Ref<engine::GameObject>(s.base);
    PointerEventData down = At(300, 40), drag = At(300, 60);
    s.stick->OnPointerDown(down);
    EXPECT_NEAR(s.base->transform().position().x, 300, 1e-4f);
    s.stick->OnDrag(drag);
    EXPECT_NEAR(s.V(), 1, 1e-5f);
    PointerEventData up = At(300, 60);
    s.stick->OnPointerUp(up);
    s.w.Step(1);
    EXPECT_FALSE(s.knob->activeSelf());
    EXPECT_FALSE(s.base->activeSelf());
}

// Enabling the stick registers the axes and disabling it takes them away, so a reader can't count
// on them while the stick is off.
TEST(Joystick, TheAxesLiveWhileTheStickIsEnabled) {
    Stick s;
    EXPECT_TRUE(s.w.input().AxisExists("Horizontal"));
    s.stick->SetEnabled(false);
    EXPECT_FALSE(s.w.input().AxisExists("Horizontal"));
    s.stick->SetEnabled(true);
    EXPECT_TRUE(s.w.input().AxisExists("Vertical"));
}

// S is the negative key and W the positive one. An untouched stick must not write its own zero
// over the axis, or W would be lost in the frame it is pressed.
TEST(Joystick, TheKeyboardDrivesTheSameAxes) {
    Stick s;
    s.w.input().BindAxisKeys("Vertical", engine::Key::S, engine::Key::W);
    s.w.feed().KeyDown(engine::Key::W);
    s.w.Step(1);
    EXPECT_EQ(s.V(), 1);
    s.w.feed().KeyUp(engine::Key::W);
    s.w.Step(1);
    EXPECT_EQ(s.V(), 0);
}

struct Pad {
    testing_support::TestWorld w;
    game::TouchPad* pad = w.engine().CreateGameObject("Pad")->AddComponent<game::TouchPad>();
    float X() { return w.input().GetAxis("Mouse X"); }
};

// At a tenth per pixel, the drag of 20 by 5 gives 2 and 0.5. No further drag arrives from a
// resting finger, so the pad has to end the turn by counting frames: the value holds through two
// steps and is 0 after the third.
TEST(TouchPad, ADragTurnsByATenthPerPixelAndARestingFingerStopsAfterTwoFrames) {
    Pad p;
    // The drag counts for the frame it arrived in (frame 0 here, before the first step).
    PointerEventData down = At(10, 10), drag = At(30, 15, 20, 5);
    p.pad->OnPointerDown(down);
    p.pad->OnDrag(drag);
    p.w.Step(1);
    EXPECT_FLOAT_EQ(p.X(), 2) << "one frame without a drag keeps the delta";
    EXPECT_FLOAT_EQ(p.w.input().GetAxis("Mouse Y"), 0.5f);
    p.w.Step(1);
    EXPECT_FLOAT_EQ(p.X(), 2) << "two frames too";
    p.w.Step(1);
    EXPECT_FLOAT_EQ(p.X(), 0) << "then it reads 0";
    PointerEventData up = At(30, 15);
    p.pad->OnPointerUp(up);
    p.w.Step(1);
    EXPECT_FLOAT_EQ(p.X(), 0);
}

// A pad nobody touches must not write zero each frame, or it would wipe out the 0.7 set between
// the two steps.
TEST(TouchPad, AnIdlePadLeavesTheMouseLookAlone) {
    Pad p;
    p.w.Step(1);
    p.w.input().SetAxis("Mouse X", 0.7f);  // the desktop input writes mouse motion before the frame
    p.w.Step(1);
    EXPECT_FLOAT_EQ(p.X(), 0.7f);
}

TEST(VirtualButton, HoldsItsButtonWhileTouchedAndLetsGoWhenHidden) {
    testing_support::TestWorld w;
    auto* button = w.engine().CreateGameObject("Jump")->AddComponent<game::VirtualButton>();
    button->button_name = "Jump";
    PointerEventData e = At(0, 0);
    button->OnPointerDown(e);
    w.Step(1);
    EXPECT_TRUE(w.input().GetButtonDown("Jump"));
    w.Step(1);
    EXPECT_TRUE(w.input().GetButton("Jump"));
    // No pointer-up is sent: hiding the button has to release it, or Jump would stay held with no
    // finger on it.
    button->gameObject().SetActive(false);
    w.Step(1);
    EXPECT_TRUE(w.input().GetButtonUp("Jump"));
}

// The drag sent to the disabled pad leaves no trace. Once it is enabled, two drags of 10 pixels in
// one frame read as 1, not 2, because the later delta replaces the earlier one.
TEST(VirtualButton, DragsOnTheButtonReachItsPadOnlyWhileThePadIsEnabled) {
    testing_support::TestWorld w;
    auto* fire = w.engine().CreateGameObject("Fire")->AddComponent<game::VirtualButton>();
    fire->button_name = "Fire";
    auto* pad = w.engine().CreateGameObject("FirePad")->AddComponent<game::TouchPad>();
    fire->drag_pad = engine::Ref<game::TouchPad>(pad);
    pad->SetEnabled(false);
    PointerEventData drag = At(5, 5, 10, 0);
    fire->OnDrag(drag);
    EXPECT_FALSE(pad->drag);
    pad->SetEnabled(true);
    fire->OnDrag(drag);
    fire->OnDrag(drag);
    w.Step(1);
    EXPECT_FLOAT_EQ(w.input().GetAxis("Mouse X"), 1);
}

}  // namespace
