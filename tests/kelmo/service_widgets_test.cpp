// The service widgets: the screen fade with its receivers and interruptions, warning panels with
// their placeholder, setters and ready-made texts, and the service message's delayed hide.
#include <gtest/gtest.h>

#include "kelmo/services/framework_language.h"
#include "kelmo/services/pause_manager.h"
#include "kelmo/ui/service_fade.h"
#include "kelmo/ui/service_message.h"
#include "kelmo/ui/warning_panel.h"
#include "kelmo_world.h"

namespace {

using Kelmo::UI::IFadeCallbackReceiver;
using Kelmo::UI::ServiceFade;
using Kelmo::UI::ServiceMessage;
using Kelmo::UI::WarningPanel;
using kelmo_test::KelmoWorld;

// The flag selects between the two worlds the widget tests need. With templates, the panel and the
// message can be built from the factories below. Without them, those two names stay unregistered
// and the fade's factory yields null, so each widget has to take its fallback path. Everything is
// registered before the world starts.
struct WidgetWorld {
    explicit WidgetWorld(bool templates = true) : k(KelmoWorld::FirstScene("Start")) {
        k.AddScene("Start");
        if (templates) {
            auto& r = k.engine().resources();
            r.RegisterTemplate("WarningPanel", [](engine::Engine& e) {
                engine::GameObject* go = e.CreateGameObject("WarningPanel");
                // Marks the animator as present, so the tests can read the names of the triggers
                // the panel fires.
                go->AddComponent<WarningPanel>()->animator.present = true;
                return go;
            });
            r.RegisterTemplate("ServiceMessage", [](engine::Engine& e) {
                engine::GameObject* go = e.CreateGameObject("ServiceMessage");
                go->AddComponent<ServiceMessage>();
                return go;
            });
        } else {
            // Registered but returning null, so the fade finds a template and still gets no
            // object.
            k.engine().resources().RegisterTemplate("FadeScreen", [](engine::Engine&) { return nullptr; });
        }
        EXPECT_TRUE(k.world.Start("Start"));
    }
    KelmoWorld k;
};

// Writes down the notifications in order, so a test can check both their number and their
// sequence.
struct Receiver : IFadeCallbackReceiver {
    void OnScreenBeganToGetDark() override { calls.push_back("dark"); }
    void OnScreenBecameFullyVisible() override { calls.push_back("visible"); }
    std::vector<std::string> calls;
};

// The alpha grows evenly with real time: 0.25 s of 0.5 s gives 0.5. The receiver is added twice
// and told once, and it hears "dark" inside the FadeScreen call, before any frame.
TEST(ServiceFade, CoversInTheGivenRealTimeAndTellsTheReceivers) {
    WidgetWorld w;
    auto receiver = std::make_shared<Receiver>();
    ServiceFade::AddReceiver(receiver);
    ServiceFade::AddReceiver(receiver);
    Kelmo::PauseManager::SetPause(true);  // real time: the fade runs while paused
    double done_at = -1;
    auto handle = ServiceFade::FadeScreen(1, 0.5f, [&] { done_at = w.k.engine().time().RealtimeSinceStartup(); });
    EXPECT_TRUE(handle.IsRunning());
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"dark"})) << "told at once, and once";
    ASSERT_NE(ServiceFade::Instance(), nullptr);
    EXPECT_TRUE(ServiceFade::Instance()->gameObject().activeSelf());
    w.k.world.Advance(0.25f);
    EXPECT_NEAR(ServiceFade::Instance()->alpha(), 0.5f, 1e-4);
    w.k.world.Advance(0.3f);
    // The clock can be compared with 0.5 directly because the test advances no time before the
    // fade begins.
    EXPECT_NEAR(done_at, 0.5, 1e-3);
    EXPECT_FLOAT_EQ(ServiceFade::Instance()->alpha(), 1.0f);

    // With no duration the whole fade happens inside the call: the callback runs, the receivers
    // hear "visible", and the fade object is switched off since nothing is left to cover.
    ServiceFade::FadeScreen(0, 0, [&] { done_at = -2; });
    EXPECT_EQ(done_at, -2) << "zero duration: the callback runs at once";
    EXPECT_FALSE(ServiceFade::Instance()->gameObject().activeSelf());
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"dark", "visible"}));
}

// An interrupted fade still owes its callback. It is paid inside the second FadeScreen call, so
// whoever waits for the first fade is not left hanging.
TEST(ServiceFade, ASecondFadeFinishesTheFirstWithAWarning) {
    WidgetWorld w;
    int first = 0, second = 0;
    ServiceFade::FadeScreen(1, 0.5f, [&] { ++first; });
    w.k.world.Advance(0.25f);
    ServiceFade::FadeScreen(0, 0.5f, [&] { ++second; });
    EXPECT_EQ(first, 1);
    EXPECT_EQ(w.k.Count(engine::LogLevel::Warning,
                        "Kelmo SceneLoader ► ServieFade ► The current dimming operation is interrupted to start a new one."),
              1);
    w.k.world.Advance(0.6f);
    // Time has now passed the end of the first fade too, and its callback must not run a second
    // time.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_FLOAT_EQ(ServiceFade::Instance()->alpha(), 0.0f);
}

TEST(ServiceFade, ColourAndTheLoadingInterfaceFollowTheCalls) {
    WidgetWorld w;
    ServiceFade::FadeScreen(1, 0, {}, math::Color(1, 0, 0, 1));
    ServiceFade* fade = ServiceFade::Instance();
    EXPECT_EQ(fade->color(), math::Color(1, 0, 0, 1));
    // Leaving the colour out does not keep the red of the previous call; it brings the default
    // back.
    ServiceFade::FadeScreen(1, 0, {});
    EXPECT_EQ(fade->color(), fade->default_color) << "(0, 0, 0, 0) means the fade's own colour";
    // The loading interface is the fade's first child. The check for null lets the ASSERT below
    // report a missing child instead of crashing here.
    engine::GameObject* loading = fade->transform().GetChild(0) ? &fade->transform().GetChild(0)->gameObject() : nullptr;
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE(loading->activeSelf());
    ServiceFade::ShowLoadingUI();
    EXPECT_TRUE(loading->activeSelf());
    ServiceFade::HideLoadingUI();
    EXPECT_FALSE(loading->activeSelf());
}

// Without a screen to show, the fade still keeps its promises: both callbacks run inside their
// calls, whatever the duration, and the receivers are told in the usual order. Code that waits for
// a fade thus works without one.
TEST(ServiceFade, WithoutATemplateCallsCompleteAtOnce) {
    WidgetWorld w(false);
    auto receiver = std::make_shared<Receiver>();
    ServiceFade::AddReceiver(receiver);
    int done = 0;
    ServiceFade::FadeScreen(1, 0.5f, [&] { ++done; });
    ServiceFade::FadeScreen(0, 0.5f, [&] { ++done; });
    EXPECT_EQ(done, 2);
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"dark", "visible"}));
    EXPECT_EQ(ServiceFade::Instance(), nullptr);
}

TEST(ServiceFade, AThrowingReceiverIsLoggedAndTheOthersAreTold) {
    struct Broken : IFadeCallbackReceiver {
        void OnScreenBeganToGetDark() override { throw std::runtime_error("receiver broke"); }
        void OnScreenBecameFullyVisible() override {}
    };
    WidgetWorld w;
    // Added first, so its exception comes before the turn of the good receiver, which must still
    // be told.
    ServiceFade::AddReceiver(std::make_shared<Broken>());
    auto fine = std::make_shared<Receiver>();
    ServiceFade::AddReceiver(fine);
    ServiceFade::FadeScreen(1, 0, {});
    EXPECT_EQ(fine->calls, (std::vector<std::string>{"dark"}));
    EXPECT_EQ(w.k.Count(engine::LogLevel::Exception, "ServiceFade runtime_error - receiver broke"), 1);
    // Receivers can be looked up and removed by type, without keeping the pointer that was added.
    EXPECT_TRUE(ServiceFade::FindReceiver<Receiver>());
    ServiceFade::RemoveReceiver<Receiver>();
    EXPECT_FALSE(ServiceFade::FindReceiver<Receiver>());
}

// Current() and IsShown() follow the newest panel. Once b is hidden IsShown() is false although a
// still exists; the older panel does not take its place.
TEST(WarningPanel, TheNewestPanelIsCurrentAndHidingItLeavesTheOlderOne) {
    WidgetWorld w;
    WarningPanel* a = WarningPanel::Show("A", false, false);
    WarningPanel* b = WarningPanel::Show("B", true, false);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(WarningPanel::Current(), b);
    EXPECT_EQ(a->warning_text.text, "A");
    EXPECT_EQ(a->transform().GetSiblingIndex(), 0) << "below the fade";
    EXPECT_EQ(b->animator.triggers, (std::vector<std::string>{"Show"}));
    // The panels may be destroyed during the Advance below, so their survival is read through Refs
    // and not through the raw pointers.
    engine::Ref<WarningPanel> ra(a), rb(b);
    b->HideMessage();
    b->HideMessage();  // once
    EXPECT_EQ(b->animator.triggers, (std::vector<std::string>{"Show", "Hide"}));
    EXPECT_FALSE(WarningPanel::IsShown());
    // Hiding fires the trigger at once, but the object lives on for 0.5 s, which is why b could
    // still be read just above. After 0.6 s it is gone.
    w.k.world.Advance(0.6f);
    EXPECT_FALSE(rb) << "gone 0.5 s after hiding";
    EXPECT_TRUE(ra);
}

TEST(WarningPanel, ButtonsHideOnceAndTheToggleIsSetBeforeItsListener) {
    WidgetWorld w;
    WarningPanel* p = WarningPanel::Show(false, false);
    int accepted = 0;
    std::vector<bool> toggled;
    // The second argument tells whether a click also hides the panel. Asking for it twice on
    // cancel leaves one listener, so a click hides once.
    p->OnAccept([&] { ++accepted; }, false)->OnCancel({}, true)->OnCancel({}, true);
    // The toggle gets its starting value before the listener is attached, so setting true is not
    // reported. The first click then flips it and reports false.
    p->SetToggle("Do not ask again", [&](bool v) { toggled.push_back(v); }, true);
    EXPECT_TRUE(p->accept_button.active && p->cancel_button.active && p->toggle.active);
    EXPECT_EQ(p->cancel_button.onClick.Count(), 1);
    EXPECT_EQ(p->TryGetToggleValue(), std::optional<bool>(true));
    EXPECT_TRUE(toggled.empty());
    p->toggle.Click();
    EXPECT_EQ(toggled, (std::vector<bool>{false}));

    p->SetImage("Logo", false);
    // Accept was set up not to hide, so this click counts as one acceptance and the panel stays
    // until cancel is clicked.
    p->image.Click();  // a click on the image is a click on accept
    EXPECT_EQ(accepted, 1);
    EXPECT_TRUE(WarningPanel::IsShown());
    p->cancel_button.Click();
    EXPECT_FALSE(WarningPanel::IsShown());
}

// The delay is already running when the pause sets the time scale to 0. At 2.9 s the panel is
// still shown and at 3.1 s it is hidden, so the 3 s are counted in real time.
TEST(WarningPanel, HideAfterADelayOfRealTimeAlsoWhilePaused) {
    WidgetWorld w;
    WarningPanel* p = WarningPanel::Show("Bye", false, false);
    p->HideMessage(3);
    Kelmo::PauseManager::SetPause(true);
    w.k.world.Advance(2.9f);
    EXPECT_TRUE(WarningPanel::IsShown());
    w.k.world.Advance(0.2f);
    EXPECT_FALSE(WarningPanel::IsShown());
}

TEST(WarningPanel, ReadyMadePanelsSpeakTheFrameworksLanguage) {
    struct Case {
        const char* language;
        const char* waiting;
        const char* update_title;
    };
    // The fallback to English works text by text. Spanish and German have their own waiting text
    // but no update title, Romanian has neither, and Russian has both.
    const Case cases[] = {{"Spanish", "Por favor espera", "Update is available!"},
                          {"Romanian", "Please wait", "Update is available!"},
                          {"Russian", "Пожалуйста, подождите", "Вышло важное обновление!"},
                          {"German", "Warten Sie mal", "Update is available!"}};
    for (const Case& c : cases) {
        WidgetWorld w;
        Kelmo::SetFrameworkLanguageProvider([&] { return std::string(c.language); });
        WarningPanel* wait = WarningPanel::ShowPleaseWait(false, false);
        EXPECT_EQ(wait->warning_text.text, c.waiting) << c.language;
        EXPECT_TRUE(wait->endless_process_enabled);
        EXPECT_TRUE(wait->process_indicator.rotating);
        WarningPanel* update = WarningPanel::ShowUpdateApplication();
        EXPECT_EQ(update->tigle_text.text, c.update_title) << c.language;
        update->accept_button.Click();  // not on a phone: hides
        // disposed is set by the click itself, so it can be checked without a frame while the
        // panel object still exists.
        EXPECT_TRUE(update->disposed);
        // The waiting panel is no longer the newest one, yet a click on its own backdrop still
        // closes it.
        wait->ClickBackdrop();
        EXPECT_TRUE(wait->disposed);
    }
}

TEST(WarningPanel, TryLaterKeepsAShownPanelAndNoConnectionBlinks) {
    WidgetWorld w;
    WarningPanel* shown = WarningPanel::Show("Saving", false, false);
    // While a panel is shown, the call returns that panel with its text untouched. Only after it
    // is hidden does the same call produce the standard text.
    EXPECT_EQ(WarningPanel::ShowWarningTryLater(false, false), shown);
    EXPECT_EQ(shown->warning_text.text, "Saving");
    shown->HideMessage();
    EXPECT_EQ(WarningPanel::ShowWarningTryLater(false, false)->warning_text.text,
              "Oh, something broken. Please try again later.");

    WarningPanel* offline = WarningPanel::ShowNoConnection(false, false);
    EXPECT_EQ(offline->image.sprite, "Nointernet");
    std::vector<float> alphas;
    for (int i = 0; i < 60; ++i) {
        w.k.world.Step(1);
        alphas.push_back(offline->image.alpha);
    }
    // Over 60 frames the image fades between full and a quarter. The 30th value lies halfway: 0.25
    // + 0.75 * 0.5 = 0.625.
    EXPECT_NEAR(*std::min_element(alphas.begin(), alphas.end()), 0.25f, 0.02f);
    EXPECT_NEAR(alphas[29], 0.25f + 0.75f * 0.5f, 0.05f) << "one swing a second";
}

// The fill climbs for one second, so it reads 0.5 after half a second and 1 after a whole one; the
// way down is not sampled.
TEST(WarningPanel, TheEndlessIndicatorIsATwoSecondTriangleUntilAProgressIsSet) {
    WidgetWorld w;
    WarningPanel* p = WarningPanel::Show(false, false)->SetEndlessProgress(false);
    w.k.world.Advance(0.5f);
    EXPECT_NEAR(p->process_indicator.fillAmount, 0.5f, 0.02f);
    w.k.world.Advance(0.5f);
    EXPECT_NEAR(p->process_indicator.fillAmount, 1.0f, 0.02f);
    p->SetProgress(0.3f);
    EXPECT_FALSE(p->endless_process_enabled);
    // If the endless motion were still running it would overwrite the 0.3 during this half second.
    // SetProgress has to switch it off, not just set the value.
    w.k.world.Advance(0.5f);
    EXPECT_FLOAT_EQ(p->process_indicator.fillAmount, 0.3f);
    p->HideProgressIndicator();
    EXPECT_FALSE(p->process_indicator.active);
}

// Show does not return null even without a template. The placeholder takes the setters, returns
// something to chain on and stores nothing: the text stays empty and the toggle has no value.
// Callers therefore need no null check.
TEST(WarningPanel, WithoutATemplateAPlaceholderAcceptsEveryCall) {
    WidgetWorld w(false);
    WarningPanel* p = WarningPanel::Show("Nobody sees this", false, true);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->is_empty_template);
    EXPECT_EQ(w.k.Count(engine::LogLevel::Warning, "WarningPanel: Prefab not found to path WarningPanel"), 1);
    p->SetTitle("t")->OnAccept([] {}, true)->SetEndlessProgress(true)->SetProgress(0.5f);
    EXPECT_EQ(p->warning_text.text, "");
    EXPECT_FALSE(p->TryGetToggleValue());
    engine::Ref<WarningPanel> ref(p);
    p->HideMessage();
    // One frame is enough here, against the 0.5 s a real panel takes to go.
    w.k.world.Step(1);
    EXPECT_FALSE(ref) << "a placeholder goes at once";
}

// The first message is due to hide at 2 s. At 1 s it is replaced by one with a delay of 0, which
// means no automatic hide. At 3 s the message is still there, so the old timer was cancelled along
// with the old text.
TEST(ServiceMessage, ANewMessageCancelsThePendingHide) {
    WidgetWorld w;
    ServiceMessage* m = ServiceMessage::Show("Saved", 2);
    EXPECT_TRUE(ServiceMessage::IsShown());
    w.k.world.Advance(1);
    EXPECT_EQ(ServiceMessage::Show("Still here", 0), m) << "one instance";
    w.k.world.Advance(2);
    EXPECT_TRUE(ServiceMessage::IsShown());
    EXPECT_EQ(m->message.text, "Still here");
    ServiceMessage::Hide(0.5f);
    w.k.world.Advance(0.6f);
    EXPECT_FALSE(ServiceMessage::IsShown());
}

TEST(ServiceMessage, PositionFollowsTheTextAnchor) {
    WidgetWorld w;
    ServiceMessage* m = ServiceMessage::Show("x", 0);
    struct Case {
        int anchor;
        math::Vec2 expected;
    };
    // The anchors count through a grid of three columns from the top left. Anchor 5 is column 2 of
    // row 1, so x = 2 / 2 = 1 and y = 1 - 1 / 2 = 0.5; anchor 7 is column 1 of row 2, giving (0.5,
    // 0).
    const Case cases[] = {{0, {0, 1}}, {1, {0.5f, 1}}, {5, {1, 0.5f}}, {7, {0.5f, 0}}, {8, {1, 0}}};
    for (const Case& c : cases) {
        m->SetPosition(c.anchor);
        EXPECT_EQ(m->pivot.x, c.expected.x) << c.anchor;
        EXPECT_EQ(m->pivot.y, c.expected.y) << c.anchor;
        EXPECT_EQ(m->anchorMin.x, c.expected.x) << c.anchor;
    }
}

// The placeholder is returned like a real message but does not count as shown. Hide must leave its
// object active, because switching off the shared container would affect whatever else lives on
// it.
TEST(ServiceMessage, WithoutATemplateAPlaceholderIgnoresTheCalls) {
    WidgetWorld w(false);
    ServiceMessage* m = ServiceMessage::Show("x", 1);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->is_empty_template);
    EXPECT_FALSE(ServiceMessage::IsShown());
    ServiceMessage::Hide(0);
    EXPECT_TRUE(m->gameObject().activeSelf()) << "the placeholder sits on the container, which stays";
}

}  // namespace
