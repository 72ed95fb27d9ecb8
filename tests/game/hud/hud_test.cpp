// The in-game HUD: its panels by state, the look pads swapped while firing, the tool buttons other
// parts show, chat forwarding, the buttons that act on the local player, and the frame-time text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/character/character_world.h"
#include "game/character/player_controller_rigidbody.h"
#include "game/character/third_person_toggle.h"
#include "game/hud/desktop_shortcuts.h"
#include "game/hud/touch_pad.h"
#include "game/hud/gui_manager.h"
#include "game/play_scene/play_world.h"
#include "game/combat/sniper_scope_toggle.h"
#include "game/hud/heart_bar.h"
#include "game/hud/scope_frame.h"
#include "engine/ui/rect_transform.h"
#include "game/hud/player_list.h"
#include "engine/ui/ui_image.h"
#include "game/play_scene/player_manager.h"
#include "kelmo/services/pause_manager.h"
#include "kelmo/ui/dialogue_panel.h"
#include "kelmo/bootstrap.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/ui_system.h"
#include "game/game_registration.h"

using game::GuiManager;
using game::GuiState;

namespace {

// Each Hud owns a separate world, so panels and input left over from one case cannot leak into the
// next. The references it returns are valid only while it lives.
struct Hud {
    character_test::CharacterWorld world;
    GuiManager& gui() {
        // Makes this world's engine the current one while the shared instance is looked up.
        engine::Engine::Scope scope(world.engine());
        return *GuiManager::Instance.Get();
    }
    // The path starts below the HUD's root: "MainPanel/FlyButton" looks up
    // "PlayerHud(Clone)/MainPanel/FlyButton". It has to name an object that carries a Button.
    engine::ui::Button& ButtonNamed(const char* path) {
        engine::GameObject* go = world.w.Find(std::string("PlayerHud(Clone)/") + path);
        EXPECT_NE(go, nullptr) << path;
        return *go->GetComponent<engine::ui::Button>();
    }
};

TEST(GuiManager, ShowsExactlyThePanelOfTheState) {
    struct Case {
        // State 7 stands for a value that has no panel; all three must then be hidden.
        int state;
        bool main, car, free_look;
    } cases[] = {{0, true, false, false}, {1, false, true, false}, {2, false, false, true}, {7, false, false, false}};
    // Runs all 16 ordered pairs, including a state followed by itself, each on a new HUD. A panel
    // that is shown but not hidden again on leaving its state fails in some pair.
    for (const Case& from : cases) {
        for (const Case& to : cases) {
            Hud h;
            GuiManager& gui = h.gui();
            gui.SetGuiState(from.state);
            gui.SetGuiState(to.state);
            EXPECT_EQ(gui.gui_setup.main_panel->activeSelf(), to.main) << from.state << " -> " << to.state;
            EXPECT_EQ(gui.gui_setup.car_panel->activeSelf(), to.car) << from.state << " -> " << to.state;
            EXPECT_EQ(gui.gui_setup.free_look_panel->activeSelf(), to.free_look) << from.state << " -> " << to.state;
        }
    }
}

TEST(GuiManager, HoldingFireMovesCameraTurningToTheFireButtonsPad) {
    Hud h;
    GuiManager& gui = h.gui();
    ASSERT_TRUE(gui.touch_pad->enabled());
    ASSERT_FALSE(gui.touch_pad_fire->enabled());
    h.world.w.input().PressButton("Fire");
    // The pads are swapped while a frame runs, so the press shows its effect only after a step.
    h.world.Steps(1);
    EXPECT_FALSE(gui.touch_pad->enabled());
    EXPECT_TRUE(gui.touch_pad_fire->enabled());
    // Further frames with the button still down show that the swap follows the hold and not just
    // the moment of pressing.
    h.world.Steps(3);
    EXPECT_TRUE(gui.touch_pad_fire->enabled()) << "while held";
    h.world.w.input().ReleaseButton("Fire");
    h.world.Steps(1);
    EXPECT_TRUE(gui.touch_pad->enabled());
    EXPECT_FALSE(gui.touch_pad_fire->enabled());
}

TEST(GuiManager, ShowsAndHidesTheToolButtonsOtherPartsAskFor) {
    Hud h;
    GuiManager& gui = h.gui();
    // Showing comes first and hiding second, so each call has to change the state both ways
    // whatever the buttons started as.
    for (bool value : {true, false}) {
        gui.ActiveGravityGunButtons(value);
        for (const auto& b : gui.gravity_buttons) EXPECT_EQ(b->activeSelf(), value);
        gui.ActiveRotateButton(value);
        EXPECT_EQ(gui.rotate_button->activeSelf(), value);
    }
    gui.gravity_buttons.emplace_back();  // an empty entry is skipped
    gui.ActiveGravityGunButtons(true);
    // Asking for the gravity gun or rotate buttons must not bring up the sniper zoom button as
    // well.
    EXPECT_FALSE(gui.sniper_zoom->activeSelf());
}

// Keeps each message in the order of arrival, so a test can compare the whole conversation at
// once.
struct RecordingChat final : game::IChatManager {
    std::vector<std::string> sent;
    void SendMessagePlayer(const std::string& message) override { sent.push_back(message); }
};

TEST(GuiManager, ForwardsTypedLinesToTheChatButNotEmptyOnes) {
    Hud h;
    // The HUD is never handed this component, so it has to find the chat in the scene through the
    // IChatManager interface.
    auto* chat = h.world.engine().CreateGameObject("Chat")->AddComponent<RecordingChat>();
    h.gui().SendMessageChat("");
    h.gui().SendMessageChat("hello");
    // Comparing the complete list proves both halves: "hello" arrived once, and the empty line
    // left no entry.
    EXPECT_EQ(chat->sent, std::vector<std::string>{"hello"});
}

TEST(GuiManager, OnTheConstructionSiteTheCreativeMenuOpensOnObjects) {
    for (int texture : {1000, 3}) {
        // The preference is set before the world is built, and being declared first it is also
        // destroyed after the world.
        play_test::MapTexturePref pref(texture);
        character_test::CharacterWorld world(false);
        engine::GameObject* blocks = world.engine().CreateGameObject("BlockCategory");
        engine::GameObject* objects = world.engine().CreateGameObject("ObjectCategory");
        // Starts with blocks shown and objects hidden. Texture 1000 must flip both, while texture
        // 3 must leave both as they are.
        objects->SetActive(false);
        auto* gui = world.engine().CreateGameObject("Hud")->AddComponent<GuiManager>();
        gui->BlockCategory = engine::Ref<engine::GameObject>(blocks);
        gui->ObjectCategory = engine::Ref<engine::GameObject>(objects);
        world.Steps(1);
        EXPECT_EQ(blocks->activeSelf(), texture != 1000) << texture;
        EXPECT_EQ(objects->activeSelf(), texture == 1000) << texture;
    }
}

TEST(GuiManager, TheFlyAndCameraButtonsActOnTheLocalPlayer) {
    Hud h;
    engine::GameObject* player = h.world.Spawn();
    // Lets the new player run a frame before the buttons act on it.
    h.world.Steps(1);
    auto* controller = player->GetComponent<game::PlayerControllerRigidbody>();
    EXPECT_TRUE(h.ButtonNamed("MainPanel/FlyButton").Click());
    EXPECT_TRUE(controller->fly);
    EXPECT_TRUE(h.ButtonNamed("MainPanel/CameraButton").Click());
    auto* health = player->GetComponent<game::PlayerManager>();
    EXPECT_TRUE(health->ThirdPersonCamera->activeSelf());
    // Showing the third-person camera is not enough: the controller must also have taken it as the
    // camera it works with.
    EXPECT_EQ(controller->camera, health->ThirdPersonCamera);
}

TEST(GuiManager, TheHeartsAreFullBeforeAnyPlayerSpawns) {
    Hud h;
    auto& bar = *h.gui().heart_bar;
    // Asserts the count first, because the loop below would pass on an empty list.
    ASSERT_EQ(bar.heart_icons.size(), 10u);
    for (const auto& icon : bar.heart_icons) EXPECT_EQ(icon->sprite(), bar.full);
}

// A wall clock whose every reading is one frame of `period` seconds later: frames that really
// take that long, however the game clock steps.
class SteadyFrames final : public engine::IClock {
public:
    explicit SteadyFrames(double period) : period_(period) {}
    // Time moves by being read: with a period of 0.025 the readings are 0, 0.025, 0.05 and so on.
    // That equals one frame per reading only if the clock is read once a frame. The counter is
    // mutable because the interface declares Now as const.
    double Now() const override { return period_ * static_cast<double>(readings_++); }

private:
    double period_;
    mutable long readings_ = 0;
};

TEST(FpsDisplay, ShowsTheRealFrameTimeNotTheGameClocks) {
    // The rate is the inverse of the time: 0.02 s is 20.0 ms and 1 / 0.02 gives 50 fps. A sixtieth
    // of a second is 16.67 ms and rounds to 16.7.
    EXPECT_EQ(game::FpsDisplay::Format(0.02f), "20.0 ms (50 fps)");
    EXPECT_EQ(game::FpsDisplay::Format(1.0f / 60), "16.7 ms (60 fps)");
    testing_support::TestWorld w;
    // As in a scripted run: the game clock steps 1/60 s a frame while each frame really takes 25 ms.
    w.engine().SetWallClock(std::make_unique<SteadyFrames>(0.025));
    auto* text = engine::ui::CreateText(w.engine().CreateGameObject("Root")->transform(), "");
    auto* fps = text->gameObject().AddComponent<game::FpsDisplay>();
    fps->interval = 0.5f;
    // 300 frames are 5 s of game time and 7.5 s on the wall clock, many times the 0.5 s interval,
    // so the text has been refreshed well before it is read.
    w.Step(300, 1.0f / 60);
    // 1 / 0.025 is 40. Had the display used the game clock, it would read 16.7 ms (60 fps).
    EXPECT_EQ(text->text(), "25.0 ms (40 fps)");
    EXPECT_FLOAT_EQ(w.engine().time().Delta(), 1.0f / 60);
}

}  // namespace

namespace {

// On the desktop every on-screen control has a key: the number keys and the wheel pick hotbar
// slots, V the view, G flying, Tab the player list. The first key hides the touch-only controls,
// a finger brings them back.
TEST(DesktopShortcuts, KeysReachEveryControlAndTouchControlsGiveWayToTheKeyboard) {
    play_test::OfflinePlay w;
    testing_support::TestWorld& t = w.world;
    // Press and release each get a frame of their own, so the game sees the key down in one and up
    // in the next.
    auto tap = [&](engine::Key key) {
        t.feed().KeyDown(key);
        t.Step(1);
        t.feed().KeyUp(key);
        t.Step(1);
    };
    // Searches the whole world by name and keeps the first match, so the test does not depend on
    // where in the HUD a control sits.
    auto named = [&](const char* name) {
        engine::GameObject* found = nullptr;
        w.engine().ForEachObject([&](engine::GameObject& go) {
            if (!found && go.name() == name) found = &go;
        });
        EXPECT_NE(found, nullptr) << name;
        return found;
    };
    engine::GameObject* fire = named("FireButton");
    engine::GameObject* camera = named("CameraButton");
    engine::GameObject* list = named("PlayerListPanel");
    ASSERT_TRUE(fire && camera && list);
    // A control without a CanvasGroup counts as fully visible. The group is looked up again on
    // each call, so one that is added later is noticed.
    auto fire_alpha = [&] {
        auto* group = fire->GetComponent<engine::ui::CanvasGroup>();
        return group ? group->alpha : 1.0f;
    };
    EXPECT_EQ(fire_alpha(), 1.0f) << "touch controls until the keyboard is used";

    struct SlotCase {
        engine::Key key;
        int slot;
    } slots[] = {{engine::Key::Digit3, 2}, {engine::Key::Digit5, 4}, {engine::Key::Digit1, 0}};
    // Slots count from 0, so the key for 3 picks slot 2. The last case returns to slot 0, where
    // the wheel steps below begin.
    for (const SlotCase& c : slots) {
        tap(c.key);
        EXPECT_EQ(w.inventory().current_slot, c.slot);
    }
    EXPECT_EQ(fire_alpha(), 0.0f) << "hidden while the keyboard is in use";
    const float wheel[] = {-1, -1, 1, 1, 1};
    // Wheel down steps on, up steps back, the ends wrap, and slot 8's creative menu is passed over.
    const int after[] = {1, 2, 1, 0, 6};
    for (int i = 0; i < 5; ++i) {
        t.feed().Scroll({0, wheel[i]});
        t.Step(1);
        EXPECT_EQ(w.inventory().current_slot, after[i]) << "wheel step " << i;
    }

    auto* controller = game::PlayerControllerRigidbody::Local(w.engine());
    ASSERT_NE(controller, nullptr);
    tap(game::DesktopShortcuts::kFlyKey);
    EXPECT_TRUE(controller->fly);
    tap(game::DesktopShortcuts::kFlyKey);
    EXPECT_FALSE(controller->fly);
    auto* view = camera->GetComponent<game::ThirdPersonToggle>();
    // Remembers the current view instead of assuming one, so the check holds whichever view the
    // game starts in.
    const bool third = view->toggle;
    tap(engine::Key::V);
    EXPECT_NE(view->toggle, third);
    tap(engine::Key::Tab);
    EXPECT_TRUE(list->activeSelf());
    tap(engine::Key::Tab);
    EXPECT_FALSE(list->activeSelf());

    t.feed().PointerDown(1, {300, 300});
    t.Step(1);
    // Checked while the finger is still down: the touch itself brings the controls back, not its
    // release.
    EXPECT_EQ(fire_alpha(), 1.0f) << "a finger brings the touch controls back";
    t.feed().PointerUp(1, {300, 300});
    t.Step(1);
}

}  // namespace

namespace {

// Escape pauses the play scene and opens its pause panel; Resume on the panel (clicked through
// the event system), a second Escape, or Exit end the pause.
TEST(PausePanel, EscapeOpensItAndResumeOrASecondEscapeCloseIt) {
    // Offline play as the app starts it, with the framework whose pause the panel follows.
    play_test::MapTexturePref pref(-1);
    engine::Log::SetConsoleOutput(false);
    testing_support::TestWorld t;
    t.engine().screen().SetSize(1280, 720);
    t.engine().AddSubsystem<engine::ui::UiSystem>();
    // The UI and physics subsystems, the game's registrations and the framework are all set up
    // before the scene starts, since the scene is built on them.
    t.engine().AddSubsystem<engine::PhysicsWorld>();
    game::RegisterGame(t.engine());
    Kelmo::BootstrapOptions options;
    options.settings_file.clear();
    options.offers = std::vector<Kelmo::SceneManagement::SceneLoaderBase::OfferFactory>{};
    Kelmo::Bootstrap(t.engine(), options);
    ASSERT_TRUE(t.Start("CreativeMap"));
    t.Step(2);
    engine::Engine::Scope scope(t.engine());
    // A small wrapper that gives this hand-built world the same w.engine() call as the offline
    // play helper used by the other tests.
    struct {
        testing_support::TestWorld& world;
        engine::Engine& engine() { return world.engine(); }
    } w{t};
    auto tap_key = [&](engine::Key key) {
        t.feed().KeyDown(key);
        t.Step(1);
        t.feed().KeyUp(key);
        t.Step(1);
    };
    engine::GameObject* panel = nullptr;
    w.engine().ForEachObject([&](engine::GameObject& go) {
        if (!panel && go.name() == "PausePanel") panel = &go;
    });
    ASSERT_NE(panel, nullptr);
    auto* pause = panel->GetComponent<Kelmo::UI::PausePanel>();
    ASSERT_NE(pause, nullptr);
    // Both conditions are needed: a panel can consider itself visible while a parent object is
    // inactive, and then nothing is on screen.
    auto shown = [&] { return pause->isVisible() && pause->pannel->gameObject().activeInHierarchy(); };
    EXPECT_FALSE(shown()) << "closed at the start";

    tap_key(engine::Key::Escape);
    EXPECT_TRUE(Kelmo::PauseManager::IsPaused());
    EXPECT_TRUE(shown());
    // Scale 0 stops game time while frames go on, which is why the panel can still take input
    // during the pause.
    EXPECT_EQ(w.engine().time().Scale(), 0.0f) << "the game stands still";

    // Resume sits at the middle of the screen.
    t.Advance(0.3f);
    // The screen was set to 1280 by 720, so (640, 360) is its middle. Pressing and releasing at
    // one point in separate frames makes a click that passes through the event system, so anything
    // covering the button would fail the test.
    t.feed().PointerDown(0, {640, 360});
    t.Step(1);
    t.feed().PointerUp(0, {640, 360});
    t.Step(1);
    EXPECT_FALSE(Kelmo::PauseManager::IsPaused()) << "Resume";
    // The pause has to end at once, but the panel gets another 0.3 s before it must be gone.
    t.Advance(0.3f);
    EXPECT_FALSE(pause->pannel->gameObject().activeInHierarchy());
    EXPECT_EQ(w.engine().time().Scale(), 1.0f);

    // Opening the panel again also shows that closing it with Resume left it usable.
    tap_key(engine::Key::Escape);
    EXPECT_TRUE(shown());
    tap_key(engine::Key::Escape);
    EXPECT_FALSE(Kelmo::PauseManager::IsPaused()) << "a second Escape";
}

}  // namespace

namespace {

// The player list opened offline: a title, the one player there is, and it ends above the Fly
// button it used to cover.
TEST(PlayerListPanel, OfflineItListsThePlayerUnderItsTitleAndLeavesFlyFree) {
    play_test::OfflinePlay w;
    testing_support::TestWorld& t = w.world;
    t.feed().KeyDown(engine::Key::Tab);
    t.Step(1);
    t.feed().KeyUp(engine::Key::Tab);
    t.Step(2);
    engine::GameObject* list = t.Find("PlayerHud(Clone)/PlayerListPanel");
    engine::GameObject* fly = t.Find("PlayerHud(Clone)/MainPanel/FlyButton");
    ASSERT_TRUE(list && fly);
    ASSERT_TRUE(list->activeSelf());
    engine::GameObject* title = t.Find("PlayerHud(Clone)/PlayerListPanel/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetComponent<engine::ui::Text>()->text(), "Players");
    int entries = 0;
    std::string name;
    // Only rows active in the hierarchy count, so a hidden row is not taken for a player.
    w.engine().ForEachObject([&](engine::GameObject& go) {
        if (!go.activeInHierarchy() || !go.GetComponent<game::PlayerListButton>()) return;
        ++entries;
        if (auto* text = go.GetComponentInChildren<engine::ui::Text>()) name = text->text();
    });
    EXPECT_EQ(entries, 1) << "the offline player";
    EXPECT_FALSE(name.empty());

    math::Vec3 l[4], f[4];
    list->GetComponent<engine::ui::RectTransform>()->GetWorldCorners(l);
    fly->GetComponent<engine::ui::RectTransform>()->GetWorldCorners(f);
    // Corners from the lower left, screen pixels with y up: the list's bottom above Fly's top.
    EXPECT_GT(l[0].y, f[1].y);
}

}  // namespace

namespace {

// The scope's view is round on every screen shape: a square as tall as the screen, centred, with
// dark bars that reach past both sides of the screen.
TEST(GuiManager, TheScopeViewIsASquareOnEveryScreenShape) {
    character_test::CharacterWorld world;
    auto* scope = world.w.FindComponent<game::SniperScopeToggle>(true);
    ASSERT_NE(scope, nullptr);
    engine::GameObject* panel = scope->sniperpanel.Get();
    ASSERT_NE(panel, nullptr);
    // The panel is switched on directly, so the layout can be checked without a player, a rifle or
    // aiming.
    panel->SetActive(true);
    // Covers two ordinary landscape shapes, a very wide one and an upright one. On the upright
    // screen the square is wider than the screen, so the side bars have nothing to cover there.
    for (auto [w, h] : {std::pair{1280, 720}, {1024, 768}, {2400, 1080}, {720, 1280}}) {
        world.engine().screen().SetSize(w, h);
        // The frames after the resize let the layout follow the new size; rectangles read before
        // them could still be the old ones.
        world.Steps(2);
        auto* area = panel->GetComponent<engine::ui::RectTransform>();
        auto* view = panel->GetComponent<game::ScopeFrame>()->view.Get();
        ASSERT_NE(view, nullptr);
        const engine::ui::Rect outer = area->rect(), inner = view->rect();
        EXPECT_FLOAT_EQ(inner.width, inner.height) << w << "x" << h;
        EXPECT_FLOAT_EQ(inner.height, outer.height) << w << "x" << h;
        // Counts 4000 units of bar on either side: a view 1080 wide reaches 1080 + 8000 = 9080
        // units across.
        EXPECT_GE(inner.width + 2 * 4000, outer.width) << "the bars cover the sides at " << w << "x" << h;
    }
}

struct ScreenBox {
    float x0, y0, x1, y1;
    // The comparisons are strict, so boxes that only share an edge do not overlap: 0 to 10 and 10
    // to 20 fail at 10 < 10.
    bool Overlaps(const ScreenBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};
// Corner 0 is the lower left and corner 2 the upper right, which describe the whole box as long as
// the object is not rotated. The object must have a RectTransform.
ScreenBox BoxOnScreen(engine::GameObject& object) {
    math::Vec3 c[4];
    object.GetComponent<engine::ui::RectTransform>()->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x, c[2].y};
}

// The open player list is see-through: no control of the play screen may lie under it, where
// it would show through the title and the rows (View did).
TEST(PlayerListPanel, NoControlOfThePlayScreenLiesUnderIt) {
    const struct {
        int width, height;
    } screens[] = {{1280, 720}, {800, 600}, {1260, 540}, {600, 900}};
    play_test::OfflinePlay w;
    testing_support::TestWorld& t = w.world;
    engine::GameObject* list = nullptr;
    engine::GameObject* main_panel = nullptr;
    w.engine().ForEachObject([&](engine::GameObject& go) {
        if (go.name() == "PlayerListPanel") list = &go;
        if (go.name() == "MainPanel") main_panel = &go;
    });
    ASSERT_TRUE(list && main_panel);
    // The list is opened once and stays open through all the screen sizes, so its place is tested
    // as the window changes and not only on opening.
    t.feed().KeyDown(engine::Key::Tab);
    t.Step(1);
    t.feed().KeyUp(engine::Key::Tab);
    t.Step(1);
    ASSERT_TRUE(list->activeInHierarchy());
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        w.engine().screen().SetSize(s.width, s.height);
        t.Step(2);
        const ScreenBox panel = BoxOnScreen(*list);
        for (engine::Transform* child : main_panel->transform().children()) {
            engine::GameObject& control = child->gameObject();
            // Hidden controls and objects without an Image are passed over, as they have no
            // picture of their own to show through the list.
            if (!control.activeInHierarchy() || !control.GetComponent<engine::ui::Image>()) continue;
            EXPECT_FALSE(BoxOnScreen(control).Overlaps(panel)) << control.name();
        }
    }
}

}  // namespace

namespace {

// Seen from behind, the whole body is in the picture above the HUD's hearts and hotbar: the
// feet are not hidden under them.
TEST(ThirdPersonView, TheFeetStayAboveTheHearts) {
    const struct {
        int width, height;
    } screens[] = {{1280, 720}, {800, 600}, {1260, 540}};
    play_test::OfflinePlay w;
    testing_support::TestWorld& t = w.world;
    engine::GameObject* hearts = nullptr;
    w.engine().ForEachObject([&](engine::GameObject& go) {
        if (go.name() == "HeartBar") hearts = &go;
    });
    ASSERT_NE(hearts, nullptr);
    // V switches from the first-person view to the one from behind, which the rest of the test
    // measures.
    t.feed().KeyDown(engine::Key::V);
    t.Step(1);
    t.feed().KeyUp(engine::Key::V);
    t.Step(1);
    auto* player = game::PlayerControllerRigidbody::Local(w.engine());
    ASSERT_NE(player, nullptr);
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        w.engine().screen().SetSize(s.width, s.height);
        t.Step(2);
        engine::Camera* camera = engine::Camera::Main(w.engine());
        ASSERT_NE(camera, nullptr);
        // Without this check the feet could be projected through the first-person camera, and the
        // result would say nothing about the view from behind.
        ASSERT_EQ(camera->gameObject().name(), "Camera") << "the third-person camera is the one drawing";
        // The player's position is taken as the point where the feet stand and is turned into
        // screen pixels by the camera that draws.
        const math::Vec3 feet = camera->WorldToScreenPoint(player->transform().position());
        // y1 is the top edge of the hearts, and 8 pixels of clearance are added: with hearts
        // ending at 100, the feet must be above 108.
        EXPECT_GT(feet.y, BoxOnScreen(*hearts).y1 + 8) << "screen y from the bottom";
    }
}

// The driving buttons sit beside the hotbar, not over its end slots, in windows of every shape.
TEST(GuiManager, TheCarPanelsButtonsClearTheHotbar) {
    play_test::OfflinePlay play;
    GuiManager& gui = *GuiManager::Instance.Get();
    // The car panel is shown only in this state; while it is hidden, its layout would not be the
    // one a driver sees.
    gui.SetGuiState(GuiState::Car);
    engine::GameObject* hotbar = nullptr;
    play.engine().ForEachObject([&](engine::GameObject& go) {
        if (!hotbar && go.name() == "Hotbar") hotbar = &go;
    });
    ASSERT_NE(hotbar, nullptr);
    const struct {
        int w, h;
    } sizes[] = {{1280, 720}, {800, 600}, {1260, 540}, {600, 900}};
    for (auto size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        play.engine().screen().SetSize(size.w, size.h);
        play.world.Step(2);
        const ScreenBox bar = BoxOnScreen(*hotbar);
        int checked = 0;
        for (engine::Transform* child : gui.gui_setup.car_panel->transform().children()) {
            if (!child->gameObject().activeSelf() || !child->gameObject().GetComponent<engine::ui::RectTransform>()) continue;
            // An invisible touch area counts by what it draws (the stick's ring).
            std::vector<engine::GameObject*> drawn{&child->gameObject()};
            // A fully transparent image may span a large area to catch touches. Its own box would
            // report overlaps that nobody can see, so its children are measured in its place.
            if (auto* image = child->gameObject().GetComponent<engine::ui::Image>(); image && image->color().a == 0) {
                drawn.clear();
                for (engine::Transform* part : child->children()) drawn.push_back(&part->gameObject());
            }
            for (engine::GameObject* d : drawn)
                EXPECT_FALSE(BoxOnScreen(*d).Overlaps(bar)) << d->name() << " over the hotbar";
            // Counts controls and not drawn parts, so a stick made of several pieces still adds
            // one.
            ++checked;
        }
        // Without a minimum the test would pass on a panel whose children had all been skipped.
        EXPECT_GE(checked, 5) << "the stick, four driving buttons and the exit";
    }
}

}  // namespace
