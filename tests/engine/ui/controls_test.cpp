#include "engine/ui/button.h"
#include "engine/ui/debug_overlay.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/imgui_debug_overlay.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_image.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

struct ControlsTest : UiFixture {
    ui::Canvas* canvas = MakeCanvas();
};

TEST_F(ControlsTest, ToggleGroupKeepsOneOnAndSilentChangesTellNobody) {
    auto* group = ui::CreateUiObject(e, "Group", &canvas->transform())->AddComponent<ui::ToggleGroup>();
    std::vector<ui::Toggle*> toggles;
    std::vector<std::string> heard;
    for (int i = 0; i < 3; ++i) {
        std::string label = "T";
        label += std::to_string(i);
        ui::Toggle* t = ui::CreateToggle(canvas->transform(), label, false, {160, 20});
        t->GetComponent<ui::RectTransform>()->SetAnchoredPosition({0, 100.0f - 50 * i});
        t->SetGroup(group);
        t->onValueChanged.AddListener([&heard, i](bool on) { heard.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(t);
    }
    world.Step();
    // Without switching off allowed, the group turns its first toggle on when it starts.
    EXPECT_TRUE(toggles[0]->isOn());
    heard.clear();

    Tap(Center(toggles[2]));
    EXPECT_EQ(heard, (std::vector<std::string>{"0-", "2+"}));
    EXPECT_FALSE(toggles[0]->isOn());
    // Clicking the one that is on keeps it on.
    Tap(Center(toggles[2]));
    EXPECT_TRUE(toggles[2]->isOn());

    heard.clear();
    toggles[1]->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(group->ActiveToggles(), (std::vector<ui::Toggle*>{toggles[1]}));
    // The check mark follows the state.
    world.Step(10);
    EXPECT_NEAR(toggles[1]->graphic->tintColor().a, 1, 1e-4f);
    EXPECT_NEAR(toggles[2]->graphic->tintColor().a, 0, 1e-4f);

    group->allowSwitchOff = true;
    Tap(Center(toggles[1]));
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ControlsTest, ASliderOfWholeNumbersFollowsPressAndDrag) {
    ui::Slider* slider = ui::CreateSlider(canvas->transform(), {220, 20});
    slider->SetMinValue(0);
    slider->SetMaxValue(10);
    slider->SetWholeNumbers(true);
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    world.Step();
    // The handle slides over 200 units (10 in from each end): x 300..500 on the screen.
    Down(0, {300 + 200 * 0.33f, 300});
    world.Step();
    EXPECT_EQ(slider->value(), 3);
    Move(0, {300 + 200 * 0.78f, 300});
    world.Step();
    EXPECT_EQ(slider->value(), 8);
    Move(0, {700, 300});  // past the end
    world.Step();
    Up(0, {700, 300});
    world.Step();
    EXPECT_EQ(heard, (std::vector<float>{3, 8, 10}));
    EXPECT_NEAR(slider->handleRect->anchorMin().x, 1, 1e-5f);
    EXPECT_NEAR(slider->fillRect->anchorMax().x, 1, 1e-5f);

    slider->SetValueWithoutNotify(4.6f);
    EXPECT_EQ(slider->value(), 5);
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(ControlsTest, ADropDownOpensAListAndThePickedOptionBecomesItsValue) {
    ui::Dropdown* dropdown = ui::CreateDropdown(canvas->transform(), {"Creative", "Private", "PvP"}, {160, 30});
    std::vector<int> heard;
    dropdown->onValueChanged.AddListener([&](int v) { heard.push_back(v); });
    world.Step();
    EXPECT_EQ(dropdown->captionText->text(), "Creative");

    Tap(Center(dropdown));
    ASSERT_TRUE(dropdown->IsExpanded());
    engine::GameObject* list = dropdown->listObject();
    ASSERT_EQ(list->transform().childCount(), 3);
    // The list opens under the drop-down, one row per option.
    const Vec2 third = Center(*list->transform().GetChild(2)->gameObject().GetComponent<ui::RectTransform>());
    EXPECT_NEAR(third.y, 285 - 30 * 2.5f, 0.01f);
    Tap(third);
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(dropdown->captionText->text(), "PvP");
    EXPECT_EQ(heard, (std::vector<int>{2}));

    // A click beside the open list closes it without a choice.
    Tap(Center(dropdown));
    ASSERT_TRUE(dropdown->IsExpanded());
    Tap({20, 580});
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->value(), 2);
    dropdown->SetValueWithoutNotify(7);  // clamped to the last option
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(ControlsTest, TheDiagnosticsOverlayTakesClicksOnItsControlsAndDrawsOnTop) {
    EXPECT_FALSE(system->debugOverlay().Active());  // the null overlay until the app sets one
    system->SetDebugOverlay(std::make_unique<ui::ImGuiDebugOverlay>(e, 16));
    ui::DebugOverlay& overlay = system->debugOverlay();
    int ui_clicks = 0;
    ui::Button* under = ui::CreateButton(canvas->transform(), "Under", {800, 600});
    under->onClick.AddListener([&] { ++ui_clicks; });

    // The overlay's button sits at the top-left (overlay coordinates are y down).
    int overlay_clicks = 0;
    auto frame = [&](auto&& feed) {
        feed();
        world.Step();  // the event system runs in Update, the overlay is drawn after it
    };
    auto draw = [&] {
        if (overlay.Button({10, 10, 120, 40}, "Hide")) ++overlay_clicks;
        overlay.Label({10, 60, 300, 20}, "<b>Scale x1</b> <color=red>FPS 9</color>");
    };
    struct Drawer final : engine::Component {
        std::function<void()> fn;
        void AfterFrame() override { fn(); }
    };
    e.CreateGameObject("Overlay")->AddComponent<Drawer>()->fn = draw;
    world.Step();
    frame([&] { world.feed().PointerDown(0, {70, 600 - 30}); });
    frame([&] { world.feed().PointerUp(0, {70, 600 - 30}); });
    world.Step();
    EXPECT_EQ(overlay_clicks, 1);
    EXPECT_EQ(ui_clicks, 0);  // the press belonged to the overlay

    std::vector<const engine::DrawList2D*> lists;
    system->CollectDrawLists(lists);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists.back()->sort_order, INT_MAX);
    EXPECT_FALSE(lists.back()->commands.empty());

    Tap({400, 300});  // away from the overlay's controls the UI gets the press
    EXPECT_EQ(ui_clicks, 1);
}

}  // namespace
}  // namespace ui_test
