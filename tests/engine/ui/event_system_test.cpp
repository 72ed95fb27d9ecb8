/*
 * Drives a simulated screen with fingers and a mouse and checks which widget hears about a press,
 * release, click or drag. A test feeds raw input, runs a frame with world.Step() and then reads a
 * click counter or a probe's log; after Tap the result can be read at once. Widgets are placed
 * relative to the middle of the screen, (400, 300), so a 100 x 40 button at (0, 0) covers x
 * 350..450 and y 280..320. Comparing whole logs proves the order of events and also that nothing
 * else arrived.
 */
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/ui_image.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

// Records every pointer event it gets, with the pointer id and the drag delta.
struct Probe final : engine::Component,
                     ui::IPointerDownHandler,
                     ui::IPointerUpHandler,
                     ui::IPointerClickHandler,
                     ui::IBeginDragHandler,
                     ui::IDragHandler,
                     ui::IEndDragHandler {
    // Events in order of arrival, with the pointer id appended to presses, releases and clicks, so
    // that a string such as "up1" tells which finger caused it.
    std::vector<std::string> log;
    Vec2 dragged{};
    void OnPointerDown(ui::PointerEventData& d) override { log.push_back("down" + std::to_string(d.pointerId)); }
    void OnPointerUp(ui::PointerEventData& d) override { log.push_back("up" + std::to_string(d.pointerId)); }
    void OnPointerClick(ui::PointerEventData& d) override { log.push_back("click" + std::to_string(d.pointerId)); }
    void OnBeginDrag(ui::PointerEventData&) override { log.push_back("begin"); }
    // Moves are summed rather than logged: the number of drag events depends on how many steps a
    // test takes, the total distance does not.
    void OnDrag(ui::PointerEventData& d) override { dragged += d.delta; }
    void OnEndDrag(ui::PointerEventData&) override { log.push_back("end"); }
};

struct EventSystemTest : UiFixture {
    ui::Canvas* canvas = MakeCanvas();

    ui::Button* AddButton(const char* name, Vec2 pos, int* clicks) {
        ui::Button* b = ui::CreateButton(canvas->transform(), name, {100, 40}, name);
        b->GetComponent<ui::RectTransform>()->SetAnchoredPosition(pos);
        // The listener keeps the bare pointer, so the counter has to outlive every click the
        // button can still get.
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    Probe* AddProbe(const char* name, Vec2 pos, Vec2 size = {100, 100}) {
        ui::Image* img = ui::CreateImage(canvas->transform(), math::Color::White(), size, name);
        img->GetComponent<ui::RectTransform>()->SetAnchoredPosition(pos);
        return img->gameObject().AddComponent<Probe>();
    }
};

TEST_F(EventSystemTest, AButtonIsClickedOnlyByAPressAndReleaseOnItWhileInteractable) {
    struct Case {
        const char* what;
        Vec2 press, release;
        bool interactable, group_interactable;
        int clicks;
    };
    const Vec2 on{400, 300}, off{40, 40}, also_on{420, 310};
    const Case cases[] = {
        {"tap on it", on, on, true, true, 1},
        {"moved a little but stayed on it", on, also_on, true, true, 1},
        {"tap elsewhere", off, off, true, true, 0},
        {"pressed on it, released elsewhere", on, off, true, true, 0},
        {"pressed elsewhere, released on it", off, on, true, true, 0},
        {"not interactable", on, on, false, true, 0},
        {"group not interactable", on, on, true, false, 0},
    };
    for (const Case& c : cases) {
        int clicks = 0;
        ui::Button* b = AddButton("Button", {0, 0}, &clicks);
        b->SetInteractable(c.interactable);
        // Either switch alone is enough to refuse the click: the button's own flag or that of the
        // group on the same object.
        b->gameObject().AddComponent<ui::CanvasGroup>()->interactable = c.group_interactable;
        world.Step();
        Down(0, c.press);
        world.Step();
        Up(0, c.release);
        world.Step();
        EXPECT_EQ(clicks, c.clicks) << c.what;
        // Asked only after the pointer's clicks were compared, so a count raised by Click() cannot
        // blur that result.
        EXPECT_EQ(b->Click(), c.interactable && c.group_interactable) << c.what << " (click from code)";
        // The next case puts its button on the same spot with a new counter, so this one has to be
        // gone by then.
        e.Destroy(&b->gameObject());
        world.Step();
    }
}

TEST_F(EventSystemTest, TheTopmostRaycastTargetTakesThePressAndBlocksWhatIsBehindIt) {
    int back_clicks = 0, front_clicks = 0;
    AddButton("Back", {0, 0}, &back_clicks);
    ui::Button* front = AddButton("Front", {30, 0}, &front_clicks);  // later sibling: drawn over Back
    // Back covers x 350..450 and Front 380..480, so x 420 lies on both and x 360 on Back alone.
    const Vec2 overlap{420, 300}, back_only{360, 300};

    Tap(overlap);
    Tap(back_only);
    EXPECT_EQ(front_clicks, 1);
    EXPECT_EQ(back_clicks, 1);

    // A plain image without handlers still blocks the buttons under it...
    ui::Image* cover = ui::CreateImage(canvas->transform(), math::Color::Clear(), {800, 600}, "Cover");
    Tap(overlap);
    EXPECT_EQ(front_clicks, 1);
    // ...unless it is no raycast target, or a canvas group lets pointers through.
    cover->SetRaycastTarget(false);
    Tap(overlap);
    EXPECT_EQ(front_clicks, 2);
    // Made a target again so that only the group's flag can explain the next click getting
    // through.
    cover->SetRaycastTarget(true);
    cover->gameObject().AddComponent<ui::CanvasGroup>()->blocksRaycasts = false;
    Tap(overlap);
    EXPECT_EQ(front_clicks, 3);

    // A canvas of higher sorting order is in front of this one, whatever the creation order.
    ui::Canvas* popup = MakeCanvas("Popup", 5);
    ui::Image* blocker = ui::CreateImage(popup->transform(), math::Color::Clear(), {800, 600}, "Blocker");
    Tap(overlap);
    EXPECT_EQ(front_clicks, 3);
    // Sorted below the first canvas, the popup's blocker lies behind the buttons and Front gets
    // its fourth click.
    popup->SetSortingOrder(-5);
    Tap(overlap);
    EXPECT_EQ(front_clicks, 4);
    (void)blocker;
    (void)front;
}

TEST_F(EventSystemTest, TwoPointersPressTwoWidgetsAtTheSameTime) {
    Probe* left = AddProbe("Left", {-200, 0});
    Probe* right = AddProbe("Right", {200, 0});
    world.Step();
    // Both presses arrive in the same frame, so the system has to remember a pressed widget per
    // pointer id instead of a single one.
    Down(0, Center(left));
    Down(1, Center(right));
    world.Step();
    EXPECT_EQ(left->log, (std::vector<std::string>{"down0"}));
    EXPECT_EQ(right->log, (std::vector<std::string>{"down1"}));

    // Lifting one finger clicks its widget only; the other stays pressed until it lifts.
    Up(1, Center(right));
    world.Step();
    EXPECT_EQ(right->log, (std::vector<std::string>{"down1", "up1", "click1"}));
    EXPECT_EQ(left->log, (std::vector<std::string>{"down0"}));
    Up(0, Center(left));
    world.Step();
    EXPECT_EQ(left->log, (std::vector<std::string>{"down0", "up0", "click0"}));
}

TEST_F(EventSystemTest, ADragKeepsGoingToThePressedWidgetWhereverThePointerGoes) {
    Probe* pad = AddProbe("Pad", {-200, 0});
    Probe* other = AddProbe("Other", {200, 0});
    world.Step();
    const Vec2 start = Center(pad);
    Down(3, start);
    world.Step();
    // Across the screen and over the other widget, in steps.
    const Vec2 path[] = {start + Vec2(20, 0), start + Vec2(150, 30), Center(other), Center(other) + Vec2(50, -250)};
    for (const Vec2& p : path) {
        Move(3, p);
        world.Step();
    }
    // From (200, 300) to (650, 50) the deltas add up to (450, -250), so no movement is lost, not
    // even that of the step in which the drag begins.
    EXPECT_EQ(pad->dragged, path[3] - start);
    Up(3, path[3]);
    world.Step();
    EXPECT_EQ(pad->log, (std::vector<std::string>{"down3", "begin", "up3", "end"}));  // no click after a drag
    EXPECT_TRUE(other->log.empty());
    EXPECT_EQ(other->dragged, Vec2(0, 0));
}

TEST_F(EventSystemTest, TheMouseHoversPressesAndClicksLikeAPointerButGivesWayToTouches) {
    int clicks = 0;
    ui::Button* b = AddButton("Button", {0, 0}, &clicks);
    auto& feed = world.feed();
    feed.MouseMove({400, 300});
    world.Step();
    EXPECT_TRUE(b->IsHighlighted());
    EXPECT_TRUE(ui::EventSystem::Current(e)->IsPointerOverGameObject(ui::kMousePointerId));
    feed.MouseButtonDown(0);
    world.Step();
    EXPECT_TRUE(b->IsPressed());
    feed.MouseButtonUp(0);
    world.Step();
    EXPECT_EQ(clicks, 1);
    feed.MouseMove({20, 20});
    world.Step();
    EXPECT_FALSE(b->IsHighlighted());

    // Touch screens report a mouse as well: while a finger is down the mouse is not read, so one
    // tap does not click twice.
    feed.MouseMove({400, 300});
    // Finger and mouse button go down in the same frame at the same place, which would make the
    // count 3 if both were obeyed.
    Down(0, {400, 300});
    feed.MouseButtonDown(0);
    world.Step();
    Up(0, {400, 300});
    feed.MouseButtonUp(0);
    world.Step();
    world.Step();
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, PressesThatMissTheUiGoToTheSceneRaycastersObject) {
    struct Ground final : ui::ScenePointerRaycaster {
        engine::GameObject* target = nullptr;
        // The answer is the same for any point, so only the UI in front decides whether the crate
        // hears of a press.
        engine::GameObject* Raycast(Vec2) override { return target; }
    };
    engine::GameObject* crate = e.CreateGameObject("Crate");
    Probe* probe = crate->AddComponent<Probe>();
    auto ground = std::make_unique<Ground>();
    // Set before the move, since the system owns the raycaster afterwards and ground is empty.
    ground->target = crate;
    system->SetSceneRaycaster(std::move(ground));
    int clicks = 0;
    AddButton("Button", {0, 0}, &clicks);

    Tap({400, 300});  // on the button: the UI blocks the scene
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(probe->log.empty());
    Tap({50, 50}, 2);
    EXPECT_EQ(probe->log, (std::vector<std::string>{"down2", "up2", "click2"}));
}

TEST_F(EventSystemTest, ADisabledEventSystemSendsNothingAndThereIsOnlyOneCurrent) {
    ui::EventSystem* es = ui::EventSystem::Current(e);
    ASSERT_NE(es, nullptr);
    EXPECT_EQ(ui::EventSystem::CreateIfMissing(e), es);
    int clicks = 0;
    ui::Button* b = AddButton("Button", {0, 0}, &clicks);
    es->SetEnabled(false);
    EXPECT_FALSE(ui::EventSystem::Exists(e));
    // The tap is lost rather than saved up: after enabling again the count goes to 1, not 2.
    Tap({400, 300});
    EXPECT_EQ(clicks, 0);
    es->SetEnabled(true);
    Tap({400, 300});
    EXPECT_EQ(clicks, 1);
    // The pressed button became the selected object.
    EXPECT_EQ(es->currentSelectedGameObject(), &b->gameObject());
    Tap({20, 20});
    EXPECT_EQ(es->currentSelectedGameObject(), nullptr);
}

}  // namespace
}  // namespace ui_test
