// Remote configuration: defaults where there is no platform, the worker thread's completion
// applied at the next frame on the main thread, lookups by type, and the local JSON file.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "kelmo/analytics/remote_config.h"
#include "kelmo/kelmo_world.h"
#include "kelmo/scene_management/scene_loader_base.h"

namespace {

using Kelmo::Services::ConfigService;
using Kelmo::Services::IRemoteConfigPlatform;
using Kelmo::Services::RemoteConfig;
using math::ErrorCode;
using kelmo_test::KelmoWorld;

struct ConfigWorld {
    ConfigWorld() {
        k.AddScene("Start");
        EXPECT_TRUE(k.world.Start("Start"));
    }
    KelmoWorld k{KelmoWorld::FirstScene("Start")};
};

// A platform whose completions the test delivers from a thread of its own.
struct ScriptedPlatform final : IRemoteConfigPlatform {
    // Both requests only store their completion, so nothing finishes until the test calls
    // CompleteOnWorker. One list serves both and keeps the order in which they were made.
    void ActivateStored(std::function<void()> done) override { pending.push_back(std::move(done)); }
    void FetchAndActivate(std::function<void()> done) override { pending.push_back(std::move(done)); }
    std::optional<std::string> GetValue(std::string_view key) const override {
        auto it = values.find(std::string(key));
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    // Runs the oldest completion on a worker thread and waits for it.
    void CompleteOnWorker() {
        // Needs at least one pending entry. The completion leaves the list before it runs because
        // it may itself add the next request, as the step from stored values to the fetch does.
        // After the join the test can read the list without a lock.
        std::function<void()> done = std::move(pending.front());
        pending.erase(pending.begin());
        std::thread worker([done] { done(); });
        worker.join();
    }
    std::vector<std::function<void()>> pending;
    std::map<std::string, std::string> values;
};

TEST(RemoteConfig, WithoutAPlatformEveryLookupGivesItsDefault) {
    ConfigWorld w;
    // The last argument makes the lookup strict: with false a missing key gives the default 5,
    // with true it gives an error that names the key.
    EXPECT_EQ(RemoteConfig::GetInt("x", 5, false).value(), 5);
    auto strict = RemoteConfig::GetInt("x", 5, true);
    ASSERT_FALSE(strict);
    EXPECT_EQ(strict.error().code, ErrorCode::NotFound);
    EXPECT_EQ(strict.error().argument, "x");
    // Spelled without the space that the identifier has once a platform is set, so the two states
    // can be told apart.
    EXPECT_EQ(RemoteConfig::GetService()->identifier(), "RemoteConfig update");
    EXPECT_TRUE(RemoteConfig::IsUpdated());
    int called = 0;
    // The handler runs inside the call, with no frame stepped, since there is no platform to wait
    // for.
    RemoteConfig::Update([&] { ++called; });
    EXPECT_EQ(called, 1) << "nothing to wait for";
}

TEST(RemoteConfig, AWorkerThreadsNoticeIsAppliedOnTheNextFrame) {
    ConfigWorld w;
    // Shared, so the test keeps its own handle to deliver completions after passing the platform
    // on.
    auto platform = std::make_shared<ScriptedPlatform>();
    platform->values["ads_interval"] = "45";
    RemoteConfig::SetPlatform(platform);
    std::vector<std::thread::id> ran_on;
    const std::thread::id main = std::this_thread::get_id();
    RemoteConfig::Update([&] { ran_on.push_back(std::this_thread::get_id()); });
    EXPECT_EQ(RemoteConfig::GetService()->identifier(), "Remote Config update");
    EXPECT_FALSE(RemoteConfig::IsUpdated());
    EXPECT_FLOAT_EQ(RemoteConfig::GetService()->progress(), 0);

    platform->CompleteOnWorker();  // stored values activated: now it fetches
    EXPECT_FALSE(RemoteConfig::IsUpdated());
    // The first completion must have queued exactly one further request. This also protects the
    // next call, which takes the front of the list.
    ASSERT_EQ(platform->pending.size(), 1u);
    platform->CompleteOnWorker();  // fetched and activated
    EXPECT_TRUE(RemoteConfig::IsUpdated());
    EXPECT_TRUE(ran_on.empty()) << "the worker only queues the handlers";
    w.k.world.Step();
    // Comparing the whole list checks two things at once: the handler ran a single time, and it
    // ran on the main thread.
    EXPECT_EQ(ran_on, (std::vector<std::thread::id>{main}));
    w.k.world.Step(3);
    EXPECT_EQ(ran_on.size(), 1u) << "once";

    // With the update already finished, the handler runs at once, so the count is 2 without
    // another Step.
    RemoteConfig::Update([&] { ran_on.push_back(std::this_thread::get_id()); });
    EXPECT_EQ(ran_on.size(), 2u) << "once done, at once";
    EXPECT_EQ(RemoteConfig::GetInt("ads_interval", 0).value(), 45);
}

TEST(RemoteConfig, LookupsByTypeWithDefaultsOnFailure) {
    ConfigWorld w;
    auto platform = std::make_shared<ScriptedPlatform>();
    // The platform delivers all values as text, and each lookup parses its own. 4294967297 is 2 to
    // the power of 32 plus 1, so its low 32 bits leave 1. "many" is neither a number nor JSON and
    // serves the failure cases.
    platform->values = {{"name", "Orvik"},   {"flag", "TRUE"},         {"zero", "0"},
                        {"big", "4294967297"}, {"json", R"({"a": 1, "b": "x"})"}, {"word", "many"}};
    RemoteConfig::SetPlatform(platform);
    EXPECT_EQ(RemoteConfig::GetString("name", "").value(), "Orvik");
    EXPECT_TRUE(RemoteConfig::GetBool("flag", false).value());
    EXPECT_FALSE(RemoteConfig::GetBool("zero", true).value());
    EXPECT_EQ(RemoteConfig::GetInt("big", 0).value(), 1) << "a 64-bit value narrowed to 32 bits";
    EXPECT_EQ(RemoteConfig::GetInt("word", 3).value(), 3);
    EXPECT_EQ(RemoteConfig::GetInt("word", 3, true).error().code, ErrorCode::InvalidData);
    const auto dict = RemoteConfig::GetDictionary("json", {}).value();
    // Dictionary values come back as text whatever their JSON type, so the number 1 reads "1".
    EXPECT_EQ(dict, (std::map<std::string, std::string>{{"a", "1"}, {"b", "x"}}));
    EXPECT_TRUE(RemoteConfig::GetDictionary("word", {{"k", "v"}}).value().contains("k"));
}

TEST(RemoteConfig, TheServiceIsALoadableTheSceneLoaderWaitsFor) {
    ConfigWorld w;
    auto platform = std::make_shared<ScriptedPlatform>();
    RemoteConfig::SetPlatform(platform);
    // Registers the service with the scene loader, which is why FindLoadable can find it on the
    // next line.
    RemoteConfig::UpdateWhileSceneLoading();
    auto loadable = Kelmo::SceneManagement::SceneLoaderBase::FindLoadable<ConfigService>();
    ASSERT_NE(loadable, nullptr);
    EXPECT_FALSE(loadable->isDone());
    // Two completions are needed, one for the stored values and one for the fetch. isDone then
    // turns true without a frame, as only the handlers wait for one.
    platform->CompleteOnWorker();
    platform->CompleteOnWorker();
    EXPECT_TRUE(loadable->isDone());
    EXPECT_FLOAT_EQ(loadable->progress(), 1);
}

TEST(LocalRemoteConfigFile, ReadsTheJsonObjectOnItsWorkers) {
    ConfigWorld w;
    const std::string path = testing_support::TestWorld::SandboxDir() + "/remote_values.json";
    std::ofstream(path) << R"({"interstitial_every": 3, "banner": true, "title": "Orvik"})";
    RemoteConfig::SetPlatform(std::make_shared<Kelmo::Services::LocalRemoteConfigFile>(path));
    bool updated = false;
    RemoteConfig::Update([&] { updated = true; });
    // The workers only read a small file; the bound keeps a broken build from hanging.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!RemoteConfig::IsUpdated() && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Tells a timeout from success, since the loop above ends in both cases.
    ASSERT_TRUE(RemoteConfig::IsUpdated());
    // The handler runs in this frame on the main thread, so the plain bool needs no lock.
    w.k.world.Step();
    EXPECT_TRUE(updated);
    EXPECT_EQ(RemoteConfig::GetInt("interstitial_every", 0).value(), 3);
    EXPECT_TRUE(RemoteConfig::GetBool("banner", false).value());
    EXPECT_EQ(RemoteConfig::GetString("title", "").value(), "Orvik");
}

}  // namespace
