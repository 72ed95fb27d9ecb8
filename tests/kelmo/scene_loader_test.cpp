// The scene loader and the default transition: one at a time, fade timing, progress, activation,
// stopping, fallbacks and the scene names of the game.
#include <gtest/gtest.h>

#include <vector>

#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/scene_management/in_app_update.h"
#include "kelmo/scene_management/scene_loader_base.h"
#include "kelmo/scene_management/scenes.h"
#include "kelmo/scene_management/transition_handler_main.h"
#include "kelmo/ui/service_fade.h"
#include "kelmo/ui/warning_panel.h"
#include "kelmo_world.h"

namespace {

using Kelmo::KelmoDebug;
using Kelmo::KelmoDebugExtensions;
using Kelmo::SceneManagement::SceneLoader;
using Kelmo::SceneManagement::SceneLoaderBase;
using Kelmo::SceneManagement::Scenes;
using Kelmo::UI::ServiceFade;
using kelmo_test::KelmoWorld;

// A world started in "Start" (so no automatic switch), with scenes A, B, CreativeMap and no offers.
struct LoaderWorld {
    // The settings are fixed when the world is built, while scenes are added afterwards and before
    // Start. EXPECT is used because the ASSERT macros return from the function and cannot be used
    // in a constructor.
    explicit LoaderWorld(float transition_duration = 0.5f) : k(Options(transition_duration)) {
        for (const char* s : {"Start", "A", "B", "CreativeMap"}) k.AddScene(s);
        EXPECT_TRUE(k.world.Start("Start"));
        // The store-update loadable waits for the first transition; these tests look at others.
        SceneLoaderBase::RemoveLoadable(std::string(Kelmo::SceneManagement::InAppUpdateLoadable::kIdentifier));
    }
    // Static because it runs in the initializer of k, before the object is complete.
    static Kelmo::BootstrapOptions Options(float transition_duration) {
        Kelmo::BootstrapOptions o = KelmoWorld::FirstScene("Start");
        o.settings.transition_duration = transition_duration;
        // With an empty list no offer can take a turn in these tests; the logging test also
        // expects the step that reports no offers.
        o.offers = std::vector<SceneLoaderBase::OfferFactory>{};
        return o;
    }
    // Idle means that no transition is registered any more. The screen may still be uncovering at
    // that point, because the fade-out goes on after the loader has become free.
    bool Idle() { return k.StepUntil([] { return !SceneLoaderBase::IsLoadingLevel(); }); }
    KelmoWorld k;
};

TEST(SceneLoader, RefusesASecondTransitionWhileOneRuns) {
    LoaderWorld w;
    auto first = SceneLoaderBase::SwitchToScene("A", -1);
    auto second = SceneLoaderBase::SwitchToScene("B", -1);
    ASSERT_TRUE(first);
    // A refused request does not return null but the handler of the running transition, so the
    // caller has to compare target scenes to notice that "B" was dropped.
    EXPECT_EQ(second, first) << "the second request gets the running transition";
    EXPECT_EQ(w.k.Count(engine::LogLevel::Error,
                        "Kelmo SceneLoader ► There is still a transition to the scene, so the next transition is "
                        "impossible!"),
              1);
    ASSERT_TRUE(w.Idle());
    EXPECT_EQ(w.k.ActiveScene(), "A");

    // Used once: applying the finished handler again is refused; a new request works.
    EXPECT_EQ(SceneLoaderBase::ApplyTransition(first), nullptr);
    EXPECT_EQ(w.k.Count(engine::LogLevel::Error, "The current transition is considered completed and cannot be reused."),
              1);
    ASSERT_TRUE(SceneLoaderBase::SwitchToScene("B", -1));
    ASSERT_TRUE(w.Idle());
    EXPECT_EQ(w.k.ActiveScene(), "B");
}

TEST(SceneLoader, RefusesAnEmptyOrNoneTarget) {
    LoaderWorld w;
    for (const char* target : {"", "None"}) {
        // Here a refusal does return null, unlike a request during a running transition, and no
        // transition is left registered.
        EXPECT_EQ(SceneLoaderBase::SwitchToScene(target, -1), nullptr) << target;
        EXPECT_FALSE(SceneLoaderBase::IsLoadingLevel());
    }
    EXPECT_EQ(w.k.Count(engine::LogLevel::Error, "Kelmo SceneLoader ► Switch to Null scene is impossible!"), 2);
}

TEST(SceneLoader, CoversAndUncoversInTheGivenOrTheSettingsDuration) {
    struct Case {
        float settings_duration;
        float given;
        float expected;
    };
    // A negative duration means the one from the settings, whatever its size: -0.01 gives 0.5 just
    // as -1 does. Zero is a real duration, an immediate cover, and must not be mistaken for "not
    // given".
    const Case cases[] = {{0.5f, -1, 0.5f}, {0.25f, -1, 0.25f}, {0.5f, 0.2f, 0.2f}, {0.5f, -0.01f, 0.5f}, {0.5f, 0, 0}};
    for (const Case& c : cases) {
        LoaderWorld w(c.settings_duration);
        engine::Engine& e = w.k.engine();
        // Minus one marks a moment not seen yet, so the loop below records only the first frame in
        // which each condition holds.
        double covered = -1, switched = -1, uncovered = -1;
        SceneLoaderBase::AddOnScreenCovered([&] { covered = e.time().RealtimeSinceStartup(); });
        auto handler = SceneLoaderBase::SwitchToScene("A", c.given);
        ASSERT_TRUE(handler);
        EXPECT_FLOAT_EQ(handler->fade_in_duration, c.expected);
        EXPECT_FLOAT_EQ(handler->fade_out_duration, c.expected);
        w.k.world.Step(1);  // the transition begins in the frame after the request
        const double begun = e.time().RealtimeSinceStartup();
        // Runs on the world's clock, not the machine's. The two fades take at most half a second
        // each, so three seconds leave ample room for them and the load.
        while (e.time().RealtimeSinceStartup() < 3) {
            w.k.world.Step(1);
            // The first frame in which the loader is free again; the fade-out is measured from
            // here.
            if (switched < 0 && !SceneLoaderBase::IsLoadingLevel()) switched = e.time().RealtimeSinceStartup();
            ServiceFade* fade = ServiceFade::Instance();
            // An opacity of zero counts only after the switch, because the screen is uncovered
            // before the fade-in as well.
            if (switched >= 0 && uncovered < 0 && fade && fade->alpha() == 0) uncovered = e.time().RealtimeSinceStartup();
        }
        // Within a frame: the opacity moves by whole frames of real time.
        EXPECT_NEAR(covered - begun, c.expected, 1.0 / 60 + 1e-3) << c.given;
        EXPECT_NEAR(uncovered - switched, c.expected, 1.0 / 60 + 1e-3) << c.given;
    }
}

TEST(SceneLoader, ReportsProgressAndLogsEachStep) {
    // A duration of zero takes the fades out of the way, leaving only the steps of the transition.
    LoaderWorld w(0);
    // The step messages belong to this debug category, so it is switched on before the request.
    KelmoDebugExtensions::SetEnabled(KelmoDebug::SceneLoader, true);
    std::vector<float> progress;
    SceneLoaderBase::AddOnLoadProgressChange([&](float p) { progress.push_back(p); });
    SceneLoaderBase::SwitchToScene("A", -1);
    ASSERT_TRUE(w.Idle());
    // Exact comparison works because the expected values are the same float literals. There are
    // exactly three reports, which the test of the throwing listener counts on as well.
    EXPECT_EQ(progress, (std::vector<float>{0.01f, 0.05f, 1.0f}));

    const char* const steps[] = {"Apply TransitionHandlerMain: A",
                                 "Prepare default transition",
                                 "Check Scene Offers skipped, offers not found",
                                 "All Offers are checked and skipped",
                                 "Start coroutine of Load scene resources",
                                 "Not found waiting respurces for target scene",
                                 "Load target scene: A",
                                 "Complete TransitionHandlerMain: A"};
    // The index of the next awaited step. It moves on only when a message equals that step, so
    // other messages may stand in between but the order is enforced. If the loop ends early,
    // steps[at] names the first step that was not found.
    std::size_t at = 0;
    for (const auto& entry : w.k.world.logs())
        if (at < std::size(steps) && entry.message == "Kelmo SceneLoader ► " + std::string(steps[at])) ++at;
    EXPECT_EQ(at, std::size(steps)) << "missing or out of order: " << (at < std::size(steps) ? steps[at] : "");
}

TEST(SceneLoader, AThrowingProgressListenerIsLoggedAndTheTransitionGoesOn) {
    LoaderWorld w(0);
    SceneLoaderBase::AddOnLoadProgressChange([](float) { throw std::runtime_error("bar broke"); });
    SceneLoaderBase::SwitchToScene("A", -1);
    ASSERT_TRUE(w.Idle());
    EXPECT_EQ(w.k.ActiveScene(), "A");
    // One exception for each of the three progress reports: a listener that throws stays
    // subscribed and is called again.
    EXPECT_EQ(w.k.Count(engine::LogLevel::Exception, "Kelmo SceneLoader ► OnLoadProgressChange runtime_error - bar broke"),
              3);
}

TEST(SceneLoader, HeldActivationKeepsTheOldSceneCoveredUntilAllowed) {
    LoaderWorld w;
    auto handler = SceneLoaderBase::SwitchToScene("A", -1);
    // Activation is held back before any frame runs, so the load has no chance to switch the scene
    // first.
    handler->AllowSceneActivation(false);
    // Three seconds are far more than the half-second fade, so the transition is waiting for
    // permission and not still covering the screen.
    w.k.world.Advance(3);
    EXPECT_EQ(w.k.ActiveScene(), "Start");
    EXPECT_TRUE(SceneLoaderBase::IsLoadingLevel());
    EXPECT_FLOAT_EQ(ServiceFade::Instance()->alpha(), 1.0f);
    auto* main = dynamic_cast<Kelmo::SceneManagement::TransitionHandlerMain*>(handler.get());
    ASSERT_TRUE(main && main->operation);
    // A held load rests at 0.9; the remainder belongs to the activation.
    EXPECT_FLOAT_EQ(main->operation->progress(), 0.9f);

    handler->AllowSceneActivation(true);
    ASSERT_TRUE(w.Idle());
    EXPECT_EQ(w.k.ActiveScene(), "A");
}

TEST(SceneLoader, StopEndsTheTransitionAtOnceWithAnImmediateFadeOut) {
    LoaderWorld w;
    auto handler = SceneLoaderBase::SwitchToScene("A", -1);
    // Holding the activation keeps the transition alive through the next second, so that Stop has
    // something to end.
    handler->AllowSceneActivation(false);
    w.k.world.Advance(1);
    ASSERT_TRUE(handler->loadAction.IsRunning());
    Kelmo::SceneManagement::TransitionHandler::Stop();
    // No frame runs between Stop and these checks, so the loader, the running action and the
    // opacity must all be reset within the call. The opacity is zero at once, although the
    // settings ask for half a second.
    EXPECT_FALSE(SceneLoaderBase::IsLoadingLevel());
    EXPECT_FALSE(handler->loadAction.IsRunning());
    EXPECT_FLOAT_EQ(ServiceFade::Instance()->alpha(), 0.0f);
    // Another second shows that the abandoned load does not bring up "A" later.
    w.k.world.Advance(1);
    EXPECT_EQ(w.k.ActiveScene(), "Start");
}

TEST(SceneLoader, StopDuringTheFadeInLoadsNothing) {
    LoaderWorld w;
    SceneLoaderBase::SwitchToScene("A", -1);
    // A quarter of a second is half of the default fade, so Stop falls into the covering phase.
    w.k.world.Advance(0.25f);
    Kelmo::SceneManagement::TransitionHandler::Stop();
    w.k.world.Advance(2);
    EXPECT_EQ(w.k.ActiveScene(), "Start");
    EXPECT_FALSE(SceneLoaderBase::IsLoadingLevel());
}

TEST(SceneLoader, AMissingTargetFallsBackToTheFirstScene) {
    LoaderWorld w;
    // Moves away from "Start" first; otherwise ending there would not tell a fallback from a
    // transition that did nothing.
    SceneLoaderBase::SwitchToScene("A", -1);
    ASSERT_TRUE(w.Idle());
    SceneLoaderBase::SwitchToScene("NoSuchScene", -1);
    ASSERT_TRUE(w.Idle());
    EXPECT_EQ(w.k.ActiveScene(), "Start");
}

TEST(SceneLoader, AMissingFirstSceneShowsTheNoConnectionPanelAndStaysRegistered) {
    // "Lost" is configured as the first scene but never added, so both the target and the fallback
    // are missing.
    Kelmo::BootstrapOptions o = KelmoWorld::FirstScene("Lost");
    o.register_framework_scenes = false;
    KelmoWorld k(o);
    k.AddScene("Start");
    ASSERT_TRUE(k.world.Start("Start"));
    SceneLoaderBase::SwitchToScene("Elsewhere", -1);
    k.world.Advance(2);
    // Counted after two seconds of frames: the error is logged once and not repeated in each
    // frame.
    EXPECT_EQ(k.Count(engine::LogLevel::Error, "Kelmo SceneLoader ► First scene Lost are not found."), 1);
    EXPECT_TRUE(Kelmo::UI::WarningPanel::IsShown());
    // The transition is not given up when even the fallback is missing. Code that waits for the
    // loader to become free keeps waiting here, behind the warning panel.
    EXPECT_TRUE(SceneLoaderBase::IsLoadingLevel());
    EXPECT_EQ(k.ActiveScene(), "Start");
}

TEST(SceneLoader, SetTargetSceneWorksOnlyDuringATransition) {
    LoaderWorld w;
    SceneLoaderBase::SetTargetScene("A");
    EXPECT_EQ(w.k.Count(engine::LogLevel::Error,
                        "Kelmo SceneLoader ► You can set the target scene only when switching the scene transition."),
              1);
    // Without a transition the target name is that of the active scene, and the refused call has
    // not changed it.
    EXPECT_EQ(SceneLoaderBase::GetTargetSceneName(), "Start");
    SceneLoaderBase::SwitchToScene("A", -1);
    // The target is replaced after the request but before the next frame, in which the transition
    // begins.
    SceneLoaderBase::SetTargetScene("B");
    EXPECT_EQ(SceneLoaderBase::GetTargetSceneName(), "B");
    ASSERT_TRUE(w.Idle());
    EXPECT_EQ(w.k.ActiveScene(), "B");
}

TEST(SceneLoader, TransitionMethodNoneSwitchesWithoutFades) {
    LoaderWorld w;
    // The method wins over the duration: the 2.0 passed here is ignored and both fades are zero,
    // so four frames are enough to arrive.
    auto h = SceneLoaderBase::SwitchToScene("A", Kelmo::TransitionMethod::None, 2.0f, engine::LoadSceneMode::Single);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->fade_in_duration, 0);
    EXPECT_EQ(h->fade_out_duration, 0);
    w.k.world.Step(4);
    EXPECT_EQ(w.k.ActiveScene(), "A");
}

TEST(SceneLoader, IsSceneActiveIgnoresCaseAndTakesNoneForTheBuildsFirstScene) {
    LoaderWorld w;
    struct Case {
        const char* active;
        const char* asked;
        bool expected;
    };
    // "none" stands for the build's first scene, InitScene, and not for the first scene set in the
    // options: with "Start" active the answer is false. Both words are compared without regard to
    // case.
    const Case cases[] = {
        {"Start", "start", true}, {"Start", "A", false},       {"Start", "none", false},
        {"InitScene", "none", true}, {"InitScene", "NONE", true}, {"InitScene", "initscene", true},
    };
    for (const Case& c : cases) {
        // Loads the scene directly, without a transition, so only the name comparison is tested.
        w.k.engine().scenes().LoadNow(c.active);
        EXPECT_EQ(SceneLoaderBase::IsSceneActive(c.asked), c.expected) << c.active << " / " << c.asked;
    }
    // The last case left InitScene active, and its direct load replaced "Start".
    EXPECT_FALSE(SceneLoaderBase::IsSceneLoaded("Start"));
}

TEST(SceneLoader, TheGameNamesScenesByTheirMembers) {
    LoaderWorld w;
    std::vector<std::pair<Scenes, Scenes>> changes;
    SceneLoader::AddOnSceneLoaded([&](Scenes from, Scenes to) { changes.emplace_back(from, to); });
    auto h = SceneLoader::SwitchToScene(Scenes::Kick, -1);
    ASSERT_TRUE(h);
    // The Kick member leads to the scene "CreativeMap", and the current scene is then reported as
    // CreativeMap. Code that compares the current scene with the member it asked for has to allow
    // for this.
    EXPECT_EQ(h->target_scene, "CreativeMap");
    ASSERT_TRUE(w.Idle());
    EXPECT_EQ(SceneLoader::GetCurrentScene(), Scenes::CreativeMap);
    SceneLoaderBase::SwitchToScene("A", -1);
    ASSERT_TRUE(w.Idle());
    // A scene without a member of its own is reported as None. For the same reason the first
    // recorded change below starts from None, although "Start" was active.
    EXPECT_EQ(SceneLoader::GetCurrentScene(), Scenes::None);
    EXPECT_EQ(changes, (std::vector<std::pair<Scenes, Scenes>>{{Scenes::None, Scenes::CreativeMap},
                                                               {Scenes::CreativeMap, Scenes::None}}));
    EXPECT_EQ(Kelmo::SceneManagement::SceneName(Scenes::RateMeScene), "RateMeScene");
    // A number that has no member gives an empty name.
    EXPECT_EQ(Kelmo::SceneManagement::SceneName(static_cast<Scenes>(3)), "");
}

}  // namespace
