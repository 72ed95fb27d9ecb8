// Start-up end to end: settings from the file, early routines, "InitScene", the gated routines, the
// switch to the first scene at the end of the first frame through the fade, waiting for loadables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/scene_management/loadable_object.h"
#include "kelmo/scene_management/scene_loader_base.h"
#include "kelmo/services/application_event_agent.h"
#include "kelmo/services/awake_static.h"
#include "kelmo/services/pause_manager.h"
#include "kelmo/ui/service_fade.h"
#include "kelmo_world.h"

namespace {

using Kelmo::SceneManagement::LoadableEnumerator;
using Kelmo::SceneManagement::SceneLoaderBase;
using Kelmo::Utility::Enumerator;
using Kelmo::Utility::Yield;
using kelmo_test::KelmoWorld;

std::filesystem::path WriteSettings(const std::string& name, const std::string& json) {
    auto path = std::filesystem::path(testing_support::TestWorld::SandboxDir()) / name;
    std::ofstream(path) << json;
    return path;
}

Enumerator WaitSeconds(float s) { co_yield Yield::Seconds(s); }

struct Timeline {
    double switched = -1;   // the loader took the first transition
    double covered = -1;    // screen-covered event
    double menu = -1;       // "Menu" active
    double idle = -1;       // loader idle again
};

TEST(Startup, GoesFromInitSceneToTheFirstSceneThroughTheFadeAfterTheLoadables) {
    Kelmo::BootstrapOptions options;
    options.settings = Kelmo::KelmoSettingsData{};  // "MainMenu" first, unless the file says otherwise
    options.settings_file = WriteSettings("startup.json", R"({"first_scene_name": "Menu", "transition_duration": 0.5})");
    KelmoWorld k(options);
    k.AddScene("Menu");
    engine::Engine& e = k.engine();

    // A gated routine registers a loadable that needs 1 s of work, as localization does.
    std::shared_ptr<LoadableEnumerator> texts;
    Kelmo::AwakeStatic::Add(e, engine::StartupMoment::AfterFirstSceneLoaded, "Texts.Init", [&] {
        texts = std::make_shared<LoadableEnumerator>("Texts", Kelmo::Utility::Share(WaitSeconds(1.0f)));
        texts->LoadOnZeroScene();
    }, true);
    Timeline t;
    Kelmo::AwakeStatic::Add(e, engine::StartupMoment::AfterFirstSceneLoaded, "Probe", [&] {
        SceneLoaderBase::AddOnScreenCovered([&] { t.covered = e.time().RealtimeSinceStartup(); });
    }, false);

    ASSERT_TRUE(k.world.Start("InitScene"));
    EXPECT_EQ(k.ActiveScene(), "InitScene");
    EXPECT_EQ(Kelmo::KelmoSettings::settings().first_scene_name, "Menu");
    EXPECT_FALSE(SceneLoaderBase::IsLoadingLevel());
    // The gated routines ran: the pause service listens, which made the container and its agent.
    EXPECT_NE(Kelmo::ApplicationEventAgent::Instance(), nullptr);
    // In "InitScene" the loadable waits for the first transition instead of starting at once.
    ASSERT_TRUE(texts);
    EXPECT_FALSE(texts->loadPrepared);

    k.world.Step(1);
    EXPECT_TRUE(SceneLoaderBase::IsLoadingLevel()) << "the switch happens at the end of the first frame";
    EXPECT_EQ(SceneLoaderBase::GetTargetSceneName(), "Menu");

    while (e.time().RealtimeSinceStartup() < 5) {
        k.world.Step(1);
        const double now = e.time().RealtimeSinceStartup();
        if (t.menu < 0 && k.ActiveScene() == "Menu") t.menu = now;
        if (t.menu >= 0 && t.idle < 0 && !SceneLoaderBase::IsLoadingLevel()) t.idle = now;
    }
    // The transition starts in frame 2 and covers the screen in the settings' 0.5 s; then the
    // loadable's 1 s of work runs inside it.
    EXPECT_NEAR(t.covered, 2.0 / 60 + 0.5, 1e-3);
    EXPECT_TRUE(texts->isDone());
    EXPECT_GT(t.menu, t.covered + 0.99);
    EXPECT_LT(t.menu, t.covered + 1.2);
    EXPECT_GE(t.idle, t.menu);
    ASSERT_NE(Kelmo::UI::ServiceFade::Instance(), nullptr);
    EXPECT_FLOAT_EQ(Kelmo::UI::ServiceFade::Instance()->alpha(), 0.0f);
    EXPECT_FALSE(Kelmo::UI::ServiceFade::Instance()->gameObject().activeSelf());
    EXPECT_NE(k.world.Find("MenuMarker"), nullptr);
    // The store-update loadable has no bridge on the desktop: said once, as the expected outcome it
    // is, and it did not hold the switch.
    EXPECT_EQ(k.Count(engine::LogLevel::Info, "Kelmo SceneLoader ► Check app version: not on this platform"), 1);
    EXPECT_EQ(k.Count(engine::LogLevel::Exception, ""), 0);
    EXPECT_EQ(k.Count(engine::LogLevel::Error, ""), 0);
}

TEST(Startup, AClosedGateSkipsTheGatedRoutinesAndStaysInInitScene) {
    Kelmo::BootstrapOptions options = KelmoWorld::FirstScene("Menu");
    options.settings.static_awake_initialization = false;
    KelmoWorld k(options);
    k.AddScene("Menu");
    ASSERT_TRUE(k.world.Start("InitScene"));
    k.world.Advance(2);
    EXPECT_EQ(k.ActiveScene(), "InitScene");
    EXPECT_FALSE(Kelmo::AwakeStatic::enabled());
    for (const char* routine : {"PauseManager.StaticAwake", "SceneLoaderBase.StaticAwake", "AdsManager.StaticAwake",
                                "AdsManager.InitBannerRule"})
        EXPECT_EQ(k.Count(engine::LogLevel::Exception, std::string(routine) + " SkipAwakeStatic - by Kelmo Settings."), 1)
            << routine;
    EXPECT_EQ(Kelmo::ApplicationEventAgent::Instance(), nullptr);
}

TEST(Startup, WithoutTheFirstSceneAPlaceholderStandsInForIt) {
    KelmoWorld k;  // this game's record: "Menu" first
    ASSERT_TRUE(k.world.Start("InitScene"));
    EXPECT_TRUE(k.StepUntil([&] { return k.ActiveScene() == "Menu"; }, 3));
    EXPECT_EQ(k.engine().scenes().BuildIndexOf("InitScene"), 0);
}

TEST(Startup, ABrokenSettingsFileIsReportedAndTheRecordKeepsItsValues) {
    struct Case {
        const char* name;
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {"not json", "{first_scene_name: Menu", "not valid JSON"},
        {"unknown field", R"({"first_scene": "Menu"})", "unknown field \"first_scene\""},
        {"wrong type", R"({"transition_duration": "fast"})", "field \"transition_duration\" must be a number"},
        {"bad member", R"({"transition_method": "Slide"})", "field \"transition_method\" names no member"},
    };
    for (const Case& c : cases) {
        Kelmo::BootstrapOptions options = KelmoWorld::FirstScene("Start");
        options.settings_file = WriteSettings("broken.json", c.json);
        KelmoWorld k(options);
        ASSERT_TRUE(k.world.Start("InitScene"));
        EXPECT_EQ(k.Count(engine::LogLevel::Error, c.error), 1) << c.name;
        EXPECT_EQ(Kelmo::KelmoSettings::settings().first_scene_name, "Start") << c.name;
        EXPECT_FLOAT_EQ(Kelmo::KelmoSettings::settings().transition_duration, 0.5f) << c.name;
    }
}

TEST(Startup, TwoEnginesKeepTheirOwnFramework) {
    KelmoWorld a(KelmoWorld::FirstScene("A"));
    KelmoWorld b(KelmoWorld::FirstScene("B"));
    ASSERT_TRUE(a.world.Start("InitScene"));
    ASSERT_TRUE(b.world.Start("InitScene"));
    for (int i = 0; i < 120; ++i) {
        a.world.Step(1);
        b.world.Step(1);
    }
    EXPECT_EQ(a.ActiveScene(), "A");
    EXPECT_EQ(b.ActiveScene(), "B");
    {
        engine::Engine::Scope scope(a.engine());
        Kelmo::PauseManager::SetPause(true);
    }
    EXPECT_FLOAT_EQ(a.engine().time().Scale(), 0.0f);
    EXPECT_FLOAT_EQ(b.engine().time().Scale(), 1.0f);
}

}  // namespace
