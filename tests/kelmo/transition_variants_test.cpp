// The other transition kinds: simulated (with and without an advertisement or offers) and via an
// empty scene.
#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/core/game_object.h"
#include "kelmo/ads/ads_manager.h"
#include "kelmo/scene_management/in_app_update.h"
#include "kelmo/scene_management/scene_loader_base.h"
#include "kelmo/scene_management/scene_offer_base.h"
#include "kelmo/scene_management/scenes.h"
#include "kelmo/ui/service_fade.h"
#include "kelmo_world.h"

namespace {

using Kelmo::SceneManagement::SceneLoaderBase;
using Kelmo::UI::ServiceFade;
using kelmo_test::KelmoWorld;

// Drives transitions that either leave the active scene in place or reach the next one through an
// empty scene. Each test builds a fresh VariantWorld started in Start, asks the static
// SceneLoaderBase for a transition, and lets frames run until the loader is idle. It then reads
// counters filled by callbacks, the loaded scenes and the ServiceFade overlay. The loader, the
// fade and the advertisement state are reached through static calls, so the world must exist
// before a transition is requested.
struct VariantWorld {
    VariantWorld() : k(Options()) {
        for (const char* s : {"Start", "A", "RateMeScene"}) k.AddScene(s);
        EXPECT_TRUE(k.world.Start("Start"));
        // Taken out once the world has started, so the in-app update is not among the loadables
        // while a test measures its own transition.
        SceneLoaderBase::RemoveLoadable(std::string(Kelmo::SceneManagement::InAppUpdateLoadable::kIdentifier));
    }
    static Kelmo::BootstrapOptions Options() {
        Kelmo::BootstrapOptions o = KelmoWorld::FirstScene("Start");
        // The list is set to empty, so an offer takes part only when a test adds it with AddOffer.
        o.offers = std::vector<SceneLoaderBase::OfferFactory>{};
        return o;
    }
    bool Idle() { return k.StepUntil([] { return !SceneLoaderBase::IsLoadingLevel(); }); }
    KelmoWorld k;
};

TEST(SimulatedTransition, CoversAndUncoversWithoutChangingTheScene) {
    VariantWorld w;
    int covered = 0;
    // Starts outside the 0 to 1 range of an opacity, so a callback that never ran cannot pass for
    // a covered or an uncovered screen.
    float alpha_when_changed = -1;
    bool fading_when_changed = false;
    SceneLoaderBase::AddOnScreenCovered([&] { ++covered; });
    // The callback samples the fade from inside the transition: opacity is still 1 while IsFading
    // is already true, which places the call at the very start of the uncovering.
    auto h = SceneLoaderBase::SimulateTransition(
        [&] {
            alpha_when_changed = ServiceFade::Instance()->alpha();
            fading_when_changed = ServiceFade::IsFading();
        },
        {}, -1);
    ASSERT_TRUE(h);
    // Without a name from the caller the handle carries this fixed one; the overload that takes a
    // name reports that name instead, as with Shop below.
    EXPECT_EQ(h->target_scene, "Simulation-Scene");
    EXPECT_FALSE(h->visible_loading_ui);
    EXPECT_EQ(h->fade_color, math::Color(0, 0, 0, 1));
    ASSERT_TRUE(w.Idle());
    EXPECT_EQ(w.k.ActiveScene(), "Start");
    EXPECT_EQ(covered, 1);
    EXPECT_FLOAT_EQ(alpha_when_changed, 1.0f);
    EXPECT_TRUE(fading_when_changed) << "screen_changed runs after the cover starts fading out";
}

TEST(SimulatedTransition, ShowsTheAdvertisementOnceAndWaitsForItsEnd) {
    VariantWorld w;
    int shows = 0, changed = 0;
    // Only announces an advertisement and never ends it, so the test decides when the transition
    // may go on.
    Kelmo::Utility::Action show([&] {
        ++shows;
        Kelmo::Ads::AdsManager::NotifyFullscreenAdVisible(true);
    });
    SceneLoaderBase::SimulateTransition([&] { ++changed; }, show, 0.2f);
    // Two seconds is far more than the 0.2 given to the transition, so a count still at 0 means
    // the open advertisement is holding it back.
    w.k.world.Advance(2);
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(changed, 0);
    Kelmo::Ads::AdsManager::NotifyFullscreenAdVisible(false);
    ASSERT_TRUE(w.Idle());
    EXPECT_EQ(changed, 1);

    // With an advertisement already up, show_ads is not run again.
    Kelmo::Ads::AdsManager::NotifyFullscreenAdVisible(true);
    SceneLoaderBase::SimulateTransition([&] { ++changed; }, show, 0.2f);
    // Nothing reports the end of this advertisement, yet the loader becomes idle: a transition
    // waits only for an advertisement it showed itself.
    ASSERT_TRUE(w.Idle());
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(changed, 2);
}

TEST(SimulatedTransition, AThrowingScreenChangedIsLoggedAndTheTransitionCompletes) {
    VariantWorld w;
    SceneLoaderBase::SimulateTransition([] { throw std::runtime_error("no"); }, {}, 0);
    ASSERT_TRUE(w.Idle());
    EXPECT_EQ(w.k.Count(engine::LogLevel::Exception, "Kelmo SceneLoader ► On Screen Changed runtime_error - no"), 1);
    // A real switch is accepted afterwards, so the exception has not left the loader marked as
    // busy.
    EXPECT_TRUE(SceneLoaderBase::SwitchToScene("A", -1));
}

TEST(SimulatedTransition, WithOffersAndNoneAnsweringItBehavesLikeThePlainOne) {
    VariantWorld w;
    int changed = 0;
    auto h = SceneLoaderBase::SimulateTransition("Shop", [&] { ++changed; }, -1);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->target_scene, "Shop");
    ASSERT_TRUE(w.Idle());
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(w.k.ActiveScene(), "Start");
}

// Answers for Shop alone and names the scene to show in its place; a transition to another target
// gets no answer from it.
struct RateOffer : Kelmo::SceneManagement::SceneOfferBase {
    int priority() override { return 50; }
    std::vector<std::string> ScenesList() override { return {"Shop"}; }
    std::string OfferScene() override { return "RateMeScene"; }
};

TEST(SimulatedTransition, AnAnsweringOfferShowsItsSceneOnTopUntilItCompletes) {
    kelmo_test::DeviceGuard device;
    VariantWorld w;
    auto offer = std::make_shared<RateOffer>();
    SceneLoaderBase::AddOffer(offer);
    // Both scenes carry a listener, as every scene with a camera does.
    w.k.world.RegisterScene("RateMeScene", [](engine::Engine& e, engine::Scene&) {
        e.CreateGameObject("Offer Camera")->AddComponent<engine::AudioListener>();
    });
    // This listener belongs to Start and exists before the offer scene loads, so the two compete
    // once RateMeScene is added on top.
    auto* start_listener = w.k.engine().CreateGameObject("Camera")->AddComponent<engine::AudioListener>();
    int changed = 0;
    const math::Color teal{0, 0.5f, 0.5f, 1};
    // The colour is set on the returned handle after the request, and has to last for both the
    // uncovering over the offer and the second cover.
    SceneLoaderBase::SimulateTransition("Shop", [&] { ++changed; }, 0.2f)->FadeColor(teal);
    w.k.world.Advance(2);
    EXPECT_EQ(w.k.ActiveScene(), "RateMeScene");
    auto* offer_listener = w.k.engine().Find("Offer Camera")->GetComponent<engine::AudioListener>();
    EXPECT_FALSE(offer_listener->enabled()) << "one listener at a time";
    EXPECT_TRUE(start_listener->enabled());
    EXPECT_EQ(ServiceFade::Instance()->color(), teal) << "uncovered in the transition's colour";
    EXPECT_NE(w.k.engine().scenes().GetLoadedScene("Start"), nullptr) << "loaded on top";
    EXPECT_TRUE(SceneLoaderBase::IsLoadingLevel()) << "the transition stays while the offer is shown";
    EXPECT_FLOAT_EQ(ServiceFade::Instance()->alpha(), 0.0f);

    // Completing the offer starts the second half: cover again, unload RateMeScene, uncover Start.
    // One frame is enough for the cover to take its colour.
    offer->OnComplete();
    w.k.world.Step();
    EXPECT_EQ(ServiceFade::Instance()->color(), teal) << "covered again in the same colour";
    ASSERT_TRUE(w.Idle());
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(w.k.engine().scenes().GetLoadedScene("RateMeScene"), nullptr);
    EXPECT_EQ(w.k.ActiveScene(), "Start");
}

TEST(TransitionViaEmpty, FreesTheOldSceneFirstAndReportsProgressInTwoBands) {
    VariantWorld w;
    std::vector<float> progress;
    bool start_gone_before_a = false;
    SceneLoaderBase::AddOnLoadProgressChange([&](float p) {
        progress.push_back(p);
        // The opening report of exactly 0.01 is left out by the strict comparison; the later ones
        // below 0.5 must still find Start loaded.
        if (p < 0.5f && p > 0.01f) EXPECT_TRUE(w.k.engine().scenes().GetLoadedScene("Start")) << p;
        if (p == 0.5f) EXPECT_FALSE(w.k.engine().scenes().GetLoadedScene("Start")) << "half once unloaded";
        // Overwritten by each report from 0.6 up to but not including 1, so it ends with the
        // answer for the last of them.
        if (p >= 0.6f && p < 1) start_gone_before_a = !w.k.engine().scenes().GetLoadedScene("Start");
    });
    SceneLoaderBase::SwitchViaEmpty("A");
    ASSERT_TRUE(w.Idle());
    EXPECT_EQ(w.k.ActiveScene(), "A");
    EXPECT_TRUE(start_gone_before_a);
    ASSERT_FALSE(progress.empty());
    EXPECT_FLOAT_EQ(progress.front(), 0.01f);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    bool seen_half = false;
    for (float p : progress) {
        if (p == 0.5f) seen_half = true;
        // The gap between 0.5 and 0.6 separates unloading from loading, so a value such as 0.55
        // would belong to neither band and fails.
        EXPECT_TRUE(p <= 0.5f || p >= 0.6f) << p;
    }
    EXPECT_TRUE(seen_half);
    EXPECT_EQ(w.k.engine().scenes().GetLoadedScene("None"), nullptr) << "the empty scene is replaced";
}

}  // namespace
