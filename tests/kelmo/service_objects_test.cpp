// Service objects: one agent per kind, the guarded container, application events, the pause
// service with its lock against system pauses, and the key listener with the back key.
#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "kelmo/ads/ads_manager.h"
#include "kelmo/scene_management/scene_loader_base.h"
#include "kelmo/services/application_event_agent.h"
#include "kelmo/services/key_listener.h"
#include "kelmo/services/next_frame_call.h"
#include "kelmo/services/pause_manager.h"
#include "kelmo/services/routine_handler.h"
#include "kelmo/services/service_container.h"
#include "kelmo_world.h"

namespace {

using Kelmo::ApplicationEventAgent;
using Kelmo::KeyListener;
using Kelmo::PauseManager;
using Kelmo::ServiceContainer;
using kelmo_test::KelmoWorld;

// The fixture for the tests of this group: a running world with "Start" loaded and "Other" ready
// as the target of scene changes. Its destructor matters too, since shutting the engine down
// raises the quit event that one test waits for.
struct ServiceWorld {
    ServiceWorld() : k(KelmoWorld::FirstScene("Start")) {
        k.AddScene("Start");
        k.AddScene("Other");
        EXPECT_TRUE(k.world.Start("Start"));
    }
    KelmoWorld k;
};

// The agent made first wins. The second one, added to an unrelated object, is gone after one
// frame, and the first keeps its address even after a scene load.
TEST(ServiceObjects, ASecondAgentOfAKindRemovesItselfAndTheContainerSurvivesScenes) {
    ServiceWorld w;
    KeyListener* agent = KeyListener::CheckAgent();
    ASSERT_NE(agent, nullptr);
    engine::GameObject* stray = w.k.engine().CreateGameObject("Stray");
    stray->AddComponent<KeyListener>();
    // One frame gives the duplicate time to go before the objects are counted.
    w.k.world.Step(1);
    EXPECT_EQ(KeyListener::Instance(), agent);
    EXPECT_EQ(w.k.engine().FindObjectsOfType<KeyListener>(true).size(), 1u);

    w.k.engine().scenes().Load("Other");
    w.k.world.Step(1);
    ASSERT_NE(ServiceContainer::container(), nullptr);
    EXPECT_EQ(ServiceContainer::container()->name(), "ServiceContainer");
    EXPECT_EQ(ServiceContainer::canvas()->name(), "ServiceCanvas");
    // The canvas is a child of the container, so it lives as long as the container does.
    EXPECT_EQ(ServiceContainer::canvas()->transform().parent(), &ServiceContainer::container()->transform());
    EXPECT_EQ(KeyListener::Instance(), agent) << "agents live on the persistent container";
}

// The guard refuses the container with an error but passes other objects on to be destroyed. The
// frame after each request matters: without it, a destruction that was still pending would look
// like a refusal.
TEST(ServiceObjects, TheContainerCannotBeDestroyedThroughTheGuard) {
    ServiceWorld w;
    engine::GameObject* container = ServiceContainer::container();
    Kelmo::AgentObjectBase::Destroy(container);
    w.k.world.Step(1);
    EXPECT_EQ(w.k.Count(engine::LogLevel::Error, "It is impossible to destroy a service container!"), 1);
    EXPECT_EQ(ServiceContainer::container(), container);

    engine::GameObject* other = w.k.engine().CreateGameObject("Other");
    // The Ref turns false once the object is gone, whereas the raw pointer could no longer be
    // checked after the Step.
    engine::Ref<engine::GameObject> ref(other);
    Kelmo::AgentObjectBase::Destroy(other);
    w.k.world.Step(1);
    EXPECT_FALSE(ref);
}

TEST(ServiceObjects, AMissingTemplateIsAWarningAndNoAgent) {
    ServiceWorld w;
    // The type passes itself to the base, so it is a kind of agent with an instance of its own.
    // Its name appears in the warning below.
    struct Themed final : Kelmo::AgentObject<Themed> {};
    // Nothing is registered under this path, so no agent is made, and Exists() stays false instead
    // of reporting a half-built one.
    EXPECT_FALSE(Themed::CheckAgent("Themes/Dark"));
    EXPECT_EQ(w.k.Count(engine::LogLevel::Warning, "Themed: Prefab not found to path Themes/Dark"), 1);
    EXPECT_FALSE(Themed::Exists());
}

TEST(ServiceObjects, ApplicationEventsReachTheirListenersAndQuitSavesPreferences) {
    // This and the counter are declared outside the inner block on purpose. The listeners and the
    // saver hold them by reference and run while the world is being destroyed, so both must
    // outlive it.
    std::vector<std::string> seen;
    int saves = 0;
    {
        ServiceWorld w;
        Kelmo::NextFrameCall::SetPrefsSaver([&] { ++saves; });
        ApplicationEventAgent::AddOnPause([&](bool p) { seen.push_back(p ? "paused" : "resumed"); });
        ApplicationEventAgent::AddOnFocus([&](bool f) { seen.push_back(f ? "focus" : "blur"); });
        ApplicationEventAgent::AddOnQuit([&] { seen.push_back("quit"); });
        w.k.engine().SendApplicationPause(true);
        w.k.engine().SendApplicationFocus(false);
        w.k.engine().SendApplicationPause(false);
    }  // the engine shuts down
    EXPECT_EQ(seen, (std::vector<std::string>{"paused", "blur", "resumed", "quit"}));
    // One save for the whole run, made without stepping a frame: a save left to the next frame
    // would be lost at shutdown.
    EXPECT_EQ(saves, 1);
}

// Pauses come from two sides: the system, through the engine's application event, and the game,
// through SetPause. A game pause sets IsAppPauseAllowed to false, and until the game resumes,
// system events change nothing.
TEST(PauseManager, TheGamesPauseLocksOutSystemPausesUntilItResumes) {
    struct Step {
        const char* what;
        bool expect_paused;
        bool expect_allowed;
    };
    ServiceWorld w;
    std::vector<bool> events;
    PauseManager::AddOnPause([&](bool p) { events.push_back(p); });
    const auto system = [&](bool p) { w.k.engine().SendApplicationPause(p); };

    // The rows run in order and each starts from the state the previous one left, so a row cannot
    // be moved or removed alone. Rows 4 and 5 are the core: while locked, a system resume must not
    // wake a game that paused itself.
    const std::pair<std::function<void()>, Step> script[] = {
        {[&] { system(true); }, {"system pause", true, true}},
        {[&] { system(false); }, {"system resume", false, true}},
        {[&] { PauseManager::SetPause(true); }, {"game pause", true, false}},
        {[&] { system(true); }, {"system pause while locked", true, false}},
        {[&] { system(false); }, {"system resume while locked", true, false}},
        {[&] { PauseManager::SetPause(false); }, {"game resume", false, true}},
        {[&] { system(true); }, {"system pause again", true, true}},
        {[&] { PauseManager::TogglePause(); }, {"game resume of a system pause", false, true}},
    };
    for (const auto& [act, step] : script) {
        act();
        EXPECT_EQ(PauseManager::IsPaused(), step.expect_paused) << step.what;
        EXPECT_EQ(PauseManager::IsAppPauseAllowed(), step.expect_allowed) << step.what;
        // The time scale has to follow the paused state in each row, including the locked ones.
        EXPECT_FLOAT_EQ(w.k.engine().time().Scale(), step.expect_paused ? 0.0f : 1.0f) << step.what;
    }
    // Eight rows but six events: listeners hear changes only, and the two locked rows change
    // nothing.
    EXPECT_EQ(events, (std::vector<bool>{true, false, true, false, true, false}));
}

TEST(PauseManager, TheSameStateChangesNothingAndAdvertisementsBlockSystemPauses) {
    ServiceWorld w;
    int events = 0;
    PauseManager::AddOnPause([&](bool) { ++events; });
    // The world is not paused at this point, so applying false is no change and raises no event.
    PauseManager::ApplyPauseState(false);
    EXPECT_EQ(events, 0);

    // While a fullscreen advertisement is reported as visible, a system pause is ignored. Once it
    // is reported as gone, the next system pause is taken again.
    Kelmo::Ads::AdsManager::NotifyFullscreenAdVisible(true);
    w.k.engine().SendApplicationPause(true);
    EXPECT_FALSE(PauseManager::IsPaused());
    Kelmo::Ads::AdsManager::NotifyFullscreenAdVisible(false);
    w.k.engine().SendApplicationPause(true);
    EXPECT_TRUE(PauseManager::IsPaused());
}

TEST(PauseManager, KeepsTheTimeScaleAtZeroWhilePausedAndHoldsTheSound) {
    ServiceWorld w;
    // The null backend gives the engine an audio system to hold without needing a sound device.
    w.k.engine().AddSubsystem<engine::AudioSystem>(engine::AudioBackend::Null);
    PauseManager::SetPause(true);
    EXPECT_TRUE(engine::AudioListener::pause(w.k.engine()));
    w.k.engine().time().SetScale(1);  // something else sets it back
    // The scale was just overwritten with 1. These frames show that the pause is enforced while it
    // lasts and is not set only once at the start.
    w.k.world.Advance(0.2f);
    EXPECT_FLOAT_EQ(w.k.engine().time().Scale(), 0.0f);
    PauseManager::SetPause(false);
    EXPECT_FALSE(engine::AudioListener::pause(w.k.engine()));
    // The opposite check: after resuming, later frames must not force the scale back to 0.
    w.k.world.Advance(0.2f);
    EXPECT_FLOAT_EQ(w.k.engine().time().Scale(), 1.0f);
}

// Back is reported to listeners as Escape, so they handle one key for both. The three frames after
// the press also show that one press raises one event.
TEST(KeyListener, TheBackKeyRaisesTheEventExceptDuringATransition) {
    ServiceWorld w;
    std::vector<engine::Key> pressed;
    KeyListener::AddOnKeyPressed([&](engine::Key k) { pressed.push_back(k); });
    EXPECT_TRUE(KeyListener::Instance()->enabled());
    w.k.world.feed().KeyDown(engine::Key::Back);
    w.k.world.feed().KeyUp(engine::Key::Back);
    w.k.world.Step(3);
    EXPECT_EQ(pressed, (std::vector<engine::Key>{engine::Key::Escape}));

    // Starts the transition before the key is fed, so the press falls inside it and the count
    // stays at 1.
    Kelmo::SceneManagement::SceneLoaderBase::SwitchToScene("Other", -1);
    w.k.world.feed().KeyDown(engine::Key::Escape);
    w.k.world.feed().KeyUp(engine::Key::Escape);
    w.k.world.Step(3);
    EXPECT_EQ(pressed.size(), 1u) << "keys are ignored while the scene changes";
}

// The agent is enabled only while it has both a key to watch and a listener to tell. Here the keys
// run out while the listener stays; Escape is on the list without having been added.
TEST(KeyListener, WatchesEachKeyOnceAndStopsWithTheLastKey) {
    ServiceWorld w;
    std::vector<engine::Key> pressed;
    KeyListener::AddKey(engine::Key::F1, [&](engine::Key k) { pressed.push_back(k); });
    // The second AddKey for F1 brings no listener and leaves the list unchanged, so F1 appears
    // once and its press is reported once.
    KeyListener::AddKey(engine::Key::F1);
    EXPECT_EQ(KeyListener::WatchedKeys(), (std::vector<engine::Key>{engine::Key::Escape, engine::Key::F1}));
    w.k.world.feed().KeyDown(engine::Key::F1);
    w.k.world.Step(2);
    EXPECT_EQ(pressed, (std::vector<engine::Key>{engine::Key::F1}));

    KeyListener::RemoveKey(engine::Key::Escape);
    KeyListener::RemoveKey(engine::Key::F1);
    EXPECT_FALSE(KeyListener::Instance()->enabled()) << "no key left, though a listener is";
    // A key alone is enough to enable the agent again, because the listener from the first AddKey
    // is still there.
    KeyListener::AddKey(engine::Key::F2);
    EXPECT_TRUE(KeyListener::Instance()->enabled());
}

// The other half of the rule: Escape is watched from the start, but without a listener the agent
// stays off. The listener is kept in a variable so that the same one can be removed.
TEST(KeyListener, AnAgentWithoutListenersStaysDisabled) {
    ServiceWorld w;
    KeyListener* agent = KeyListener::CheckAgent();
    EXPECT_FALSE(agent->enabled());
    auto listener = Kelmo::SafeEvent<engine::Key>::Listener([](engine::Key) {});
    KeyListener::AddOnKeyPressed(listener);
    EXPECT_TRUE(agent->enabled());
    KeyListener::RemoveOnKeyPressed(listener);
    EXPECT_FALSE(agent->enabled());
}

}  // namespace
