// Scene offers: asked by priority, the first taker ends the asking, failures and invalid offers,
// the offer base's own scene and interval, the interstitial advertisement and the sleep rule.
#include <gtest/gtest.h>

#include <vector>

#include "kelmo/ads/ads_manager.h"
#include "kelmo/scene_management/ads_offers.h"
#include "kelmo/scene_management/in_app_update.h"
#include "kelmo/scene_management/scene_loader_base.h"
#include "kelmo/scene_management/scene_offer_base.h"
#include "kelmo/scene_management/sleepless_scene_offer.h"
#include "kelmo_world.h"

namespace {

using Kelmo::SceneManagement::ISceneOffer;
using Kelmo::SceneManagement::OfferReply;
using Kelmo::SceneManagement::SceneLoaderBase;
using kelmo_test::KelmoWorld;

// Drives scene changes in a small simulated game and checks which offer takes the turn and what
// the loader remembers afterwards. OfferWorld starts in "Start" and passes its offer factories to
// the loader through the bootstrap options; more offers are added by hand once it runs. A test
// then either calls CheckAllOffers and reads the reply, or calls SwitchToScene and steps frames
// with Idle until the loader has finished. The loader is reached through static calls, so each
// test, and each case that needs a clean offer list, builds its own world.
struct OfferWorld {
    explicit OfferWorld(std::vector<SceneLoaderBase::OfferFactory> offers = {}) : k(Options(std::move(offers))) {
        for (const char* s : {"Start", "A", "B", "RateMeScene"}) k.AddScene(s);
        EXPECT_TRUE(k.world.Start("Start"));
        // The update check is taken out once the game has started, so no later transition in these
        // tests has it to wait for.
        SceneLoaderBase::RemoveLoadable(std::string(Kelmo::SceneManagement::InAppUpdateLoadable::kIdentifier));
    }
    static Kelmo::BootstrapOptions Options(std::vector<SceneLoaderBase::OfferFactory> offers) {
        Kelmo::BootstrapOptions o = KelmoWorld::FirstScene("Start");
        o.offers = std::move(offers);
        return o;
    }
    bool Idle() { return k.StepUntil([] { return !SceneLoaderBase::IsLoadingLevel(); }); }
    // Declared before the world, so it is built first and destroyed last: the world lives wholly
    // inside the guard.
    kelmo_test::DeviceGuard device;
    KelmoWorld k;
};

// Records when it is asked and answers as told.
struct ScriptedOffer : ISceneOffer {
    // The log is borrowed and shared between offers, so it has to outlive the last asking.
    // Priorities double as names in it, which is why each offer in a test gets a different one.
    ScriptedOffer(int p, OfferReply r, std::vector<int>* log) : prio(p), reply(r), asked(log) {}
    bool IsEmpty() override { return false; }
    bool IsValid() override { return valid; }
    int priority() override { return prio; }
    OfferReply TryShow(const std::string&, const std::string&) override {
        // Logged before the throw, so an offer that fails still counts as asked.
        asked->push_back(prio);
        if (throws) throw std::runtime_error("offer broke");
        return reply;
    }
    std::vector<std::string> ScenesList() override { return {}; }
    std::string OfferScene() override { return {}; }
    int prio;
    OfferReply reply;
    std::vector<int>* asked;
    bool valid = true;
    bool throws = false;
};

TEST(SceneOffers, AreAskedFromTheHighestPriorityAndTheFirstTakerEndsTheAsking) {
    struct Case {
        const char* name;
        OfferReply reply_of_40;
        std::vector<int> asked;
        OfferReply result;
    };
    const Case cases[] = {
        {"redirect", OfferReply::ShownNoAds, {80, 40}, OfferReply::ShownNoAds},
        {"advertisement", OfferReply::ShowWithAds, {80, 40}, OfferReply::ShowWithAds},
        {"nobody", OfferReply::Skipped, {80, 40, -300}, OfferReply::Skipped},
    };
    for (const Case& c : cases) {
        OfferWorld w;
        std::vector<int> asked;
        // Added as -300, 80, 40, which is neither rising nor falling, so a log of 80, 40, -300 can
        // only come from the loader's own ordering. When 40 takes the turn, -300 must be missing
        // from the log.
        for (int p : {-300, 80}) SceneLoaderBase::AddOffer(std::make_shared<ScriptedOffer>(p, OfferReply::Skipped, &asked));
        SceneLoaderBase::AddOffer(std::make_shared<ScriptedOffer>(40, c.reply_of_40, &asked));
        EXPECT_EQ(SceneLoaderBase::CheckAllOffers("A", "B"), c.result) << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
        // Only ShownNoAds diverts the change, so only then is the target "B" kept to be resumed
        // later. An advertisement or a round of skips leaves the name empty, while the scene being
        // left is recorded in all three cases.
        EXPECT_EQ(SceneLoaderBase::GetSuspendedSceneName(), c.result == OfferReply::ShownNoAds ? "B" : "") << c.name;
        EXPECT_EQ(SceneLoaderBase::GetPreviousSceneName(), "A") << c.name;
    }
}

TEST(SceneOffers, AThrowingOfferIsSkippedAndAnInvalidOneRemoved) {
    OfferWorld w;
    std::vector<int> asked;
    auto broken = std::make_shared<ScriptedOffer>(80, OfferReply::ShownNoAds, &asked);
    broken->throws = true;
    auto invalid = std::make_shared<ScriptedOffer>(60, OfferReply::ShownNoAds, &asked);
    invalid->valid = false;
    auto fine = std::make_shared<ScriptedOffer>(10, OfferReply::Skipped, &asked);
    for (auto& o : {broken, invalid, fine}) SceneLoaderBase::AddOffer(o);
    SceneLoaderBase::AddOffer(fine);  // the same offer is never listed twice
    EXPECT_EQ(SceneLoaderBase::Offers().size(), 3u);

    // The broken offer would have replied ShownNoAds, but its exception counts as a skip and the
    // asking goes on to 10. The invalid one at 60 is dropped without being asked, so the log reads
    // 80, 10 and two offers remain: throwing does not cost an offer its place.
    EXPECT_EQ(SceneLoaderBase::CheckAllOffers("A", "B"), OfferReply::Skipped);
    EXPECT_EQ(asked, (std::vector<int>{80, 10}));
    EXPECT_EQ(w.k.Count(engine::LogLevel::Exception, "Kelmo SceneLoader ► offer runtime_error - offer broke"), 1);
    EXPECT_EQ(SceneLoaderBase::Offers().size(), 2u);
    EXPECT_FALSE(SceneLoaderBase::HasOffer(invalid.get()));
}

// A rating request in its own scene, offered when leaving "A".
struct RateOffer : Kelmo::SceneManagement::SceneOfferBase {
    int priority() override { return 50; }
    // Matched against the scene being left, not the target: Start to A passes undisturbed, A to B
    // is interrupted.
    std::vector<std::string> ScenesList() override { return {"A"}; }
    std::string OfferScene() override { return "RateMeScene"; }
};

TEST(SceneOffers, AnOfferSceneInterruptsTheChangeAndCompletingItGoesOnToTheTarget) {
    OfferWorld w;
    auto offer = std::make_shared<RateOffer>();
    SceneLoaderBase::AddOffer(offer);
    SceneLoaderBase::SwitchToScene("A", -1);
    ASSERT_TRUE(w.Idle());
    EXPECT_EQ(w.k.ActiveScene(), "A") << "not offered when leaving Start";

    SceneLoaderBase::SwitchToScene("B", -1);
    ASSERT_TRUE(w.Idle());
    EXPECT_EQ(w.k.ActiveScene(), "RateMeScene");
    EXPECT_EQ(SceneLoaderBase::GetSuspendedSceneName(), "B");
    EXPECT_EQ(SceneLoaderBase::GetPreviousSceneName(), "A");

    offer->OnComplete();  // no transition runs: the loader goes on to the interrupted target
    ASSERT_TRUE(w.Idle());
    EXPECT_EQ(w.k.ActiveScene(), "B");
    EXPECT_EQ(SceneLoaderBase::GetPreviousSceneName(), "A") << "the offer's own scene is never the previous scene";

    // Within 65 s of game time it does not take the turn again; afterwards it does.
    for (float wait : {10.0f, 60.0f}) {
        // The waits add up, because a turn the offer lets pass does not restart its interval.
        // After 10 s it is still too early and "B" loads; the further 60 s make at least 70 s,
        // past the 65 s limit, so the offer scene comes up again.
        SceneLoaderBase::SwitchToScene("A", -1);
        ASSERT_TRUE(w.Idle());
        w.k.world.Advance(wait);
        SceneLoaderBase::SwitchToScene("B", -1);
        ASSERT_TRUE(w.Idle());
        EXPECT_EQ(w.k.ActiveScene(), wait < 60 ? "B" : "RateMeScene") << wait;
    }
}

TEST(SceneOffers, AnOfferSceneIsNotOfferedOffline) {
    OfferWorld w;
    // The route from A to B is the one that leads to the offer scene when the device is online, so
    // reachability alone decides the outcome here.
    w.device->reachable = false;
    SceneLoaderBase::AddOffer(std::make_shared<RateOffer>());
    SceneLoaderBase::SwitchToScene("A", -1);
    ASSERT_TRUE(w.Idle());
    SceneLoaderBase::SwitchToScene("B", -1);
    ASSERT_TRUE(w.Idle());
    EXPECT_EQ(w.k.ActiveScene(), "B");
}

TEST(SceneOffers, AnOfferWhoseSceneIsMissingIsNeverRegistered) {
    struct Ghost : RateOffer {
        // AddOffer checks the offer's scene against the known ones, so this offer is turned away
        // at registration and not when its turn comes.
        std::string OfferScene() override { return "NoSuchScene"; }
    };
    OfferWorld w;
    SceneLoaderBase::AddOffer(std::make_shared<Ghost>());
    EXPECT_TRUE(SceneLoaderBase::Offers().empty());
}

// An advertising service whose interstitial stays up until the test closes it.
struct ScriptedAds : Kelmo::Ads::IAdsService {
    int shown = 0;
    bool ShowInterstitial() override {
        ++shown;
        // Reports the advertisement as visible and returns without closing it. The transition
        // stays held until the test sends the matching false.
        Kelmo::Ads::AdsManager::NotifyFullscreenAdVisible(true);
        return true;
    }
    void SetBannerVisible(bool) override {}
    void SetBannerPosition(Kelmo::Ads::BannerPosition) override {}
    void ApplySceneBannerRule(const std::string&) override {}
    void SetSoundMuted(bool) override {}
};

TEST(SceneOffers, TheInterstitialOfferHoldsTheTransitionUntilTheAdvertisementCloses) {
    OfferWorld w(Kelmo::GameSceneOffers());
    auto ads = std::make_unique<ScriptedAds>();
    // Taken before the move, since the manager owns the service from then on; the pointer is good
    // only while the manager keeps it.
    ScriptedAds* service = ads.get();
    Kelmo::Ads::AdsManager::SetService(std::move(ads));
    ASSERT_EQ(SceneLoaderBase::Offers().size(), 1u) << "only the interstitial offer is registered";

    SceneLoaderBase::SwitchToScene("A", -1);
    w.k.world.Advance(3);
    EXPECT_EQ(service->shown, 1);
    EXPECT_EQ(w.k.ActiveScene(), "Start") << "waits while the advertisement is up";
    EXPECT_TRUE(SceneLoaderBase::IsLoadingLevel());

    Kelmo::Ads::AdsManager::NotifyFullscreenAdVisible(false);
    ASSERT_TRUE(w.Idle());
    EXPECT_EQ(w.k.ActiveScene(), "A");

    // Leaving the scenes it must not interrupt asks for nothing.
    w.k.engine().scenes().LoadNow("RateMeScene");
    // The scene before this was loaded directly and not through the loader, so the count of 1
    // still stands for the first transition alone.
    SceneLoaderBase::SwitchToScene("B", -1);
    ASSERT_TRUE(w.Idle());
    EXPECT_EQ(service->shown, 1);
    EXPECT_EQ(w.k.ActiveScene(), "B");
}

TEST(SceneOffers, TheGamesSleepRuleKeepsTheScreenAwakeWithoutRegisteringAnOffer) {
    OfferWorld w(Kelmo::GameSceneOffers());
    EXPECT_EQ(w.k.engine().screen().sleepTimeout, -2);
    // Asking for the list is what applies the sleep rule: the timeout is still -2 just before this
    // call and -1 just after it. The rule does its work without ending up in the list.
    auto offers = SceneLoaderBase::Offers();
    EXPECT_EQ(w.k.engine().screen().sleepTimeout, -1);
    EXPECT_FALSE(SceneLoaderBase::FindOffer<Kelmo::SceneManagement::SleeplessSceneOffer>());
    EXPECT_FALSE(SceneLoaderBase::FindOffer<Kelmo::Ads::PremiumInterAdOffer>());
    EXPECT_TRUE(SceneLoaderBase::FindOffer<Kelmo::Ads::InterstitialAdsOffer>());
}

TEST(SceneOffers, ASleeplessOfferSetsTheSleepTimeoutByTheTargetScene) {
    // Here the list names target scenes, unlike the rating offer's, which names scenes being left.
    struct PlaySceneAwake : Kelmo::SceneManagement::SleeplessSceneBaseOffer {
        std::vector<std::string> ScenesList() override { return {"B"}; }
    };
    OfferWorld w;
    auto offer = std::make_shared<PlaySceneAwake>();
    SceneLoaderBase::AddOffer(offer);
    struct Case {
        const char* from;
        const char* to;
        int timeout;
    };
    // Only the change into "B" gives -1; leaving "B" and staying in "A" both give 60. The reply is
    // Skipped each time, so setting the timeout never takes the turn from other offers.
    const Case cases[] = {{"A", "B", -1}, {"B", "A", 60}, {"A", "A", 60}};
    for (const Case& c : cases) {
        EXPECT_EQ(SceneLoaderBase::CheckAllOffers(c.from, c.to), OfferReply::Skipped);
        EXPECT_EQ(w.k.engine().screen().sleepTimeout, c.timeout) << c.from << " -> " << c.to;
    }
}

}  // namespace
