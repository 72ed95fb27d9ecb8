/*
 * Builds panels with layout groups, runs a frame and compares the children's rectangles with
 * positions worked out by hand. A test adds a group to a Panel(), fills it with Children() and
 * steps the world, since the layout is done during the frame; after a change to the group or a
 * child it steps again. FromTopLeft() turns the results into the groups' own view, where y grows
 * downwards.
 */
#include "engine/ui/layout_group.h"
#include "engine/ui/ui_image.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

struct LayoutTest : UiFixture {
    ui::Canvas* canvas = MakeCanvas();

    ui::RectTransform* Panel(Vec2 size) {
        ui::RectTransform* rt = ui::CreateUiObject(e, "Panel", &canvas->transform())->GetComponent<ui::RectTransform>();
        rt->SetSizeDelta(size);
        return rt;
    }
    std::vector<ui::RectTransform*> Children(ui::RectTransform* parent, int n, Vec2 size) {
        std::vector<ui::RectTransform*> out;
        for (int i = 0; i < n; ++i)
            out.push_back(&ui::CreateImage(parent->transform(), math::Color::White(), size, "Cell")->rectTransform());
        return out;
    }
    // A child's rectangle in its parent's space, measured from the parent's upper-left corner
    // (x right, y down), as layout groups think of it.
    static ui::Rect FromTopLeft(const ui::RectTransform& child) {
        const ui::Rect parent = child.parentRectTransform()->rect();
        // The local position is that of the child's pivot and r is relative to the same pivot, so
        // their sum is an edge in the parent's space. With central pivots in a 300 x 400 panel, a
        // 100 x 30 child at (80, 180) gives x 80 - 50 + 150 = 180 and y 200 - (180 + 15) = 5.
        // Rotation and scale are left out.
        const math::Vec3 p = child.transform().localPosition();
        const ui::Rect r = child.rect();
        return {p.x + r.xMin() - parent.xMin(), parent.yMax() - (p.y + r.yMax()), r.width, r.height};
    }
};

TEST_F(LayoutTest, AVerticalGroupStacksChildrenWithPaddingSpacingAndAlignment) {
    ui::RectTransform* panel = Panel({300, 400});
    auto* group = panel->gameObject().AddComponent<ui::VerticalLayoutGroup>();
    // In the order left, right, top, bottom.
    group->padding = {10, 20, 5, 0};
    group->spacing = 4;
    group->childForceExpandWidth = false;
    // Otherwise the spare height would be shared out and the rows would not be 34 apart.
    group->childForceExpandHeight = false;
    group->childAlignment = ui::TextAnchor::UpperRight;
    const auto cells = Children(panel, 3, {100, 30});
    world.Step();
    for (int i = 0; i < 3; ++i) {
        const ui::Rect r = FromTopLeft(*cells[static_cast<std::size_t>(i)]);
        // Height 30 plus spacing 4: the rows start at 5, 39 and 73.
        EXPECT_NEAR(r.y, 5 + 34.0f * i, 0.01f) << i;
        EXPECT_NEAR(r.x, 300 - 20 - 100, 0.01f) << i;  // right-aligned inside the right padding
        EXPECT_NEAR(r.width, 100, 0.01f);
    }
    // Controlling and expanding the width stretches the children between the paddings.
    group->childControlWidth = true;
    group->childForceExpandWidth = true;
    world.Step();
    const ui::Rect r = FromTopLeft(*cells[0]);
    EXPECT_NEAR(r.x, 10, 0.01f);
    EXPECT_NEAR(r.width, 300 - 30, 0.01f);
    // An inactive child leaves no gap.
    cells[0]->gameObject().SetActive(false);
    world.Step();
    EXPECT_NEAR(FromTopLeft(*cells[1]).y, 5, 0.01f);
}

TEST_F(LayoutTest, AHorizontalGroupSharesSpareRoomAmongFlexibleChildren) {
    ui::RectTransform* panel = Panel({400, 50});
    auto* row = panel->gameObject().AddComponent<ui::HorizontalLayoutGroup>();
    row->childControlWidth = true;
    row->childForceExpandWidth = false;
    row->spacing = 10;
    const auto cells = Children(panel, 3, {50, 50});
    auto* fixed = cells[0]->gameObject().AddComponent<ui::LayoutElement>();
    fixed->preferredWidth = 100;
    auto* flexible = cells[1]->gameObject().AddComponent<ui::LayoutElement>();
    flexible->preferredWidth = 50;
    flexible->flexibleWidth = 1;
    auto* ignored = cells[2]->gameObject().AddComponent<ui::LayoutElement>();
    ignored->ignoreLayout = true;
    world.Step();
    EXPECT_NEAR(FromTopLeft(*cells[0]).width, 100, 0.01f);
    EXPECT_NEAR(FromTopLeft(*cells[1]).x, 110, 0.01f);
    // The fixed cell's 100 and one gap of 10 leave 290: the flexible cell gets its preferred 50
    // and all of the spare 240. The ignored cell costs neither width nor a second gap.
    EXPECT_NEAR(FromTopLeft(*cells[1]).width, 400 - 110, 0.01f);
    EXPECT_NEAR(cells[2]->rect().width, 50, 0.01f);  // left alone
}

TEST_F(LayoutTest, AGridFillsCellsRowByRowAndAFitterGrowsWithIt) {
    struct Case {
        ui::GridLayoutGroup::Constraint constraint;
        int count;
        float panel_width;
        int columns;
    };
    using C = ui::GridLayoutGroup::Constraint;
    const Case cases[] = {
        {C::FixedColumnCount, 4, 1000, 4},
        {C::FixedRowCount, 2, 1000, 4},        // 7 cells in 2 rows need 4 columns
        {C::Flexible, 0, 250, 2},              // as many 100 + 10 columns as fit in 250 - 2 x 5
    };
    for (const Case& c : cases) {
        ui::RectTransform* panel = Panel({c.panel_width, 10});
        auto* grid = panel->gameObject().AddComponent<ui::GridLayoutGroup>();
        grid->cellSize = {100, 40};
        grid->spacing = {10, 6};
        grid->padding = {5, 5, 5, 5};
        grid->constraint = c.constraint;
        grid->constraintCount = c.count;
        // The panel starts 10 high, so its final height has to come from the fitter taking over
        // the grid's preferred one.
        panel->gameObject().AddComponent<ui::ContentSizeFitter>()->verticalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
        const auto cells = Children(panel, 7, {10, 10});
        world.Step(2);
        // Division rounded up: 7 cells take 2 rows in 4 columns (height 96) and 4 rows in 2
        // columns (height 188).
        const int rows = (7 + c.columns - 1) / c.columns;
        EXPECT_NEAR(panel->rect().height, 10 + rows * 40 + (rows - 1) * 6, 0.01f);
        for (int i = 0; i < 7; ++i) {
            const ui::Rect r = FromTopLeft(*cells[static_cast<std::size_t>(i)]);
            // Cell 5 in 4 columns, for example, is column 1 of row 1, at x 115 and y 51.
            EXPECT_NEAR(r.x, 5 + (i % c.columns) * 110, 0.01f) << i;
            EXPECT_NEAR(r.y, 5 + (i / c.columns) * 46, 0.01f) << i;
            EXPECT_NEAR(r.width, 100, 0.01f);
        }
        e.Destroy(&panel->gameObject());
        world.Step();
    }
}

}  // namespace
}  // namespace ui_test
