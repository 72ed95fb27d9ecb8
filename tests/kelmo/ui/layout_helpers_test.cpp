// Layout helpers: the camera's aspect correction, alignment to the view and to the safe area at
// two screen shapes, the safe-area container, the orientation monitor and the small helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/camera.h"
#include "engine/ui/default_controls.h"
#include "kelmo/ui/alignment.h"
#include "kelmo/ui/endless_rotation.h"
#include "kelmo/ui/orientation_monitor.h"
#include "kelmo/ui/rect_transform_utils.h"
#include "kelmo/ui/safe_area_container.h"
#include "kelmo/ui/smart_aspect_ratio.h"
#include "ui_world.h"

namespace {

namespace ui = engine::ui;
using Kelmo::UI::Alignment;
using Kelmo::UI::SafeAreaAlignment;
using Kelmo::UI::SafeAreaContainer;
using kelmo_ui_test::UiWorld;

// Checks the helpers that fit a game to its screen: camera size correction, placement against the
// camera view or the safe area, the anchors of a safe-area container, orientation changes, and
// small pivot and rotation tools. The tests set the screen's size or safe area first, then add the
// component and read back the resulting camera size, position or anchors, because several
// components apply themselves as soon as they become active. Where fields must be set before that,
// the object is built inactive and activated afterwards. The camera made here is tagged as the
// main camera, and its orthographic size is half the height of the view.
engine::Camera* AddOrthoCamera(engine::Engine& e, float size = 5) {
    engine::GameObject* go = e.CreateGameObject("Main Camera");
    go->SetTag(engine::Camera::kMainCameraTag);
    go->transform().SetPosition({0, 0, -10});
    auto* cam = go->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = size;
    return cam;
}

TEST(SmartAspectRatio, CorrectsTheCameraByTheFirstScreenClassReached) {
    struct Case {
        int w, h;
        float size;      // the new size as a multiple of the old one
        bool stays;      // the component stays on the camera (the screen has the design ratio)
    };
    // The factor for 2400x1080 equals a step halfway from 16:9 to the screen's ratio: (1.7778 +
    // 2.2222) / 2 = 2, and 1.7778 / 2 = 0.8889. 2560x1600 takes the full step, 1.7778 / 1.6 =
    // 1.1111. Portrait is measured against 9:16, so 1080x2400 gives 0.5625 / ((0.5625 + 0.45) / 2)
    // = 1.1111. The square screen reaches no class and keeps its size.
    const Case cases[] = {
        {1920, 1080, 1.0f, true},     {2400, 1080, 0.8889f, false}, {2340, 1080, 0.9014f, false},
        {2960, 1440, 0.9275f, false}, {2160, 1080, 0.9412f, false}, {2560, 1600, 1.1111f, false},
        {1024, 768, 1.1429f, false},  {1080, 1920, 1.0f, false},    {1080, 2400, 1.1111f, false},
        {1536, 2048, 0.8571f, false}, {1000, 1000, 1.0f, false},
    };
    for (const Case& c : cases) {
        UiWorld w;
        w.engine().screen().SetSize(c.w, c.h);
        engine::Camera* cam = AddOrthoCamera(w.engine(), 10);
        cam->gameObject().AddComponent<Kelmo::UI::SmartAspectRatio>();
        w.Step();
        EXPECT_NEAR(cam->orthographicSize, 10 * c.size, 0.001f) << c.w << "x" << c.h;
        // A factor of 1 does not imply that the component stays: 1080x1920 and 1000x1000 leave the
        // size alone and still lose it.
        EXPECT_EQ(cam->GetComponent<Kelmo::UI::SmartAspectRatio>() != nullptr, c.stays) << c.w << "x" << c.h;
    }
}

TEST(Alignment, RulesPlaceTheObjectAgainstTheCameraView) {
    using H = Alignment::hAlignment;
    using V = Alignment::vAlignment;
    // A plain camera description is enough for the calculation, so this test needs no engine or
    // scene.
    Kelmo::Utility::OrthoCamera cam;
    cam.position = {1, 2, -10};
    cam.orthographicSize = 5;
    cam.aspect = 2;  // the view spans x -9..11, y -3..7
    struct Case {
        H h;
        V v;
        float xo, yo;
        math::Vec3 expected;
    };
    // Edge rules add the offset in world units: left is -9 + 1 = -8 and top is 7 - 1 = 6. The
    // relative rule multiplies it by half the view: x is 1 + 1 * 10 = 11 and y is 2 - 0.5 * 5 =
    // -0.5. With none, the object keeps its 4 and the offset of 9 has no effect.
    const Case cases[] = {
        {H::left, V::top, 1, -1, {-8, 6, 3}},
        {H::right, V::bottom, 0, 0, {11, -3, 3}},
        {H::center, V::center, 0.5f, 0, {1.5f, 2, 3}},
        {H::centerRelative, V::centerRelative, 1, -0.5f, {11, -0.5f, 3}},
        {H::none, V::none, 9, 9, {4, 4, 3}},
    };
    for (const Case& c : cases) {
        const math::Vec3 p = Alignment::CalculatePosition(cam, c.h, c.v, {4, 4, 3}, c.xo, c.yo);
        EXPECT_NEAR(p.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-5f);
        EXPECT_EQ(p.z, 3);
        // The inverse must return the offset that went in. With none, the position carries no
        // trace of the offset, so there is nothing to recover.
        if (c.h != H::none) {
            const math::Vec2 back = Alignment::CalculateOffsetForPosition(cam, c.h, c.v, p);
            EXPECT_NEAR(back.x, c.xo, 1e-5f);
            EXPECT_NEAR(back.y, c.yo, 1e-5f);
        }
    }
    cam.aspect = 0;  // a view with no width
    // The relative offset is a distance divided by half the view's width, which is 0 here; the
    // result must be 0 and not an infinity.
    EXPECT_EQ(Alignment::CalculateOffsetForPosition(cam, H::centerRelative, V::none, {5, 0, 0}).x, 0);
}

TEST(Alignment, TheObsoleteRelativeFlagUsesCenterRelativeOnBothAxes) {
    UiWorld w;  // 1280 x 720: the view spans x ±8.889, y ±5
    AddOrthoCamera(w.engine());
    engine::GameObject* go = w.engine().CreateGameObject("Sign");
    // Kept inactive so that the fields below are set before the component wakes.
    go->SetActive(false);
    auto* a = go->AddComponent<Alignment>();
    // The flag overrides the left rule: an offset of 1 then means one half-width to the right of
    // the centre, 8.889, where left would give -8.889 + 1 = -7.889.
    a->relative = true;
    a->hAlign = Alignment::hAlignment::left;
    a->xOffset = 1;
    // With this off, activation alone does not move the object; the first frame does.
    a->awakeApply = false;
    go->SetActive(true);
    EXPECT_EQ(go->transform().position().x, 0) << "not before it first runs";
    w.Step();
    EXPECT_NEAR(go->transform().position().x, 5 * 16.0f / 9.0f, 1e-4f) << "on the right edge";
}

TEST(SafeAreaLayout, FollowsTheSafeAreaAtTwoScreenShapes) {
    struct Shape {
        int w, h;
        engine::SafeArea area;
        math::Vec2 min, max;                // the container's anchors
        float world_left, world_top;        // SafeAreaAlignment left / top against a 5-high camera
    };
    // An area is x, y, width and height in pixels from the bottom left. In landscape the right
    // edge is 90 + 2250 = 2340, and the badge's left is -11.111 + 22.222 * 90 / 2400 = -10.278. In
    // portrait the top is 60 + 2220 = 2280, which leaves 120 pixels above it, or 0.5 world units,
    // so the badge's top is 4.5.
    const Shape shapes[] = {
        // A landscape phone with a notch on the left and rounded right corners.
        {2400, 1080, {90, 0, 2250, 1080}, {90.0f / 2400, 0}, {2340.0f / 2400, 1}, -5 * 2400.0f / 1080 + 10 * 2400.0f / 1080 * 90 / 2400, 5},
        // A portrait phone with a top cut-out and a bottom gesture bar.
        {1080, 2400, {0, 60, 1080, 2220}, {0, 60.0f / 2400}, {1, 2280.0f / 2400}, -5 * 1080.0f / 2400, 5 - 10 * 120.0f / 2400},
    };
    for (const Shape& s : shapes) {
        UiWorld w;
        w.engine().screen().SetSize(s.w, s.h);
        w.engine().screen().SetSafeArea(s.area);
        AddOrthoCamera(w.engine());
        ui::Canvas* canvas = ui::CreateCanvas(w.engine(), "Canvas");
        engine::GameObject* go = ui::CreateUiObject(w.engine(), "Safe", &canvas->transform());
        // The object is active, so the anchors are applied while the component is being added; the
        // checks below run without a frame in between.
        auto* container = go->AddComponent<SafeAreaContainer>();
        auto* rt = go->GetComponent<ui::RectTransform>();
        EXPECT_NEAR(rt->anchorMin().x, s.min.x, 1e-5f);
        EXPECT_NEAR(rt->anchorMin().y, s.min.y, 1e-5f);
        EXPECT_NEAR(rt->anchorMax().x, s.max.x, 1e-5f);
        EXPECT_NEAR(rt->anchorMax().y, s.max.y, 1e-5f);

        engine::GameObject* badge = w.engine().CreateGameObject("Badge");
        badge->SetActive(false);
        auto* align = badge->AddComponent<SafeAreaAlignment>();
        align->hAlign = SafeAreaAlignment::hAlignment::left;
        align->vAlign = SafeAreaAlignment::vAlignment::top;
        badge->SetActive(true);
        EXPECT_NEAR(badge->transform().position().x, s.world_left, 1e-4f) << s.w << "x" << s.h;
        EXPECT_NEAR(badge->transform().position().y, s.world_top, 1e-4f) << s.w << "x" << s.h;

        // An unchanged safe area is not applied again; a new one is, at the next frame.
        rt->SetAnchors({0.3f, 0.3f}, {0.6f, 0.6f});
        w.Step();
        EXPECT_EQ(rt->anchorMin(), math::Vec2(0.3f, 0.3f));
        // Without a safe area of its own the screen counts as safe in full, which is a change, so
        // the container sets its anchors to 0 and 1.
        w.engine().screen().ClearSafeArea();
        w.Step();
        EXPECT_EQ(rt->anchorMin(), math::Vec2(0, 0));
        EXPECT_EQ(rt->anchorMax(), math::Vec2(1, 1));
        (void)container;
    }
}

TEST(SafeAreaLayout, IgnoringBothAxesFillsTheScreen) {
    UiWorld w;
    w.engine().screen().SetSafeArea({100, 50, 1000, 600});
    ui::Canvas* canvas = ui::CreateCanvas(w.engine(), "Canvas");
    engine::GameObject* go = ui::CreateUiObject(w.engine(), "Safe", &canvas->transform());
    go->SetActive(false);
    auto* c = go->AddComponent<SafeAreaContainer>();
    // Without these flags the area would give anchors from (100/1280, 50/720) to (1100/1280,
    // 650/720). They are set before activation because the container applies itself at that
    // moment.
    c->ignoreX = c->ignoreY = true;
    go->SetActive(true);
    EXPECT_EQ(go->GetComponent<ui::RectTransform>()->anchorMin(), math::Vec2(0, 0));
    EXPECT_EQ(go->GetComponent<ui::RectTransform>()->anchorMax(), math::Vec2(1, 1));

    engine::GameObject* plain = w.engine().CreateGameObject("NoRect");
    // Without a RectTransform the component reports the problem once, naming the object.
    plain->AddComponent<SafeAreaContainer>();
    EXPECT_EQ(w.k.Count(engine::LogLevel::Error, "Cannot apply safe area - no RectTransform found on NoRect"), 1);
}

TEST(OrientationMonitor, TellsListenersOfTurnsWhileItHasAny) {
    using Kelmo::UI::OrientationMonitor;
    UiWorld w;
    engine::Screen& screen = w.engine().screen();
    int calls = 0;
    // Kept in a variable so that the removal below can pass the same listener that was added.
    Kelmo::SafeEvent<>::Listener listener = [&] { ++calls; };
    OrientationMonitor::AddOnOrientationChanged(listener);
    EXPECT_FALSE(OrientationMonitor::Exists()) << "refused: this game cannot turn to portrait";

    screen.autorotateToPortrait = true;
    OrientationMonitor::AddOnOrientationChanged(listener);
    EXPECT_TRUE(OrientationMonitor::IsLandscape());
    screen.SetOrientation(engine::ScreenOrientation::Portrait);
    w.Step(3);
    // Three frames pass after one turn, so the count shows that a turn is told once and not in
    // each frame.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(OrientationMonitor::IsLandscape());

    OrientationMonitor::RemoveOnOrientationChanged(listener);
    // Removing the last listener disables the monitor but keeps its instance.
    EXPECT_FALSE(OrientationMonitor::Instance()->enabled());
    screen.SetOrientation(engine::ScreenOrientation::LandscapeRight);
    w.Step();
    EXPECT_FALSE(OrientationMonitor::IsLandscape()) << "the record stops following the screen";
    // This check looks at the screen itself, so it sees the turn back to landscape that the
    // disabled monitor's record missed.
    EXPECT_TRUE(OrientationMonitor::CheckLandscapeOrientation());
}

TEST(LayoutHelpers, CenterPivotKeepsTheRectangleWhereItWas) {
    UiWorld w;
    ui::Canvas* canvas = ui::CreateCanvas(w.engine(), "Canvas");
    engine::GameObject* go = ui::CreateUiObject(w.engine(), "Button", &canvas->transform());
    auto* rt = go->GetComponent<ui::RectTransform>();
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({200, 100});
    rt->SetAnchoredPosition({10, 10});
    go->transform().SetLocalScale({2, 1, 1});
    Kelmo::UI::RectTransformUtils::CenterPivot(*rt);
    EXPECT_EQ(rt->pivot(), math::Vec2(0.5f, 0.5f));
    // The pivot moves by half the size times the scale, and the position must follow it: 10 + 0.5
    // * 200 * 2 = 210 and 10 + 0.5 * 100 * 1 = 60. Leaving out the scale would give x = 110 and
    // shift the button.
    EXPECT_EQ(rt->anchoredPosition(), math::Vec2(210, 60));
    // The vectors are multiplied component by component: 2 * 4 = 8 and 3 * 5 = 15.
    EXPECT_EQ(Kelmo::UI::RectTransformUtils::MultiplyV2({{2, 3}, {4, 5}}), math::Vec2(8, 15));
}

TEST(LayoutHelpers, EndlessRotationTurnsAFixedStepEveryFrame) {
    UiWorld w;
    engine::GameObject* go = w.engine().CreateGameObject("Spinner");
    go->AddComponent<Kelmo::UI::EndlessRotation>();
    // 90 frames give 90 degrees, one degree per frame, although 9 seconds pass. The tolerance
    // allows for rounding that builds up over the steps.
    w.k.world.Step(90, 0.1f);  // the step does not depend on the frame's duration
    const math::Vec3 euler = go->transform().localEulerAngles();
    EXPECT_NEAR(euler.z, 90, 0.01f);
    EXPECT_NEAR(euler.x, 0, 0.01f);
}

}  // namespace
