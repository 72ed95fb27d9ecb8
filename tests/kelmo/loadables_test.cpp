// Loadables: the resource step waits for them (also for one that never finishes), survives one
// that throws, joins scene-bound ones to the right transitions; the update loadable and byte texts.
#include <gtest/gtest.h>

#include <thread>

#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/scene_management/in_app_update.h"
#include "kelmo/scene_management/loadable_object.h"
#include "kelmo/scene_management/scene_loader_base.h"
#include "kelmo/ui/service_message.h"
#include "kelmo_world.h"

namespace {

using Kelmo::SceneManagement::InAppUpdateLoadable;
using Kelmo::SceneManagement::LoadableEnumerator;
using Kelmo::SceneManagement::LoadableObject;
using Kelmo::SceneManagement::SceneLoaderBase;
using Kelmo::Utility::Enumerator;
using Kelmo::Utility::Share;
using Kelmo::Utility::Yield;
using kelmo_test::KelmoWorld;

// Fixture for these tests: a world started in "Start", with "A" and "B" as scenes to switch to.
// The static SceneLoaderBase calls work on the current engine, which KelmoWorld sets for its own
// lifetime, so a test creates its LoadWorld before it adds loadables, and each test has its own.
struct LoadWorld {
    LoadWorld() : k(Options()) {
        for (const char* s : {"Start", "A", "B"}) k.AddScene(s);
        EXPECT_TRUE(k.world.Start("Start"));
        // The update loadable is taken out, so a transition waits only for what the test adds and
        // Loadables() can be checked for being empty.
        SceneLoaderBase::RemoveLoadable(std::string(InAppUpdateLoadable::kIdentifier));
    }
    static Kelmo::BootstrapOptions Options() {
        Kelmo::BootstrapOptions o = KelmoWorld::FirstScene("Start");
        // No offer factories are passed, so the offers a test asks about with HasOffer are those
        // it made itself.
        o.offers = std::vector<SceneLoaderBase::OfferFactory>{};
        return o;
    }
    // True as soon as no transition is running, which is also the case when none was started.
    // False means max seconds of stepped clock went by with the transition still going on.
    bool Idle(float max = 10) { return k.StepUntil([] { return !SceneLoaderBase::IsLoadingLevel(); }, max); }
    KelmoWorld k;
};

// Yields one frame after another without end, so a step waiting on this work can only be released
// from outside.
Enumerator Forever() {
    for (;;) co_yield Yield::Frame();
}
// The exception comes on the resume after the first yield, so it reaches the code that steps the
// work, not the code that creates it.
Enumerator Throws() {
    co_yield Yield::Frame();
    throw std::runtime_error("download failed");
}
// The counter tells how far the work got: 0 not begun, 1 begun and waiting, 2 finished. It is
// written through a pointer, so it must outlive the last resume.
Enumerator Seconds(float s, int* steps) {
    ++*steps;
    co_yield Yield::Seconds(s);
    ++*steps;
}

// A loadable that reports not done until told.
struct Gate : Kelmo::SceneManagement::ILoadable {
    std::string identifier() const override { return "Gate"; }
    // Independent of the work below: the gate counts as done only when open is set, here by
    // Dispose.
    bool isDone() const override { return open; }
    float progress() const override { return 0.5f; }
    std::string GetProgressBytesString() const override { return {}; }
    std::shared_ptr<Kelmo::Utility::IEnumerator> GetEnumerator() override { return Share(Forever()); }
    // Opening the gate here makes a removed loadable read as done. The count lets the test see
    // that removal disposed of it exactly once.
    void Dispose() override {
        ++disposed;
        open = true;
    }
    bool open = false;
    int disposed = 0;
};

TEST(Loadables, ATransitionWaitsForALoadableThatNeverFinishesUntilItIsRemoved) {
    LoadWorld w;
    auto gate = std::make_shared<Gate>();
    SceneLoaderBase::AddLoadable(gate);
    SceneLoaderBase::SwitchToScene("A", -1);
    // Twenty seconds at 1/60 s a frame is about 1200 frames, and the transition must still be
    // running after them.
    EXPECT_FALSE(w.Idle(20));
    EXPECT_EQ(w.k.ActiveScene(), "Start");
    EXPECT_TRUE(SceneLoaderBase::IsResourcesAreWaiting());

    // Removal goes by identifier and works in the middle of a transition: the waiting step lets
    // go, and the switch asked for earlier then completes without a second SwitchToScene.
    SceneLoaderBase::RemoveLoadable("Gate");
    EXPECT_EQ(gate->disposed, 1);
    ASSERT_TRUE(w.Idle());
    EXPECT_EQ(w.k.ActiveScene(), "A");
    EXPECT_TRUE(SceneLoaderBase::Loadables().empty());
}

TEST(Loadables, AThrowingLoadableIsLoggedAndDoesNotHoldTheTransition) {
    LoadWorld w;
    auto broken = std::make_shared<LoadableEnumerator>("Broken", Share(Throws()));
    broken->LoadForNextScene();
    SceneLoaderBase::SwitchToScene("A", -1);
    ASSERT_TRUE(w.Idle());
    EXPECT_EQ(w.k.ActiveScene(), "A");
    // A failed loadable counts as done. If it did not, the resource step would wait for it as it
    // does for the gate.
    EXPECT_TRUE(broken->isDone());
    // The logged line joins the exception's type name and its what() text. A count of 1 also rules
    // out the failure being reported again on later frames.
    EXPECT_EQ(w.k.Count(engine::LogLevel::Exception, "Kelmo SceneLoader ► Loadable runtime_error - download failed"), 1);
}

TEST(Loadables, RegisteringIsRefusedOnceDone) {
    LoadWorld w;
    int steps = 0;
    auto texts = std::make_shared<LoadableEnumerator>("Texts", Share(Seconds(0.2f, &steps)));
    texts->LoadAsync();  // outside "InitScene" the work starts at once
    // No frame has been stepped yet, so the first increment comes from inside LoadAsync itself.
    EXPECT_EQ(steps, 1);
    // Half a second covers the 0.2 s wait, so the work is finished before the two late
    // registrations are tried.
    w.k.world.Advance(0.5f);
    EXPECT_EQ(steps, 2);
    ASSERT_TRUE(texts->isDone());
    texts->LoadForNextScene();
    texts->LoadOnZeroScene();
    EXPECT_TRUE(SceneLoaderBase::Loadables().empty());
    EXPECT_EQ(w.k.Count(engine::LogLevel::Error, "LoadableObject already loaded, but you try call LoadForNextScene()."), 1);
    EXPECT_EQ(w.k.Count(engine::LogLevel::Error, "LoadableObject already loaded, but you try call LoadOnZeroScene()."), 1);
}

TEST(Loadables, ANecessaryForLoadableJoinsOnlyTransitionsIntoItsScenes) {
    LoadWorld w;
    int steps = 0;
    auto level = std::make_shared<LoadableEnumerator>("Level data", Share(Seconds(1.0f, &steps)));
    // Naming scenes files the loadable as an offer instead of adding it to the waiting list. The
    // loader takes it up when a transition goes into one of those scenes.
    level->SetNecessaryFor({"B"});
    EXPECT_TRUE(SceneLoaderBase::HasOffer(level.get()));
    SceneLoaderBase::SwitchToScene("A", -1);
    ASSERT_TRUE(w.Idle());
    EXPECT_EQ(steps, 0) << "a transition into A does not need it";

    // The work waits 1.0 s, so a transition that really waited for it must take longer than that
    // on the engine's clock.
    const double before = w.k.engine().time().RealtimeSinceStartup();
    SceneLoaderBase::SwitchToScene("B", -1);
    ASSERT_TRUE(w.Idle());
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(level->isDone());
    EXPECT_GT(w.k.engine().time().RealtimeSinceStartup() - before, 1.0) << "the transition waited for the work";
    // The offer is checked after one more transition, so the test does not fix the moment of its
    // removal any earlier than that.
    SceneLoaderBase::SwitchToScene("A", -1);
    ASSERT_TRUE(w.Idle());
    EXPECT_FALSE(SceneLoaderBase::HasOffer(level.get())) << "a done offer is removed as invalid";
}

TEST(Loadables, TheResourceStepShowsTheProgressTextInTheServiceMessage) {
    LoadWorld w;
    w.k.engine().resources().RegisterTemplate("ServiceMessage", [](engine::Engine& e) {
        engine::GameObject* go = e.CreateGameObject("ServiceMessage");
        go->AddComponent<Kelmo::UI::ServiceMessage>();
        return go;
    });
    struct Download : LoadableObject {
        Download() : LoadableObject("https://cdn.example.org/texts.json") { content_length = 2048; }
        float progress() const override { return done_part; }
        // The coroutine holds a bare pointer to the loadable, so the loadable must live until the
        // work ends. The test's shared pointer sees to that.
        std::shared_ptr<Kelmo::Utility::IEnumerator> GetInstruction() override { return Share(Work(this)); }
        static Enumerator Work(Download* self) {
            self->done_part = 0.75f;
            co_yield Yield::Seconds(0.25f);  // the text shows after the first wait
            // A second wait keeps the step running after the text first appears, so the polling
            // below gets frames in which to read it.
            co_yield Yield::Seconds(0.25f);
            self->done_part = 1;
        }
        float done_part = 0;
    };
    auto download = std::make_shared<Download>();
    EXPECT_TRUE(download->IsValidURL());
    download->LoadForNextScene();
    SceneLoaderBase::SwitchToScene("A", -1);
    std::string shown;
    // The condition is evaluated before each frame, so it doubles as a sampler: shown keeps the
    // last text seen while the message was up, even after it is hidden.
    w.k.StepUntil([&] {
        if (Kelmo::UI::ServiceMessage::IsShown()) shown = Kelmo::UI::ServiceMessage::Instance()->message.text;
        return !SceneLoaderBase::IsLoadingLevel();
    });
    // 0.75 of 2048 bytes is 1536, and 1536 / 1024 gives 1.5 of 2 Kb.
    EXPECT_EQ(shown, "1.5/2 Kb Please wait, the update is downloading.");
    EXPECT_FALSE(Kelmo::UI::ServiceMessage::IsShown()) << "hidden when the step is done";
}

// The total picks the unit and the current value is divided by the same one. A total of 1000 stays
// in bytes and 1024 is already 1 Kb, while 1 byte of 3 Gb rounds down to 0.
TEST(Loadables, BytesAreWrittenInTheUnitOfTheTotal) {
    struct Case {
        double current, total;
        const char* text;
    };
    const Case cases[] = {
        {512, 1000, "512/1000 b"},
        {1536, 2048, "1.5/2 Kb"},
        {3.0 * 1024 * 1024, 10.0 * 1024 * 1024, "3/10 Mb"},
        {1024, 1024, "1/1 Kb"},
        {0, 0, "0/0 b"},
        {1, 3.0 * 1024 * 1024 * 1024, "0/3 Gb"},
        {2.0 * 1024 * 1024 * 1024 * 1024, 4.0 * 1024 * 1024 * 1024 * 1024, "2/4 b"},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadableObject::BytesToString(c.current, c.total), c.text) << c.text;
}

TEST(Loadables, UrlsMustBeAbsoluteHttps) {
    // The smallest concrete loadable: it fills in the overrides needed to create one, and only its
    // identifier matters here.
    struct Named : LoadableObject {
        using LoadableObject::LoadableObject;
        float progress() const override { return 0; }
        std::shared_ptr<Kelmo::Utility::IEnumerator> GetInstruction() override { return nullptr; }
    };
    struct Case {
        const char* id;
        bool valid;
    };
    // The scheme is matched in any letter case, the host may not be empty or hold a space, and a
    // plain resource path is not a URL.
    const Case cases[] = {{"https://host.org/a/b.json", true}, {"HTTPS://host.org", true}, {"http://host.org", false},
                          {"https://", false}, {"https:///path", false}, {"https://ho st.org", false},
                          {"LanguageText/Text", false}};
    for (const Case& c : cases) EXPECT_EQ(Named(c.id).IsValidURL(), c.valid) << c.id;
}

TEST(Loadables, AnAsyncOperationWithoutAnOperationIsDoneAndCallsBackAtOnce) {
    LoadWorld w;
    auto empty = std::make_shared<Kelmo::SceneManagement::LoadableAsyncOperation>(nullptr);
    EXPECT_TRUE(empty->isDone());
    EXPECT_EQ(empty->identifier(), "");
    int called = 0;
    // With nothing to wait for, the callback runs inside OnComplete, before it returns.
    EXPECT_TRUE(empty->OnComplete([&](engine::SceneLoad*) { ++called; }).ok());
    EXPECT_EQ(called, 1);
    // An empty callback is refused with an error naming the argument, even though the operation is
    // already done.
    auto refused = empty->OnComplete({});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().argument, "onComplete");

    // The callback adds 10 if the operation is done when it runs and 100 if not. With the 1 from
    // above, 11 means it ran once and at the right time.
    auto load = Kelmo::SceneManagement::OnComplete(w.k.engine().scenes().LoadAsync("B"),
                                                   [&](engine::SceneLoad* op) { called += op->IsDone() ? 10 : 100; });
    EXPECT_FALSE(load->isDone());
    w.k.world.Step(1);
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(called, 11);
}

// An update bridge that accepts the check; the test plays the store's notices.
struct AcceptingBridge : Kelmo::SceneManagement::AppUpdateBridge {
    // Success without any notice leaves the loadable waiting, so its state changes only when the
    // test sends a notice.
    math::Result<void> Check(Kelmo::SceneManagement::IAppUpdateListener&) override { return {}; }
};

TEST(Loadables, TheUpdateLoadableFollowsTheBridgesNoticesFromAnotherThread) {
    LoadWorld w;
    auto update = std::make_shared<InAppUpdateLoadable>(std::make_unique<AcceptingBridge>());
    SceneLoaderBase::AddLoadable(update);
    SceneLoaderBase::SwitchToScene("A", -1);
    w.k.world.Advance(1);
    EXPECT_FALSE(update->isDone());
    std::thread store([&] {
        update->OnDownloadStarted(2048);
        update->OnBytesLoaded(1536, 2048);
    });
    // The join comes before the reads, so both notices have been delivered when the progress is
    // checked: 1536 / 2048 = 0.75.
    store.join();
    EXPECT_FLOAT_EQ(update->progress(), 0.75f);
    EXPECT_EQ(update->GetProgressBytesString(), "1.5/2 Kb");
    w.k.world.Advance(1);
    EXPECT_EQ(w.k.ActiveScene(), "Start") << "a running download holds the transition";
    // A skipped update ends the wait like a finished one, and the held transition goes on to "A".
    std::thread([&] { update->OnUpdateSkipped(); }).join();
    ASSERT_TRUE(w.Idle());
    EXPECT_EQ(w.k.ActiveScene(), "A");
}

TEST(Loadables, AnUpdateCheckThatCannotRunIsDoneAndOnlyAFailureOnAPhone) {
    struct Case {
        bool native_calls;  // false: a desktop, where no check is expected
        int infos, exceptions;
    };
    for (const Case& c : {Case{false, 1, 0}, Case{true, 0, 1}}) {
        // Declared before the world, so the fake device is in place while the world is built and
        // is removed only after the world is gone.
        kelmo_test::DeviceGuard device;
        device->native_calls = c.native_calls;
        LoadWorld w;
        auto update =
            std::make_shared<InAppUpdateLoadable>(std::make_unique<Kelmo::SceneManagement::AppUpdateBridge>());
        SceneLoaderBase::AddLoadable(update);
        // No byte counts have arrived yet, so the text is a placeholder.
        EXPECT_EQ(update->GetProgressBytesString(), "...");
        SceneLoaderBase::SwitchToScene("A", -1);
        ASSERT_TRUE(w.Idle());
        EXPECT_TRUE(update->isDone());
        EXPECT_EQ(w.k.Count(engine::LogLevel::Info, "Kelmo SceneLoader ► Check app version: not on this platform"),
                  c.infos);
        EXPECT_EQ(w.k.Count(engine::LogLevel::Exception, "Kelmo SceneLoader ► Check app version NativeCallException"),
                  c.exceptions);
        EXPECT_FALSE(Kelmo::SceneManagement::CheckVersionModule::IsAvailableUpdateApp());
    }
}

}  // namespace
