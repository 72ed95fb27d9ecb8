#include "engine/ui/button.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_image.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

// A 200 x 200 scroll view in the middle of the screen (viewport 180 wide beside the scrollbar)
// holding ten 50-high buttons in a column: 500 units of content, 200 visible.
struct ScrollViewTest : UiFixture {
    ui::Canvas* canvas = MakeCanvas();
    ui::ScrollRect* scroll = nullptr;
    std::vector<ui::Button*> items;
    std::vector<int> clicks = std::vector<int>(10, 0);

    ScrollViewTest() {
        scroll = ui::CreateScrollView(canvas->transform(), {200, 200}, 0);
        scroll->movementType = ui::ScrollRect::MovementType::Clamped;
        scroll->inertia = false;
        ui::RectTransform& content = *scroll->content;
        auto* column = content.gameObject().AddComponent<ui::VerticalLayoutGroup>();
        column->childControlWidth = true;
        column->childForceExpandHeight = false;
        content.gameObject().AddComponent<ui::ContentSizeFitter>()->verticalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
        for (int i = 0; i < 10; ++i) {
            ui::Button* b = ui::CreateButton(content.transform(), "Item " + std::to_string(i), {100, 50});
            b->onClick.AddListener([this, i] { ++clicks[static_cast<std::size_t>(i)]; });
            items.push_back(b);
        }
        world.Step(2);
    }

    // Items whose background is in the draw list, and the clip rectangle used for them.
    std::vector<int> DrawnItems(engine::DrawCommand2D* clip_out = nullptr) {
        std::vector<const engine::DrawList2D*> lists;
        system->CollectDrawLists(lists);
        const engine::DrawList2D& list = *lists.at(0);
        std::vector<int> out;
        for (int i = 0; i < 10; ++i) {
            const Vec2 c = Center(items[static_cast<std::size_t>(i)]);
            for (const engine::DrawCommand2D& cmd : list.commands) {
                // The item's 180 x 50 background: both its lower-left and upper-right corners.
                bool lower_left = false, upper_right = false;
                for (std::uint32_t k = cmd.first_index; k < cmd.first_index + cmd.index_count; ++k) {
                    const engine::Vertex2D& v = list.vertices[list.indices[k]];
                    lower_left = lower_left || (std::abs(v.x - (c.x - 90)) < 0.5f && std::abs(v.y - (c.y - 25)) < 0.5f);
                    upper_right = upper_right || (std::abs(v.x - (c.x + 90)) < 0.5f && std::abs(v.y - (c.y + 25)) < 0.5f);
                }
                if (lower_left && upper_right) {
                    out.push_back(i);
                    if (clip_out) *clip_out = cmd;
                    break;
                }
            }
        }
        return out;
    }
};

TEST_F(ScrollViewTest, TheViewportClipsTheContentAndHidesItemsOutsideIt) {
    EXPECT_NEAR(scroll->content->rect().height, 500, 0.01f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);  // at the top
    engine::DrawCommand2D clip;
    // Items 0..3 fill the 200-high viewport; the rest lie below it and are dropped.
    EXPECT_EQ(DrawnItems(&clip), (std::vector<int>{0, 1, 2, 3}));
    // Clipped to the viewport: x 300..480, y 200..400 on the 800 x 600 screen.
    EXPECT_NEAR(clip.clip_x, 300, 0.01f);
    EXPECT_NEAR(clip.clip_y, 200, 0.01f);
    EXPECT_NEAR(clip.clip_w, 180, 0.01f);
    EXPECT_NEAR(clip.clip_h, 200, 0.01f);

    // The hidden part of an item takes no clicks: item 4 lies under the view's lower edge.
    Tap(Center(items[4]));
    EXPECT_EQ(clicks[4], 0);
    Tap(Center(items[1]));
    EXPECT_EQ(clicks[1], 1);

    // Scrolling to the bottom shows the last items.
    scroll->SetVerticalNormalizedPosition(0);
    world.Step();
    EXPECT_EQ(DrawnItems(), (std::vector<int>{6, 7, 8, 9}));
    EXPECT_TRUE(scroll->verticalScrollbar->gameObject().activeSelf());
    EXPECT_NEAR(scroll->verticalScrollbar->size(), 200.0f / 500.0f, 1e-3f);
}

TEST_F(ScrollViewTest, DraggingScrollsTheContentAndTakesThePressFromTheButton) {
    const Vec2 start = Center(items[2]);
    Down(0, start);
    world.Step();
    for (int k = 1; k <= 4; ++k) {  // up by 100 in four moves
        Move(0, start + Vec2(0, 25.0f * k));
        world.Step();
    }
    Up(0, start + Vec2(0, 100));
    world.Step();
    EXPECT_EQ(clicks[2], 0);  // a drag is no click
    EXPECT_NEAR(scroll->content->anchoredPosition().y, 100, 0.01f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 100.0f / 300.0f, 1e-3f);
    EXPECT_EQ(DrawnItems(), (std::vector<int>{2, 3, 4, 5}));

    // Clamped: a drag far past the end stops at the end.
    Down(0, start);
    world.Step();
    Move(0, start + Vec2(0, 2000));
    world.Step();
    Up(0, start + Vec2(0, 2000));
    world.Step();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-3f);
}

TEST_F(ScrollViewTest, TheMouseWheelScrollsTheViewUnderThePointer) {
    scroll->scrollSensitivity = 30;
    world.feed().MouseMove({400, 300});
    world.feed().Scroll({0, -2});  // two notches towards the user: further down the list
    world.Step(2);
    EXPECT_NEAR(scroll->content->anchoredPosition().y, 60, 0.01f);
    world.feed().Scroll({0, 5});  // up past the top: clamped
    world.Step(2);
    EXPECT_NEAR(scroll->content->anchoredPosition().y, 0, 0.01f);
    world.feed().MouseMove({100, 100});  // away from the view: nothing scrolls
    world.feed().Scroll({0, -2});
    world.Step(2);
    EXPECT_NEAR(scroll->content->anchoredPosition().y, 0, 0.01f);
}

TEST_F(ScrollViewTest, TheScrollbarHidesItselfWhenEverythingFits) {
    for (std::size_t i = 3; i < items.size(); ++i) items[i]->gameObject().SetActive(false);
    world.Step(2);
    EXPECT_NEAR(scroll->content->rect().height, 150, 0.01f);
    EXPECT_FALSE(scroll->verticalScrollbar->gameObject().activeSelf());
    items[3]->gameObject().SetActive(true);
    items[4]->gameObject().SetActive(true);
    world.Step(2);
    EXPECT_TRUE(scroll->verticalScrollbar->gameObject().activeSelf());
}

}  // namespace
}  // namespace ui_test
