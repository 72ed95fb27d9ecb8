// The analytics hub and its adapters: name checks and message conversion, parameters as the
// analytics service receives them, screen events on scene changes, the screen-view sampling and
// the local event log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "kelmo/analytics/analytics_log.h"
#include "kelmo/analytics/analytics_manager.h"
#include "kelmo/analytics/analytics_setup.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "kelmo/kelmo_world.h"
#include "kelmo/scene_management/go_to_scene_button.h"
#include "kelmo/scene_management/in_app_update.h"
#include "kelmo/scene_management/scene_loader_base.h"
#include "math/random.h"

namespace {

using Kelmo::AnalyticsManager;
using Kelmo::FieldValue;
using Kelmo::OptionalFields;
using Kelmo::AnalyticsLog::IAnalyticsService;
using Kelmo::AnalyticsLog::ParamValue;
using Kelmo::AnalyticsLog::Params;
using Kelmo::AnalyticsLog::ServiceAnalyticsLog;
using kelmo_test::KelmoWorld;

// One event as the service received it. The name is copied into a string because LogEvent gets
// only a view, whose text need not outlive the call.
struct Recorded {
    std::string name;
    Params params;
};

// Appends each event to a vector that it does not own, so that vector has to be alive whenever an
// event is logged.
struct RecordingService final : IAnalyticsService {
    explicit RecordingService(std::vector<Recorded>* out) : out_(out) {}
    void LogEvent(std::string_view name, const Params& params) override { out_->push_back({std::string(name), params}); }
    std::vector<Recorded>* out_;
};

// Answers for one key only. Another key, or an unset value, gives nullopt, which stands for a
// setting that the remote side does not have.
struct FixedRemoteSettings final : Kelmo::AnalyticsLog::IRemoteSettings {
    std::optional<int> value;
    std::optional<int> GetInt(std::string_view key) const override {
        return key == ServiceAnalyticsLog::kCuttingScreenViewEvent ? value : std::nullopt;
    }
};

// The framework with the analytics adapters subscribed and the service recorded.
struct AnalyticsWorld {
    explicit AnalyticsWorld(bool development = true) {
        // Set before the adapters are registered and the world starts. The flag decides how
        // strictly names are checked: a name with a space is refused with true and passes with
        // false.
        device->development = development;
        k.AddScene("Menu");
        k.AddScene("Start");
        Kelmo::RegisterAnalytics(k.engine());
        ServiceAnalyticsLog::SetService(std::make_unique<RecordingService>(&events));
        EXPECT_TRUE(k.world.Start("Start"));
        // A factor of 1 collects screen views on every decision, so the tests that expect screen
        // events do not depend on a random draw.
        CollectScreenViews(1);
        // Drops whatever the start of the first scene logged, so a test counts only its own
        // events.
        events.clear();
    }
    // Sets the remote setting that decides whether screen views are collected, and decides again.
    static void CollectScreenViews(std::optional<int> factor) {
        auto settings = std::make_unique<FixedRemoteSettings>();
        settings->value = factor;
        ServiceAnalyticsLog::SetRemoteSettings(std::move(settings));
        // The refresh takes the decision from the settings in place at that moment, so it has to
        // follow SetRemoteSettings.
        ServiceAnalyticsLog::RefreshCollectScreenViewEvent();
    }
    // The pointer leads into the vector and may dangle once another event is logged, so call this
    // again after each event.
    const Recorded* Last() const { return events.empty() ? nullptr : &events.back(); }

    // Declared before k, so the guard is in place when the framework is built and goes only after
    // the framework is gone.
    kelmo_test::DeviceGuard device;
    KelmoWorld k{KelmoWorld::FirstScene("Start")};
    std::vector<Recorded> events;
};

// Gives the value of the first parameter with this key, or nullptr if there is none. The pointer
// is valid only as long as the record it came from.
const ParamValue* Param(const Recorded& r, const std::string& key) {
    for (const auto& [k, v] : r.params)
        if (k == key) return &v;
    return nullptr;
}

TEST(AnalyticsManager, ChecksNamesAndConvertsMessagesIntoFields) {
    // 40 characters is the longest name accepted. The cases below use it as it stands and with one
    // letter more, to test both sides of the limit.
    const std::string forty(40, 'e');
    struct Case {
        std::string event;
        std::string message;
        Params expected;     // what reaches the analytics service
        const char* error;   // or the error that stopped it
    };
    // Fields are split at semicolons, and a part without a colon becomes "message". "1.5" turns
    // into a double and "7" into an int, while "-3", "1.2.3" and a lone dot stay text. " 42 " is
    // trimmed to the number 42, and 99999999999 stays text, being too large for 32 bits. Empty
    // parts vanish, and of two equal keys the later value wins.
    const Case cases[] = {
        {"Shop", "a:1.5;b:7;c:x;d:-3;e:1.2.3", {{"a", 1.5}, {"b", 7}, {"c", "x"}, {"d", "-3"}, {"e", "1.2.3"}}, nullptr},
        {"Shop", "level:12;time:3.5;ok", {{"level", 12}, {"time", 3.5}, {"message", "ok"}}, nullptr},
        {"Shop", "hello", {{"message", "hello"}}, nullptr},
        {"Shop", "", {}, nullptr},
        {"Shop", "n: 42 ;big:99999999999;;dot:.", {{"n", 42}, {"big", "99999999999"}, {"dot", "."}}, nullptr},
        {"Shop", "twice:1;twice:2", {{"twice", 2}}, nullptr},
        {forty, "", {}, nullptr},
        {forty + "e", "", {}, "Invalid parameter name: Param names can be 1..40 characters long!"},
        {"", "x:1", {}, "Invalid parameter name: Param names can be 1..40 characters long!"},
        {"bad name", "", {}, "must start with an alphabetic character.\nName: bad name"},
        {"Shop", "price.usd:3", {}, "Name: price.usd"},
    };
    for (const Case& c : cases) {
        AnalyticsWorld w;
        AnalyticsManager::Log(c.event, AnalyticsManager::ConvertStringToFieldss(c.message));
        if (c.error) {
            // One bad name stops the whole event: "price.usd:3" does not send Shop without its
            // field, it sends nothing and logs one error.
            EXPECT_TRUE(w.events.empty()) << c.event << " / " << c.message;
            EXPECT_EQ(w.k.Count(engine::LogLevel::Error, c.error), 1) << c.error;
            continue;
        }
        ASSERT_EQ(w.events.size(), 1u) << c.message;
        EXPECT_EQ(w.Last()->name, c.event);
        EXPECT_EQ(w.Last()->params, c.expected) << c.message;
    }
}

TEST(AnalyticsManager, ReleaseBuildsPassEveryNameOfTheRightLength) {
    // The space and the dot that are refused in development builds pass here, since the name's 11
    // characters are within 1 to 40.
    AnalyticsWorld w(false);
    AnalyticsManager::Log("odd name.v2", "k:v", "x");
    ASSERT_EQ(w.events.size(), 1u);
    EXPECT_EQ(w.Last()->name, "odd name.v2");
}

TEST(ServiceAnalyticsLog, FieldsBecomeParametersOfTheServicesTypes) {
    struct Case {
        FieldValue value;
        std::optional<ParamValue> expected;  // nullopt: the event is dropped
    };
    // An empty value becomes 0. The lowest 32-bit integer still fits and is written as -2147483647
    // - 1 because 2147483648 is no int literal. 4294967296 is 2 to the power of 32, which would be
    // cut to 0, so the event is dropped instead. 1.25 is exact in binary, so the float equals the
    // double after widening. Text is trimmed, and cut after 100 characters.
    const Case cases[] = {
        {std::monostate{}, ParamValue(0)},
        {7, ParamValue(7)},
        {std::int64_t{-2147483648LL}, ParamValue(-2147483647 - 1)},
        {std::int64_t{4294967296LL}, std::nullopt},
        {1.25f, ParamValue(1.25)},
        {2.5, ParamValue(2.5)},
        {std::string("  padded  "), ParamValue("padded")},
        {std::string(150, 'x'), ParamValue(std::string(100, 'x'))},
    };
    for (const Case& c : cases) {
        AnalyticsWorld w;
        AnalyticsManager::Log("Shop", "field", c.value);
        if (!c.expected) {
            EXPECT_TRUE(w.events.empty());
            EXPECT_EQ(w.k.Count(engine::LogLevel::Error, "ServiceAnalyticsLog: event Shop dropped, field field"), 1);
            continue;
        }
        ASSERT_EQ(w.events.size(), 1u);
        // Stops the test if the parameter is missing, as the next line dereferences the pointer.
        ASSERT_NE(Param(*w.Last(), "field"), nullptr);
        EXPECT_EQ(*Param(*w.Last(), "field"), *c.expected);
    }
}

TEST(ServiceAnalyticsLog, LogScreenIsTheServicesScreenViewAndLongNamesAreCut) {
    AnalyticsWorld w(false);
    // "message" arrives as screen_name and a screen_class is added, while other fields such as
    // mode pass through unchanged.
    AnalyticsManager::Log("LogScreen", Kelmo::Fields{{"message", std::string("Menu")}, {"mode", 2}});
    ASSERT_EQ(w.events.size(), 1u);
    EXPECT_EQ(w.Last()->name, IAnalyticsService::kScreenViewEvent);
    EXPECT_EQ(w.Last()->params, (Params{{"screen_class", "game.scene"}, {"screen_name", "Menu"}, {"mode", 2}}));
    // Goes straight to the adapter, past the manager and its length check, so the 45 letters
    // arrive cut to 40 instead of being refused.
    ServiceAnalyticsLog::Log(std::string(45, 'n'), std::nullopt);
    EXPECT_EQ(w.Last()->name, std::string(40, 'n'));
}

TEST(AnalyticsManager, EverySceneChangeLogsAScreenEventExceptTheEmptyScene) {
    AnalyticsWorld w;
    w.k.world.RegisterScene("None", [](engine::Engine&, engine::Scene&) {});
    w.events.clear();
    w.k.engine().scenes().LoadNow("None");
    EXPECT_TRUE(w.events.empty());
    // A game mode other than 0 is appended to the scene's name, so mode 2 turns Menu into Menu_2.
    AnalyticsManager::SetGameMode(2);
    w.k.engine().scenes().LoadNow("Menu");
    ASSERT_EQ(w.events.size(), 1u);
    EXPECT_EQ(*Param(*w.Last(), "screen_name"), ParamValue("Menu_2"));

    // The callback edits the name in place before it is sent. An emptied name drops the event, any
    // other text replaces the screen's name.
    AnalyticsManager::AddOnScreenViewLog([](std::string& name, engine::Scene*) {
        if (name.starts_with("Start")) name.clear();  // dropped
        if (name.starts_with("Menu")) name = "MainMenu";
    });
    AnalyticsManager::SetGameMode(0);
    w.k.engine().scenes().LoadNow("Start");
    w.k.engine().scenes().LoadNow("Menu");
    // The two are Menu_2 from before and MainMenu now. Loading Start added none, because the
    // callback cleared its name.
    ASSERT_EQ(w.events.size(), 2u);
    EXPECT_EQ(*Param(*w.Last(), "screen_name"), ParamValue("MainMenu"));
}

TEST(AnalyticsManager, AClickedGoToSceneButtonWithResetReportsThePlainSceneName) {
    AnalyticsWorld w;
    w.k.engine().AddSubsystem<engine::ui::UiSystem>();
    w.k.engine().screen().SetSize(800, 600);
    struct Case {
        bool reset;
        const char* screen;
        int mode_after;
    };
    // Without the reset the mode stays 2 and shows in the name. With it the mode must be back at 0
    // before the screen event is built, or the event would still say Menu_2.
    const Case cases[] = {{false, "Menu_2", 2}, {true, "Menu", 0}};
    for (const Case& c : cases) {
        // The case before ended in Menu, so each case goes back to Start to make the click a real
        // scene change.
        w.k.engine().scenes().LoadNow("Start");
        AnalyticsManager::SetGameMode(2);
        engine::ui::Canvas* canvas = engine::ui::CreateCanvas(w.k.engine(), "Canvas", {800, 600});
        engine::ui::Button* back = engine::ui::CreateButton(canvas->transform(), "Back", {200, 60});
        auto* go = back->gameObject().AddComponent<Kelmo::SceneManagement::GoToSceneButton>();
        go->target = Kelmo::SceneManagement::Scenes::Menu;
        go->resetGameMode = c.reset;
        // Gives the UI one frame with the new button before its corners are read.
        w.k.world.Step();
        math::Vec3 corners[4];
        back->GetComponent<engine::ui::RectTransform>()->GetWorldCorners(corners);
        // Corners 0 and 2 lie diagonally opposite, so their mean is the button's centre: x values
        // of 300 and 500 give 400.
        const engine::ScreenPoint at{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
        // Loading Start logged a screen event of its own, which must not be taken for the result
        // of the click.
        w.events.clear();
        w.k.world.feed().PointerDown(0, at);
        w.k.world.Step();
        int clicks = 0;
        // Added after the press and still in time, because a click is reported on release. The
        // count shows that the pointer really hit the button, so a missed click fails here and not
        // in the wait below.
        back->onClick.AddListener([&clicks] { ++clicks; });
        w.k.world.feed().PointerUp(0, at);
        w.k.world.Step();
        ASSERT_EQ(clicks, 1) << c.reset;
        // Waits for both conditions, since the new scene being active does not by itself mean that
        // the loader has finished.
        ASSERT_TRUE(w.k.StepUntil([&] {
            return w.k.ActiveScene() == "Menu" && !Kelmo::SceneManagement::SceneLoaderBase::IsLoadingLevel();
        })) << c.reset;
        ASSERT_FALSE(w.events.empty()) << c.reset;
        EXPECT_EQ(*Param(*w.Last(), "screen_name"), ParamValue(std::string(c.screen))) << c.reset;
        EXPECT_EQ(AnalyticsManager::game_mode(), c.mode_after);
    }
}

TEST(AnalyticsManager, ASimulatedTransitionWithOffersReportsItsScreen) {
    AnalyticsWorld w;
    // Takes the in-app update out of the things a transition waits for, so that only the simulated
    // one is measured.
    Kelmo::SceneManagement::SceneLoaderBase::RemoveLoadable(
        std::string(Kelmo::SceneManagement::InAppUpdateLoadable::kIdentifier));
    w.events.clear();
    Kelmo::SceneManagement::SceneLoaderBase::SimulateTransition("Shop", {}, 0.1f);
    ASSERT_TRUE(w.k.StepUntil([] { return !Kelmo::SceneManagement::SceneLoaderBase::IsLoadingLevel(); }));
    ASSERT_EQ(w.events.size(), 1u) << "no scene changed, so only the transition reports";
    EXPECT_EQ(*Param(*w.Last(), "screen_name"), ParamValue(std::string("Shop")));
}

TEST(ServiceAnalyticsLog, TheRemoteSettingPicksOneDeviceInF) {
    struct Case {
        std::optional<int> setting;
        int min_collecting, max_collecting;  // of 1000 decisions
    };
    // A setting of f collects about one decision in f. Both 1 and 0 collect all 1000. 10 gives
    // about 100, so 60 to 140 leaves room for chance, and a missing setting behaves like 10. 100
    // gives about 10, with 25 as the upper bound.
    const Case cases[] = {{1, 1000, 1000}, {0, 1000, 1000}, {10, 60, 140}, {std::nullopt, 60, 140}, {100, 0, 25}};
    for (const Case& c : cases) {
        AnalyticsWorld w;
        AnalyticsWorld::CollectScreenViews(c.setting);
        // Seeded after CollectScreenViews, which already takes one decision, so the 1000 counted
        // here start from the same random state in each case.
        math::DefaultRandom().SetSeed(1234);
        int collecting = 0;
        for (int i = 0; i < 1000; ++i) {
            ServiceAnalyticsLog::RefreshCollectScreenViewEvent();
            collecting += ServiceAnalyticsLog::collectScreenView() ? 1 : 0;
        }
        EXPECT_GE(collecting, c.min_collecting) << c.setting.value_or(-1);
        EXPECT_LE(collecting, c.max_collecting) << c.setting.value_or(-1);
    }
    // The Cyrillic letter takes two bytes in UTF-8, hence the 2. It looks like a Latin C but does
    // not compare equal to one, so a key typed in Latin letters would not find the setting.
    EXPECT_EQ(ServiceAnalyticsLog::kCuttingScreenViewEvent.substr(0, 2), "\u0421") << "a Cyrillic first letter";
}

TEST(LocalEventLog, WritesOneJsonLinePerEventOnlyWhenSwitchedOn) {
    for (bool on : {false, true}) {
        kelmo_test::DeviceGuard device;
        KelmoWorld k(KelmoWorld::FirstScene("Start"));
        k.AddScene("Start");
        k.AddScene("Menu");
        Kelmo::AnalyticsSettings settings;
        settings.local_event_log = on;
        // Every device collects screen views: the key starts with a Cyrillic letter.
        settings.remote_config_file = testing_support::TestWorld::SandboxDir() + "/remote_config.json";
        // Written before RegisterAnalytics gets the settings that name the file. The temporary
        // stream closes at the end of the statement, so the text is on disk by then.
        std::ofstream(settings.remote_config_file) << "{\"\u0421uttingScreenViewEvent\": 1}";
        const std::filesystem::path file = Kelmo::EventLogPath(settings);
        // Removes a log left by an earlier run. Otherwise the switched-off case could find an old
        // file, and the other could count old lines.
        std::filesystem::remove(file);
        Kelmo::RegisterAnalytics(k.engine(), settings);
        ASSERT_TRUE(k.world.Start("Start"));
        k.engine().scenes().LoadNow("Menu");
        AnalyticsManager::Log("Shop", Kelmo::Fields{{"item", std::string("sword")}, {"price", 3}});
        AnalyticsManager::LogStartApplication();
        EXPECT_EQ(file.parent_path().filename(), "Analytics") << "in the data folder";
        if (!on) {
            EXPECT_FALSE(std::filesystem::exists(file));
            continue;
        }
        std::ifstream in(file);
        std::vector<nlohmann::json> lines;
        // parse throws on a line that is not one complete JSON value, so an event spread over
        // several lines fails the test.
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        // Has to stop the test when there are fewer than three lines, because the erase below
        // steps back three from the end.
        ASSERT_GE(lines.size(), 3u);
        lines.erase(lines.begin(), lines.end() - 3);  // the screen event of the first scene may come first
        EXPECT_EQ(lines[0]["event"], "screen_view");
        EXPECT_EQ(lines[0]["params"]["screen_name"], "Menu");
        EXPECT_EQ(lines[1]["event"], "Shop");
        EXPECT_EQ(lines[1]["params"]["item"], "sword");
        EXPECT_EQ(lines[1]["params"]["price"], 3);
        EXPECT_TRUE(lines[1]["time"].is_number());
        EXPECT_EQ(lines[2]["event"], "StartApplication");
        EXPECT_TRUE(lines[2]["params"].empty());
    }
}

TEST(AnalyticsSettings, ReadFromJsonWithDefaultsOff) {
    EXPECT_FALSE(Kelmo::AnalyticsSettings{}.local_event_log);
    auto ok = Kelmo::ParseAnalyticsSettings(R"({"local_event_log": true, "event_log_file": "/tmp/e.jsonl"})");
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->local_event_log);
    EXPECT_EQ(ok->event_log_file, "/tmp/e.jsonl");
    // In turn: a value of the wrong type, an unknown key, a root that is no object, and text that
    // breaks off. All give InvalidData, while a missing file gives NotFound.
    for (const char* bad : {R"({"local_event_log": "yes"})", R"({"upload": true})", "[1]", "{"}) {
        auto r = Kelmo::ParseAnalyticsSettings(bad);
        ASSERT_FALSE(r) << bad;
        EXPECT_EQ(r.error().code, math::ErrorCode::InvalidData);
    }
    EXPECT_EQ(Kelmo::LoadAnalyticsSettings("/nonexistent/analytics.json").error().code,
              math::ErrorCode::NotFound);
}

}  // namespace
