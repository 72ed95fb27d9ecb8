/*
 * Checks that UI rectangles land where their anchors, pivot, size and scale put them, by comparing
 * screen rectangles in pixels with ones worked out by hand. The layout tests build objects on a
 * canvas, step the world, then read the world corners back as an axis-aligned rectangle. Some
 * reads come before the next step, so they also need a change to show at once. The scaler test
 * uses no canvas and asks a bare scaler for its result.
 */
#include <cmath>
#include <functional>

#include "engine/ui/ui_image.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

struct ScreenRect {
    float x0, y0, x1, y1;
};

// Corners 0 and 2 are opposite, so they span the whole rectangle. Taking minimum and maximum keeps
// x0 and y0 the smaller values even when a negative scale swaps the sides. The result only
// describes rectangles that are not rotated.
ScreenRect OnScreen(const ui::RectTransform& rt) {
    math::Vec3 c[4];
    rt.GetWorldCorners(c);
    return {std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::max(c[0].x, c[2].x), std::max(c[0].y, c[2].y)};
}

void ExpectRect(const ScreenRect& got, const ui::Rect& want, const std::string& what) {
    constexpr float kTol = 0.01f;
    EXPECT_NEAR(got.x0, want.xMin(), kTol) << what;
    EXPECT_NEAR(got.y0, want.yMin(), kTol) << what;
    EXPECT_NEAR(got.x1, want.xMax(), kTol) << what;
    EXPECT_NEAR(got.y1, want.yMax(), kTol) << what;
}

using RectTransformTest = UiFixture;

TEST_F(RectTransformTest, AnchorsAndPivotPlaceRectanglesInsideAScaledCanvasAtTwoScreenSizes) {
    ui::Canvas* canvas = ui::CreateCanvas(e, "Canvas", {800, 600}, 0.5f);
    engine::Transform& root = canvas->transform();
    auto make = [&](engine::Transform& parent, const char* name, Vec2 amin, Vec2 amax, Vec2 pivot, Vec2 pos, Vec2 size) {
        ui::RectTransform* rt = ui::CreateUiObject(e, name, &parent)->GetComponent<ui::RectTransform>();
        rt->SetAnchors(amin, amax);
        rt->SetPivot(pivot);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return rt;
    };
    // Anchor and pivot are both the upper-right corner, so the right edge lies 10 units inside the
    // canvas and the left edge 100 further in, at cw - 110. The same sum in y gives ch - 60.
    ui::RectTransform* top_right = make(root, "TopRight", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50});
    // The anchors span the canvas width, so the size x is added to that width: on 800 units the
    // bar is 800 - 40 = 760 wide. The centred pivot leaves 20 on either side.
    ui::RectTransform* bottom_bar = make(root, "BottomBar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {-40, 60});
    ui::RectTransform* centre = make(root, "Centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {30, 40});
    ui::RectTransform* inset = make(top_right->transform(), "Inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Offsets are measured from the anchors, here the parent's corners, and override the zero size
    // given to make: 100 x 50 less 5 on each side is 90 x 40, starting at cw - 110 + 5 = cw - 105.
    inset->SetOffsetMin({5, 5});
    inset->SetOffsetMax({-5, -5});

    // Expected rectangles in canvas units from the canvas's lower-left corner, for a canvas of
    // cw x ch units.
    struct Case {
        const ui::RectTransform* rt;
        std::function<ui::Rect(float cw, float ch)> expected;
    };
    const Case cases[] = {
        {top_right, [](float cw, float ch) { return ui::Rect{cw - 110, ch - 60, 100, 50}; }},
        {bottom_bar, [](float cw, float) { return ui::Rect{20, 20, cw - 40, 60}; }},
        {centre, [](float cw, float ch) { return ui::Rect{cw / 2, ch / 2, 30, 40}; }},
        {inset, [](float cw, float ch) { return ui::Rect{cw - 105, ch - 55, 90, 40}; }},
    };
    struct Screen {
        int w, h;
        float scale;  // matching width and height half and half: the geometric mean of the ratios
    };
    // The first screen has the reference shape and gives 800 x 600 units. The second has ratios
    // 1280 / 800 = 1.6 and 720 / 600 = 1.2, so a scale of about 1.386 and a canvas of about 924 x
    // 520 units: the anchors must follow a size other than the reference.
    for (const Screen s : {Screen{1600, 1200, 2.0f}, Screen{1280, 720, std::sqrt(1.6f * 1.2f)}}) {
        e.screen().SetSize(s.w, s.h);
        world.Step();
        EXPECT_NEAR(canvas->EffectiveScale(), s.scale, 1e-4f);
        const float cw = s.w / s.scale, ch = s.h / s.scale;
        for (const Case& c : cases) {
            const ui::Rect want = c.expected(cw, ch);
            const std::string what = c.rt->name() + " at " + std::to_string(s.w) + "x" + std::to_string(s.h);
            ExpectRect(OnScreen(*c.rt), {want.x * s.scale, want.y * s.scale, want.width * s.scale, want.height * s.scale}, what);
            // rect() is in canvas units, so it is compared without the scale that the screen
            // corners carry.
            EXPECT_NEAR(c.rt->rect().width, want.width, 0.01f) << what;
            EXPECT_NEAR(c.rt->rect().height, want.height, 0.01f) << what;
        }
    }
}

TEST_F(RectTransformTest, ScalerModesPickTheScaleForTheScreen) {
    struct Case {
        ui::CanvasScaler::ScaleMode mode;
        ui::CanvasScaler::ScreenMatchMode match_mode;
        float match;
        float expected;
    };
    using M = ui::CanvasScaler::ScreenMatchMode;
    const auto with_screen = ui::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // Reference 800 x 600 on a 1600 x 600 screen: the width says 2, the height says 1.
    const Case cases[] = {
        {with_screen, M::MatchWidthOrHeight, 0, 2},
        {with_screen, M::MatchWidthOrHeight, 1, 1},
        {with_screen, M::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f)},
        {with_screen, M::Expand, 0, 1},
        {with_screen, M::Shrink, 0, 2},
        {ui::CanvasScaler::ScaleMode::ConstantPixelSize, M::Expand, 0, 1.5f},
    };
    for (const Case& c : cases) {
        ui::CanvasScaler scaler;
        scaler.uiScaleMode = c.mode;
        scaler.screenMatchMode = c.match_mode;
        scaler.matchWidthOrHeight = c.match;
        // Set in every case, but only ConstantPixelSize expects 1.5, so the screen-size modes must
        // ignore it. The even match expects sqrt(2 x 1), about 1.414, which tells the geometric
        // mean from the arithmetic one.
        scaler.scaleFactor = 1.5f;
        EXPECT_NEAR(scaler.ComputeScale(1600, 600), c.expected, 1e-5f);
    }
}

TEST_F(RectTransformTest, ReparentingKeepsTheAnchoredPositionOrTheWorldPositionAsAsked) {
    ui::Canvas* canvas = MakeCanvas();
    auto panel = [&](const char* name, float x) {
        ui::RectTransform* rt = ui::CreateUiObject(e, name, &canvas->transform())->GetComponent<ui::RectTransform>();
        rt->SetSizeDelta({200, 200});
        rt->SetAnchoredPosition({x, 0});
        return rt;
    };
    ui::RectTransform* left = panel("Left", -200);
    ui::RectTransform* right = panel("Right", 200);
    ui::RectTransform* child = ui::CreateUiObject(e, "Child", &left->transform())->GetComponent<ui::RectTransform>();
    // With anchors and pivot at the lower-left, the anchored position is simply the offset between
    // the two lower-left corners.
    child->SetAnchors({0, 0}, {0, 0});
    child->SetPivot({0, 0});
    child->SetSizeDelta({20, 20});
    child->SetAnchoredPosition({10, 10});
    world.Step();
    EXPECT_NEAR(OnScreen(*child).x0, OnScreen(*left).x0 + 10, 0.01f);

    // Without keeping the world position the child keeps its place relative to its anchors.
    ASSERT_TRUE(child->SetParent(&right->transform(), false));
    world.Step();
    EXPECT_EQ(child->anchoredPosition(), Vec2(10, 10));
    EXPECT_NEAR(OnScreen(*child).x0, OnScreen(*right).x0 + 10, 0.01f);

    // Through the plain Transform, keeping the world position: the anchored position follows.
    const ScreenRect before = OnScreen(*child);
    ASSERT_TRUE(child->transform().SetParent(&left->transform(), true));
    world.Step();
    EXPECT_NEAR(OnScreen(*child).x0, before.x0, 0.01f);
    // The panels are equally wide and stand 400 apart (-200 and 200), so a child that stays put on
    // the screen is 400 further from its new parent's corner.
    EXPECT_NEAR(child->anchoredPosition().x, 10 + 400, 0.01f);
}

TEST_F(RectTransformTest, MovesOfTheTransformByOtherCodeAreReadBackAndSurviveLayout) {
    ui::Canvas* canvas = MakeCanvas();
    ui::RectTransform* rt = ui::CreateUiObject(e, "Marker", &canvas->transform())->GetComponent<ui::RectTransform>();
    rt->SetAnchors({1, 0}, {1, 0});
    rt->SetSizeDelta({10, 10});
    world.Step();
    rt->transform().SetPosition({100, 50, 0});  // screen pixels: world space of a screen canvas
    // The anchor is the canvas's lower-right corner at x 800, hence 100 - 800 = -700. No step
    // comes between, so the getter itself must see the move.
    EXPECT_EQ(rt->anchoredPosition(), Vec2(100 - 800, 50));
    // Several layouts run here; one that still used the old anchored position would pull the
    // marker back.
    world.Step(3);
    EXPECT_NEAR(rt->transform().position().x, 100, 0.01f);
    EXPECT_NEAR(rt->transform().position().y, 50, 0.01f);
}

TEST_F(RectTransformTest, PivotChangesMoveTheRectangleUnlessCompensatedAndScaleActsAboutThePivot) {
    ui::Canvas* canvas = MakeCanvas();
    ui::RectTransform* rt = ui::CreateUiObject(e, "Box", &canvas->transform())->GetComponent<ui::RectTransform>();
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({200, 100});
    rt->transform().SetLocalScale({2, 1, 1});
    world.Step();
    const ScreenRect before = OnScreen(*rt);
    EXPECT_NEAR(before.x1 - before.x0, 400, 0.01f);  // scaled about the pivot at the lower-left

    // Centring the pivot keeps the anchored position, so the box would move; adding
    // (0.5 - pivot) x size x scale to the anchored position puts it back.
    rt->SetPivot({0.5f, 0.5f});
    EXPECT_NE(OnScreen(*rt).x0, before.x0);
    // The centred pivot shifted the box by half its scaled size: 0.5 x 200 x 2 = 200 in x and 0.5
    // x 100 x 1 = 50 in y.
    rt->SetAnchoredPosition(rt->anchoredPosition() + Vec2(0.5f * 200 * 2, 0.5f * 100 * 1));
    world.Step();
    const ScreenRect after = OnScreen(*rt);
    EXPECT_NEAR(after.x0, before.x0, 0.01f);
    EXPECT_NEAR(after.y0, before.y0, 0.01f);
    EXPECT_NEAR(after.x1, before.x1, 0.01f);

    // A negative x scale mirrors the rectangle about its pivot: its local left edge is on the right.
    rt->transform().SetLocalScale({-1, 1, 1});
    world.Step();
    math::Vec3 c[4];
    rt->GetWorldCorners(c);
    EXPECT_GT(c[0].x, c[3].x);
    // The pivot is still the centre, so the left and right corners lie equally far from it and
    // their mean is the transform's position.
    EXPECT_NEAR(c[0].x + c[3].x, 2 * rt->transform().position().x, 0.01f);
}

}  // namespace
}  // namespace ui_test
