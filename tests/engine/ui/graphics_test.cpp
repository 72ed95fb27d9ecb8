/*
 * Checks what the UI hands over for drawing: the triangles, colours and order of its draw lists.
 * The tests change images, groups and canvases, then call Lists(), which runs a frame first so
 * that the lists show the change, and read the geometry straight from the result. Screen positions
 * have the middle at (400, 300), and colours are read one byte at a time with Channel().
 */
#include <cmath>

#include "engine/ui/button.h"
#include "engine/ui/ui_image.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

struct GraphicsTest : UiFixture {
    ui::Canvas* canvas = MakeCanvas();

    // The vector holds only pointers, so a reference to a list outlives the vector it came from;
    // call this again after a change, because it is the step in here that brings the lists up to
    // date.
    std::vector<const engine::DrawList2D*> Lists() {
        world.Step();
        std::vector<const engine::DrawList2D*> lists;
        system->CollectDrawLists(lists);
        return lists;
    }
    // Channel 0 is red, 1 green, 2 blue and 3 alpha, from the lowest byte up.
    static std::uint8_t Channel(const engine::Vertex2D& v, int i) { return static_cast<std::uint8_t>(v.rgba >> (8 * i)); }
};

// Twice the signed area of triangle abc; the sign tells on which side of the line from a to b the
// point c lies.
float Cross(const engine::Vertex2D& a, const engine::Vertex2D& b, const engine::Vertex2D& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

TEST_F(GraphicsTest, AFilledImageCoversOnlyThePartItsFillAmountAsks) {
    using M = ui::Image::FillMethod;
    struct Case {
        const char* what;
        M method;
        // The meaning depends on the method: 0 and 1 are left and right for Horizontal, 1 is the
        // top for Vertical, while 0 is the bottom and 2 the top for Radial360.
        int origin;
        bool clockwise;
        float amount;
        Vec2 inside, outside;  // screen points; the image spans x 300..500, y 250..350
    };
    const Case cases[] = {
        {"a quarter from the left", M::Horizontal, 0, true, 0.25f, {320, 300}, {400, 300}},
        {"half from the right", M::Horizontal, 1, true, 0.5f, {480, 300}, {320, 300}},
        {"30% from the top", M::Vertical, 1, true, 0.3f, {400, 340}, {400, 260}},
        {"a clockwise quarter turn from the top", M::Radial360, 2, true, 0.25f, {480, 340}, {320, 340}},
        {"half a turn from the bottom, anticlockwise", M::Radial360, 0, false, 0.5f, {480, 260}, {320, 300}},
        {"a whole turn", M::Radial360, 3, true, 1.0f, {301, 251}, {290, 300}},
    };
    ui::Image* image = ui::CreateImage(canvas->transform(), math::Color::White(), {200, 100});
    image->SetType(ui::Image::Type::Filled);
    for (const Case& c : cases) {
        image->SetFillMethod(c.method);
        image->SetFillOrigin(c.origin);
        image->SetFillClockwise(c.clockwise);
        image->SetFillAmount(c.amount);
        const engine::DrawList2D& list = *Lists().at(0);
        float area = 0;
        bool inside = false, outside = false;
        for (std::size_t i = 0; i + 2 < list.indices.size(); i += 3) {
            const engine::Vertex2D& a = list.vertices[list.indices[i]];
            const engine::Vertex2D& b = list.vertices[list.indices[i + 1]];
            const engine::Vertex2D& d = list.vertices[list.indices[i + 2]];
            // The absolute value makes the winding irrelevant; overlapping triangles would show up
            // as too much area.
            area += std::fabs(Cross(a, b, d)) / 2;
            auto contains = [&](Vec2 p) {
                engine::Vertex2D q;
                q.x = p.x;
                q.y = p.y;
                const float s1 = Cross(a, b, q), s2 = Cross(b, d, q), s3 = Cross(d, a, q);
                // The three signs agree when the point is inside, whichever way the triangle
                // winds; a zero, on an edge, counts as inside.
                return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
            };
            inside = inside || contains(c.inside);
            outside = outside || contains(c.outside);
        }
        // A quarter must give 5000 of the 20000 square units; the two points then tell whether it
        // is the right quarter.
        EXPECT_NEAR(area / (200 * 100), c.amount, 1e-3f) << c.what;
        EXPECT_TRUE(inside) << c.what;
        EXPECT_FALSE(outside) << c.what;
    }
}

TEST_F(GraphicsTest, SiblingOrderSortingOrderAndGroupsDecideHowListsAreDrawn) {
    auto make = [&](const char* name, math::Color c) { return ui::CreateImage(canvas->transform(), c, {50, 50}, name); };
    make("Red", math::Color::Red());
    ui::Image* green = make("Green", math::Color::Green());
    ui::Image* blue = make("Blue", math::Color::Blue());
    auto order = [&] {
        std::string out;
        const engine::DrawList2D& list = *Lists().back();
        // An image here is a quad of four vertices, so the first of each four is enough to name
        // its colour.
        for (std::size_t i = 0; i < list.vertices.size(); i += 4)
            out += Channel(list.vertices[i], 0) ? 'R' : Channel(list.vertices[i], 1) ? 'G' : 'B';
        return out;
    };
    EXPECT_EQ(order(), "RGB");  // later siblings draw later, over earlier ones
    blue->transform().SetAsFirstSibling();
    EXPECT_EQ(order(), "BRG");

    // A canvas group fades its subtree.
    green->gameObject().AddComponent<ui::CanvasGroup>()->alpha = 0.5f;
    {
        const engine::DrawList2D& list = *Lists().back();
        // In the order B, R, G the green quad starts at vertex 8, and 255 x 0.5 rounds to 128.
        // Blue, at vertex 0, is outside the group and keeps 255.
        EXPECT_EQ(Channel(list.vertices[8], 3), 128);
        EXPECT_EQ(Channel(list.vertices[0], 3), 255);
    }

    // Lists come world-space first, then screen canvases by sorting order.
    ui::Canvas* back = MakeCanvas("Back", -1);
    ui::CreateImage(back->transform(), math::Color::White(), {10, 10});
    ui::Canvas* sign = MakeCanvas("Sign");
    sign->SetRenderMode(ui::RenderMode::WorldSpace);
    sign->rectTransform().SetSizeDelta({200, 100});
    sign->transform().SetPosition({5, 2, 3});
    // The scale leaves the vertices alone: the first one stays at x -100 although the sign is only
    // 2 units wide in the world.
    sign->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    ui::CreateImage(sign->transform(), math::Color::White(), {200, 100});
    const auto lists = Lists();
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_TRUE(lists[0]->world_space);
    EXPECT_EQ(lists[0]->world_matrix.GetPosition(), math::Vec3(5, 2, 3));
    EXPECT_NEAR(lists[0]->vertices[0].x, -100, 1e-3f);  // canvas units, around the canvas's pivot
    EXPECT_EQ(lists[1]->sort_order, -1);
    EXPECT_EQ(lists[2]->sort_order, 0);
}

TEST_F(GraphicsTest, AButtonTintsItsGraphicForPressSelectionAndDisabledStates) {
    ui::Button* button = ui::CreateButton(canvas->transform(), "", {100, 40});
    auto tint = [&] { return button->targetGraphic->tintColor(); };
    world.Step();
    EXPECT_EQ(tint(), button->colors.normalColor);
    Down(0, {400, 300});
    world.Step();
    world.Advance(0.2f);  // longer than the 0.1 s fade
    EXPECT_EQ(tint(), button->colors.pressedColor);
    Up(0, {400, 300});
    world.Step();
    world.Advance(0.2f);
    EXPECT_EQ(tint(), button->colors.selectedColor);  // the pressed button stays selected
    // Disabled wins over selected, which the button still was from the press.
    button->SetInteractable(false);
    world.Advance(0.2f);
    EXPECT_EQ(tint(), button->colors.disabledColor);
    // The drawn colour is the graphic's colour times the tint.
    const engine::DrawList2D& list = *Lists().at(0);
    EXPECT_EQ(Channel(list.vertices[0], 0), 200);
    EXPECT_EQ(Channel(list.vertices[0], 3), 128);
}

}  // namespace
}  // namespace ui_test
