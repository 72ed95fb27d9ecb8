// Dialogue, pause and quit panels: opening over a backdrop, the guarded backdrop click, closing
// when covered, and the back key closing what is on top.
#include <gtest/gtest.h>

#include "engine/ui/default_controls.h"
#include "engine/ui/ui_image.h"
#include "kelmo/services/pause_manager.h"
#include "kelmo/ui/button_handlers.h"
#include "kelmo/ui/canvas_blocker.h"
#include "kelmo/ui/dialogue_panel.h"
#include "kelmo/ui/framework_text.h"
#include "kelmo/ui/ordered_views_manager.h"
#include "kelmo/ui/quit_menu.h"
#include "kelmo/ui/warning_panel.h"
#include "ui_world.h"

namespace {

namespace ui = engine::ui;
using Kelmo::PauseManager;
using Kelmo::UI::DialoguePanel;
using Kelmo::UI::OrderedViewsManager;
using Kelmo::UI::PausePanel;
using Kelmo::UI::WarningPanel;
using kelmo_ui_test::UiWorld;

// A dialogue on a scene canvas: a full-screen backdrop and a centred panel.
template <class Panel>
Panel* MakeDialogue(UiWorld& w, bool external_links = false) {
    // Returns the dialogue ready but closed. The backdrop is created before the panel, so the
    // panel is drawn over it and takes the touches inside its own area, while the rest of the
    // screen reaches the backdrop.
    ui::Canvas* canvas = ui::CreateCanvas(w.engine(), "Canvas", {1280, 720});
    engine::GameObject* go = ui::CreateUiObject(w.engine(), "Dialogue", &canvas->transform());
    go->SetActive(false);  // fields first, then Created
    ui::Image* backdrop = ui::CreateImage(go->transform(), {0, 0, 0, 0.5f}, {1280, 720}, "Blocker");
    ui::Image* panel = ui::CreateImage(go->transform(), math::Color::White(), {400, 300}, "Panel");
    Panel* dialogue = go->AddComponent<Panel>();
    dialogue->pannel = &panel->rectTransform();
    dialogue->blocker = &backdrop->gameObject();
    dialogue->contains_external_links = external_links;
    go->SetActive(true);
    w.Step();
    return dialogue;
}

// A 400 by 300 panel centred on the 1280 by 720 canvas covers x from 440 to 840 and y from 210 to
// 510, so (30, 30) is well outside it.
math::Vec2 Corner() { return {30, 30}; }  // on the backdrop, away from the panel

TEST(DialoguePanel, StartsHiddenAndIgnoresTheBackdropWhileItOpens) {
    UiWorld w;
    DialoguePanel* d = MakeDialogue<DialoguePanel>(w);
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(d->pannel->gameObject().activeSelf());
    std::vector<bool> changes;
    d->OnVisibleChanged += [&](bool v) { changes.push_back(v); };

    d->TogglePannel();
    EXPECT_TRUE(d->blocker->activeSelf());
    w.Tap(Corner());  // within 0.2 s (and a frame) of opening
    EXPECT_TRUE(d->isVisible());
    // 0.3 s outlasts both the 0.2 s guard and the opening animation. The scale has reached 1, and
    // the next backdrop tap counts.
    w.k.world.Advance(0.3f);
    EXPECT_FLOAT_EQ(d->pannel->transform().localScale().x, 1.0f);
    w.Tap(Corner());
    // The visible flag drops at once, but the panel's object stays active until the closing
    // animation is over. That is why activeSelf is checked after another 0.3 s.
    EXPECT_FALSE(d->isVisible());
    w.k.world.Advance(0.3f);
    EXPECT_FALSE(d->pannel->gameObject().activeSelf()) << "deactivated when the scale-out ended";
    // Two entries show that the tap ignored during opening raised no change event.
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST(DialoguePanel, CoveredByANewerViewItClosesAndStaysClosed) {
    struct Other : Kelmo::UI::IOrderedView {
        void OnVisibilityChanged(bool) override {}
    };
    for (bool disable_on_overlap : {true, false}) {
        UiWorld w;
        // The dialogue is made with external links, and once shown it is registered with the
        // ordered views. Without that entry the other view could not cover it.
        DialoguePanel* d = MakeDialogue<DialoguePanel>(w, true);
        d->disable_on_overlap_view = disable_on_overlap;
        d->ShowPannel(true, false);
        ASSERT_TRUE(OrderedViewsManager::IsRegistered(d));
        Other other;
        OrderedViewsManager::AddView(&other, 0);
        // Gives the closing animation time to end before the panel's object is checked.
        w.k.world.Advance(0.3f);
        EXPECT_FALSE(d->pannel->gameObject().activeSelf()) << disable_on_overlap;
        OrderedViewsManager::RemoveView(&other);
        w.Step();
        // After the other view leaves, disable_on_overlap_view true keeps the dialogue closed,
        // while false lets it come back.
        EXPECT_EQ(d->pannel->gameObject().activeSelf(), !disable_on_overlap)
            << "closing for good, or only while covered";
    }
}

TEST(PausePanel, FollowsThePauseAndTheBackKeyTogglesIt) {
    UiWorld w;
    // 30 is an arbitrary value that differs from -1, so the check after resuming proves that the
    // earlier setting was restored.
    w.engine().screen().sleepTimeout = 30;
    PausePanel* p = MakeDialogue<PausePanel>(w);
    // The panel opens because the pause state changed; the test does not call the panel itself.
    PauseManager::SetPause(true);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(w.engine().screen().sleepTimeout, -1) << "the screen stays awake while paused";

    // With the pause on, the back key ends it, and pressed again it starts a pause. The key goes
    // up in between, because a key still held down would not count as a new press.
    w.k.world.feed().KeyDown(engine::Key::Escape);
    w.Step();
    EXPECT_FALSE(PauseManager::IsPaused());
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(w.engine().screen().sleepTimeout, 30);
    w.k.world.feed().KeyUp(engine::Key::Escape);
    w.k.world.feed().KeyDown(engine::Key::Escape);
    w.Step(2);
    EXPECT_TRUE(PauseManager::IsPaused());

    // Waits out the time just after opening in which backdrop clicks are ignored.
    w.k.world.Advance(0.3f);
    w.Tap(Corner());  // the backdrop resumes
    EXPECT_FALSE(PauseManager::IsPaused());

    // Deactivating the panel clears the pause, so the game cannot stay paused with no panel left
    // to resume it.
    PauseManager::SetPause(true);
    p->gameObject().SetActive(false);
    EXPECT_FALSE(PauseManager::IsPaused()) << "a panel that goes away ends the pause";
}

TEST(QuitMenu, TheBackKeyAsksAndASecondPressCloses) {
    UiWorld w;
    // Replaces one string and returns the given default for other keys, so the panel's text shows
    // that the quit question is looked up by key.
    Kelmo::UI::SetFrameworkStringProvider([](std::string_view key, std::string_view def) {
        return key == "quit_dialogue" ? std::string("Выйти из игры?") : std::string(def);
    });
    auto* menu = w.engine().CreateGameObject("Quit")->AddComponent<Kelmo::UI::QuitMenu>();
    // Presses and releases the key with a frame after each, so every call is a separate press.
    // Without the release the second call would not close the panel.
    auto press_back = [&] {
        w.k.world.feed().KeyDown(engine::Key::Escape);
        w.Step();
        w.k.world.feed().KeyUp(engine::Key::Escape);
        w.Step();
    };
    press_back();
    // menu->panel becomes empty when the panel closes, so it also tells the menu whether the next
    // press should ask or close.
    WarningPanel* panel = menu->panel.Get();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->warning_text.text, "Выйти из игры?");
    EXPECT_TRUE(OrderedViewsManager::IsRegistered(panel)) << "an ordered view below the fade";
    // Index 0 is the first sibling, drawn beneath the others on the same parent.
    EXPECT_EQ(panel->transform().GetSiblingIndex(), 0);
    press_back();
    EXPECT_FALSE(menu->panel);
    EXPECT_FALSE(WarningPanel::IsShown());

    press_back();
    ASSERT_TRUE(menu->panel);
    // Accepting only requests the end of the program, which the test can read from the engine and
    // carry on.
    menu->panel->accept_button.Click();
    EXPECT_TRUE(w.engine().QuitRequested());
}

TEST(ButtonHandlers, PauseButtonsActOnClicksAndCentreTheirPivot) {
    UiWorld w;
    ui::Canvas* canvas = ui::CreateCanvas(w.engine(), "Canvas", {1280, 720});
    auto make = [&](const char* name, math::Vec2 position) {
        ui::Image* image = ui::CreateImage(canvas->transform(), math::Color::White(), {200, 100}, name);
        ui::RectTransform& rt = image->rectTransform();
        // Starts with the pivot in a corner so that the handler has something to correct.
        rt.SetPivot({0, 0});
        rt.SetAnchoredPosition(position);
        return &image->gameObject();
    };
    engine::GameObject* pause = make("Pause", {-400, 0});
    engine::GameObject* toggle = make("Toggle", {200, 0});
    auto* p = pause->AddComponent<Kelmo::UI::PauseButton>();
    toggle->AddComponent<Kelmo::UI::PauseToggleButton>();
    EXPECT_EQ(p->rectTransform->pivot(), math::Vec2(0.5f, 0.5f));
    // Moving the pivot from (0, 0) to (0.5, 0.5) on a 200 by 100 rectangle needs a shift of (100,
    // 50), so (-400, 0) becomes (-300, 50) and the picture does not jump.
    EXPECT_EQ(p->rectTransform->anchoredPosition(), math::Vec2(-300, 50)) << "moved by half its size: it stays put";
    // The pause button starts the pause, and the toggle button then flips it off and on again.
    w.Tap(*pause);
    EXPECT_TRUE(PauseManager::IsPaused());
    w.Tap(*toggle);
    EXPECT_FALSE(PauseManager::IsPaused());
    w.Tap(*toggle);
    EXPECT_TRUE(PauseManager::IsPaused());
}

TEST(CanvasBlocker, AnnouncesLockingAndClicks) {
    UiWorld w;
    std::vector<std::string> calls;
    // The handlers are attached before the component exists, because adding it to an active object
    // already announces the lock.
    Kelmo::UI::CanvasBlocker::OnCanvasLocked() += [&](bool locked) { calls.push_back(locked ? "locked" : "unlocked"); };
    Kelmo::UI::CanvasBlocker::OnClick() += [&] { calls.push_back("click"); };
    ui::Canvas* canvas = ui::CreateCanvas(w.engine(), "Canvas", {1280, 720});
    ui::Image* cover = ui::CreateImage(canvas->transform(), {0, 0, 0, 0.3f}, {1280, 720}, "Blocker");
    cover->gameObject().AddComponent<Kelmo::UI::CanvasBlocker>();
    w.Tap(cover->gameObject());
    cover->gameObject().SetActive(false);
    // The lock follows activation and not the clicks: locked when the component is added, click on
    // the tap, unlocked when the object is deactivated.
    EXPECT_EQ(calls, (std::vector<std::string>{"locked", "click", "unlocked"}));
}

}  // namespace
