// Waiting for the network with the Wi-Fi-only choice, the offline cover, link buttons that open
// only web addresses, external-link views and the scene-object helpers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/device/desktop_device.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/ui_image.h"
#include "kelmo/services/framework_language.h"
#include "kelmo/services/routine_handler.h"
#include "kelmo/ui/external_link_component.h"
#include "kelmo/ui/link_buttons.h"
#include "kelmo/ui/network_reachability.h"
#include "kelmo/ui/no_internet_plug.h"
#include "kelmo/ui/ordered_views_manager.h"
#include "kelmo/ui/scene_object_helpers.h"
#include "kelmo/ui/warning_panel.h"
#include "ui_world.h"

namespace {

namespace ui = engine::ui;
using Kelmo::UI::NetworkReachability;
using Kelmo::UI::NetworkReachabilityHandler;
using Kelmo::UI::WaitAllowInternet;
using Kelmo::UI::WarningPanel;
using kelmo_ui_test::UiWorld;

// A world whose reachability the test sets.
struct NetWorld : UiWorld {
    // The lambda captures this and reads net at call time, so a test changes the reported network
    // in the middle of a wait just by assigning net. The world has to stay where it was built,
    // because a moved copy would leave the lambda pointing at the old object.
    NetWorld() {
        Kelmo::UI::SetReachabilityProvider([this] { return net; });
    }
    // Starts offline, so a test that assigns nothing exercises the waiting case.
    NetworkReachability net = NetworkReachability::NotReachable;
};

// MoveNext returning false means the wait is over. Wi-Fi is already there at the first call, so
// the step that could open a panel is not reached.
TEST(WaitAllowInternet, EndsAtOnceOnWiFiAndShowsNothing) {
    NetWorld w;
    w.net = NetworkReachability::ReachableViaLocalAreaNetwork;
    auto wait = NetworkReachabilityHandler::WaitAllowLoading();
    EXPECT_FALSE(wait->MoveNext());
    EXPECT_FALSE(WarningPanel::IsShown());
}

// Shows the two-step rhythm the other tests here build on: one MoveNext records a network state,
// the next opens the panel for it, and later calls keep that same panel while the state lasts.
TEST(WaitAllowInternet, OfflineShowsTheWaitingPanelAtTheSecondStepUntilWiFiComes) {
    NetWorld w;
    auto wait = NetworkReachabilityHandler::WaitAllowLoading();
    EXPECT_TRUE(wait->MoveNext());
    EXPECT_FALSE(wait->dialogVisible()) << "the first step only records the state";
    EXPECT_TRUE(wait->MoveNext());
    ASSERT_TRUE(wait->dialogVisible());
    WarningPanel* panel = wait->panel();
    EXPECT_EQ(panel->warning_text.text, "Waiting for network connection");
    EXPECT_TRUE(panel->process_indicator.rotating);
    // Later siblings are drawn over earlier ones, so the last index, childCount - 1, puts the
    // panel on top.
    EXPECT_EQ(panel->transform().GetSiblingIndex(), panel->transform().parent()->childCount() - 1) << "above the fade";
    EXPECT_TRUE(wait->MoveNext());
    EXPECT_EQ(wait->panel(), panel) << "one panel while the state holds";

    // One MoveNext both ends the wait and closes the panel, so no extra step is needed for
    // cleanup.
    w.net = NetworkReachability::ReachableViaLocalAreaNetwork;
    EXPECT_FALSE(wait->MoveNext());
    EXPECT_FALSE(wait->dialogVisible());
    EXPECT_TRUE(panel->disposed);
}

// Walks from offline to carrier data under the Wi-Fi-only choice. Each state change costs two
// steps: the first takes the old panel down, the second puts up the panel for the new state.
TEST(WaitAllowInternet, CarrierDataUnderWiFiOnlyRecommendsWiFiWithTheToggleOn) {
    NetWorld w;
    // Without this choice carrier data would end the wait, as the last expectation shows once the
    // choice is off again.
    WaitAllowInternet::SetUseWiFiOnly(true);
    auto wait = NetworkReachabilityHandler::WaitAllowLoading();
    wait->MoveNext();
    wait->MoveNext();  // offline panel up
    WarningPanel* offline = wait->panel();
    w.net = NetworkReachability::ReachableViaCarrierDataNetwork;
    EXPECT_TRUE(wait->MoveNext());
    EXPECT_TRUE(offline->disposed) << "the waiting panel goes at the first step after the change";
    EXPECT_FALSE(wait->dialogVisible());
    EXPECT_TRUE(wait->MoveNext());
    WarningPanel* recommend = wait->panel();
    ASSERT_NE(recommend, nullptr);
    EXPECT_EQ(recommend->warning_text.text, "Recommended to use WiFi only");
    EXPECT_EQ(recommend->toggle_text.text, "Using WiFi only");
    // The value is optional, so comparing with a filled optional also proves that the panel has a
    // toggle at all.
    EXPECT_EQ(recommend->TryGetToggleValue(), std::optional<bool>(true));

    // The toggle has to be clicked before the accept button, because accepting is what copies its
    // value into the choice. Clicked the other way round, the choice would still be true and the
    // wait would go on.
    recommend->toggle.Click();        // off
    recommend->accept_button.Click();  // copies the toggle into the choice and closes
    EXPECT_FALSE(WaitAllowInternet::isUseWiFiOnly());
    EXPECT_TRUE(wait->dialogVisible()) << "closed by its own button: no new panel until the state changes";
    EXPECT_FALSE(wait->MoveNext()) << "carrier data counts now";
}

// The first callable says whether to keep waiting and the second whether a panel may be shown. The
// flags are captured by reference, so changing a local takes effect at the next MoveNext.
TEST(WaitAllowInternet, APanelOnlyWhileTheCallerWantsOneAndNoWaitOnceItGivesUp) {
    NetWorld w;
    bool display = false, keep_waiting = true;
    auto wait = NetworkReachabilityHandler::WaitAllowLoading([&] { return keep_waiting; }, [&] { return display; });
    // Three steps are one more than a panel normally needs, so its absence comes from the display
    // callable and not from stopping too early.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(wait->MoveNext());
    EXPECT_FALSE(wait->dialogVisible());
    display = true;
    // One step is enough here, since the offline state was recorded during the earlier steps.
    EXPECT_TRUE(wait->MoveNext());
    EXPECT_TRUE(wait->dialogVisible());
    // Giving up ends the wait while the network is still unreachable, and the same step takes the
    // open panel down.
    keep_waiting = false;
    EXPECT_FALSE(wait->MoveNext());
    EXPECT_FALSE(wait->dialogVisible());
}

// Runs the wait through the framework's routine runner instead of calling MoveNext by hand, so
// world frames move it on.
TEST(WaitAllowInternet, RunsAsARoutineOnTheFrameworkRunner) {
    NetWorld w;
    bool finished = false;
    auto wait = NetworkReachabilityHandler::WaitAllowLoading();
    // The wait and the flag go in as parameters, which are copied into the coroutine frame, so the
    // frame holds its own share of the wait object. Captures would live in the closure and not in
    // the frame.
    auto routine = [](std::shared_ptr<WaitAllowInternet> wait_for, bool* done) -> engine::Routine {
        co_await Kelmo::Utility::Drive(wait_for, "WaitAllowInternet");
        *done = true;
    };
    Kelmo::RoutineHandler::Start(routine(wait, &finished));
    // Five frames leave room for the two steps that lead to a panel.
    w.Step(5);
    EXPECT_TRUE(WarningPanel::IsShown());
    // This test makes no Wi-Fi-only choice, so carrier data is enough to finish the routine.
    w.net = NetworkReachability::ReachableViaCarrierDataNetwork;
    w.Step(2);
    EXPECT_TRUE(finished);
}

TEST(WaitAllowInternet, TextsAreRussianOnlyForRussian) {
    struct Case {
        const char* language;
        const char* waiting;
        const char* toggle;
    };
    // German stands for a language that has no texts of its own and gets the English ones.
    const Case cases[] = {{"Russian", "Ожидание сетевого подключения", "Использовать WiFi сеть"},
                          {"German", "Waiting for network connection", "Using WiFi only"}};
    for (const Case& c : cases) {
        UiWorld w;
        Kelmo::SetFrameworkLanguageProvider([&] { return std::string(c.language); });
        EXPECT_EQ(WaitAllowInternet::LangTextWaitNetworcConnection(), c.waiting);
        EXPECT_EQ(NetworkReachabilityHandler::LangTextToggleWiFi(), c.toggle);
        // The lambda refers to c, which is gone after the test, so an empty function replaces it
        // before anything else can ask for the language.
        Kelmo::SetFrameworkLanguageProvider({});
    }
}

TEST(NoInternetPlug, CoversWhileOfflineAndNeverInProjectsWithoutBundlesWhenAsked) {
    for (bool bundles_only : {false, true}) {
        NetWorld w;
        engine::GameObject* cover = w.engine().CreateGameObject("Cover");
        engine::GameObject* go = w.engine().CreateGameObject("Plug");
        // The plug is set up while its object is inactive, so that activation finds both fields
        // filled. The cover is switched off just before, so if it is active afterwards the plug
        // did it.
        go->SetActive(false);
        auto* plug = go->AddComponent<Kelmo::UI::NoInternetPlug>();
        plug->plug = cover;
        plug->forAssetBundlesOnly = bundles_only;
        cover->SetActive(false);
        go->SetActive(true);
        // Offline with bundles_only false the cover shows. With it true the cover stays hidden,
        // because this project has no bundles.
        EXPECT_EQ(cover->activeSelf(), !bundles_only);
        w.net = NetworkReachability::ReachableViaLocalAreaNetwork;
        // 1.1 s is just over the one-second check period, so one check is sure to fall inside it.
        w.k.world.Advance(1.1f);
        EXPECT_FALSE(cover->activeSelf());
        w.net = NetworkReachability::NotReachable;
        w.k.world.Advance(1.1f);
        EXPECT_EQ(cover->activeSelf(), !bundles_only) << "checked once a second";
    }
}

// Link buttons pressed through touches, with the browser launcher recorded.
struct LinkWorld : UiWorld {
    // Replaces the device before any link exists, so a press ends in the recording launcher and no
    // browser is opened. The launcher returns true, which reports a successful opening.
    explicit LinkWorld(Kelmo::BootstrapOptions options = kelmo_test::KelmoWorld::FirstScene("Start"))
        : UiWorld(std::move(options)) {
        engine::DesktopDevice::Options o;
        o.launcher = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        // SetCurrent hands back the device it replaces. It is kept here because the destructor has
        // to put it back.
        previous = engine::Device::SetCurrent(std::make_unique<engine::DesktopDevice>(o));
        canvas = ui::CreateCanvas(engine(), "Canvas", {1280, 720});
    }
    // The launcher holds this, so the recording device must go before opened is destroyed. A
    // destructor body runs before the members are torn down, which gives that order.
    ~LinkWorld() { engine::Device::SetCurrent(std::move(previous)); }

    // Builds a 200 by 60 image on the canvas and adds the link while the image is inactive, so
    // setup can fill the fields before activation reads them.
    template <class Link>
    Link* AddLink(const std::function<void(Link&)>& setup) {
        ui::Image* image = ui::CreateImage(canvas->transform(), math::Color::White(), {200, 60}, "Link");
        image->gameObject().SetActive(false);
        Link* link = image->gameObject().AddComponent<Link>();
        setup(*link);
        image->gameObject().SetActive(true);
        return link;
    }

    std::vector<std::string> opened;
    std::unique_ptr<engine::Device> previous;
    ui::Canvas* canvas = nullptr;
};

TEST(LinkButtons, OpenOnlyWebAddresses) {
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"https://shop.example/app", true}, {"HTTP://example.org", true},   {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},      {"mailto:team@example.org", false}, {"", false},
        {"https://", false},                {"intent://scan#Intent;end", false},
    };
    // Each case gets its own world, so opened starts empty and the warning count starts at zero.
    // Otherwise a second refusal would count 2 and not 1.
    for (const Case& c : cases) {
        LinkWorld w;
        auto* link = w.AddLink<Kelmo::UI::OpenURL>([&](Kelmo::UI::OpenURL& l) { l.URL = c.url; });
        w.Tap(link->gameObject());
        EXPECT_EQ(w.opened, c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{}) << c.url;
        EXPECT_EQ(w.k.Count(engine::LogLevel::Warning, "OpenURL: refused"), c.opens ? 0 : 1) << c.url;
    }
}

TEST(LinkButtons, PolicyLinksComeFromTheSettingsAndHideWhenEmpty) {
    Kelmo::BootstrapOptions options = kelmo_test::KelmoWorld::FirstScene("Start");
    options.settings.android_policy_url = "https://orvik.example/privacy";
    options.settings.android_terms_url = "https://orvik.example/terms";
    // A different iOS address is set so that picking the wrong platform's field would show up in
    // the recorded list.
    options.settings.ios_terms_url = "https://orvik.example/ios-terms";
    LinkWorld w(options);
    auto* policy = w.AddLink<Kelmo::UI::OpenPolicyURL>([](Kelmo::UI::OpenPolicyURL&) {});
    auto* terms = w.AddLink<Kelmo::UI::OpenPolicyURL>([](Kelmo::UI::OpenPolicyURL& l) { l.openTermsOfUse = true; });
    // Both links are created at the same spot, and the later one would take the touches meant for
    // the first. Moving it 200 units clears the 60-unit height.
    terms->GetComponent<ui::RectTransform>()->SetAnchoredPosition({0, -200});
    w.Tap(policy->gameObject());
    w.Tap(terms->gameObject());
    EXPECT_EQ(w.opened, (std::vector<std::string>{"https://orvik.example/privacy", "https://orvik.example/terms"}))
        << "the desktop takes the Android addresses";

    LinkWorld bare;
    auto* empty = bare.AddLink<Kelmo::UI::OpenPolicyURL>([](Kelmo::UI::OpenPolicyURL&) {});
    bare.Step();
    EXPECT_FALSE(empty->gameObject().activeSelf()) << "no address: the button hides instead of opening nothing";
}

TEST(ExternalLinkComponent, AStaticLinkShowsOnlyWhileNoHigherViewIsThere) {
    struct Other : Kelmo::UI::IOrderedView {
        void OnVisibilityChanged(bool) override {}
    };
    UiWorld w;
    engine::GameObject* go = w.engine().CreateGameObject("Store");
    // The object stays inactive until the handlers are attached, because activation raises the
    // first show and a later subscriber would miss it.
    go->SetActive(false);
    auto* link = go->AddComponent<Kelmo::UI::ExternalLinkComponent>();
    link->is_static = true;
    std::vector<std::string> calls;
    link->OnExternalLinkShow += [&] { calls.push_back("show"); };
    link->OnExternalLinkHide += [&] { calls.push_back("hide"); };
    go->SetActive(true);
    EXPECT_EQ(Kelmo::UI::OrderedViewsManager::OrderOf(link), -100);
    Other dialog;
    // Order 0 asks for a place above the current top, so the dialog covers the link at -100. The
    // calls therefore run show on activation, hide on AddView and show again on RemoveView.
    Kelmo::UI::OrderedViewsManager::AddView(&dialog, 0);
    Kelmo::UI::OrderedViewsManager::RemoveView(&dialog);
    EXPECT_EQ(calls, (std::vector<std::string>{"show", "hide", "show"}));
    go->SetActive(false);
    EXPECT_FALSE(Kelmo::UI::OrderedViewsManager::IsRegistered(link));
}

TEST(SceneObjectHelpers, DelayedDestructionAndObsoleteObjects) {
    UiWorld w;
    engine::GameObject* temp = w.engine().CreateGameObject("Temp");
    auto* d = temp->AddComponent<Kelmo::UI::DestroyWithDelay>();
    d->seconds = 0.5f;
    // Calling OnStart directly starts the delay at a known moment. The object is still there at
    // 0.4 s and gone at 0.6 s, on either side of the 0.5 s limit.
    d->OnStart();
    // A Ref turns false once its object is destroyed, which a raw pointer could not tell.
    engine::Ref<engine::GameObject> ref(temp);
    w.k.world.Advance(0.4f);
    EXPECT_TRUE(ref);
    w.k.world.Advance(0.2f);
    EXPECT_FALSE(ref);

    engine::GameObject* old = w.engine().CreateGameObject("OldSign");
    old->AddComponent<Kelmo::UI::ObsoletedTemplateComponent>()->comment = "use Sign instead";
    w.Step();
    EXPECT_FALSE(old->activeSelf());
    // The message is put together from the object's name, the scene's name and the comment field,
    // and it is logged as an error once.
    EXPECT_EQ(w.k.Count(engine::LogLevel::Error, "Game object OldSign on scene Start are obsoleted: use Sign instead"), 1);
}

}  // namespace
