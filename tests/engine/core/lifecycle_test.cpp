/*
 * Runs a real engine inside a TestWorld and checks when component callbacks fire and in what
 * order. Recorder components append "label:event" strings to the fixture's Journal, and most tests
 * compare the whole list, so a missing, extra or misplaced callback fails them. Objects arrive in
 * two ways: built from a template by Instantiate, or made directly by MakeRecorder. Frames pass
 * through world.Step or world.Advance, so anything expected before such a call must have happened
 * inside the engine call itself.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/recorder.h"
#include "support/test_world.h"

using namespace testing_support;
using engine::GameObject;

namespace {

// Declares no kExecutionOrder and so runs at the engine's default place, after a component with
// -100. The order pointer has no initial value and must be set before the first Update.
struct Late : engine::Component {
    std::vector<std::string>* order;
    void Update() override { order->push_back("late"); }
};
struct Early : engine::Component {
    // Lower numbers run earlier, and a negative one comes before components that declare none.
    static constexpr int kExecutionOrder = -100;
    std::vector<std::string>* order;
    void Update() override { order->push_back("early"); }
};
// Carries a name so that several components of one type can be told apart in the order list.
struct Named : engine::Component {
    std::vector<std::string>* order;
    std::string name;
    void Update() override { order->push_back(name); }
};
struct NamedEarly : engine::Component {
    static constexpr int kExecutionOrder = -100;
    std::vector<std::string>* order;
    std::string name;
    void Update() override { order->push_back(name); }
};
struct Body : engine::Component {
    // Makes a second AddComponent<Body> on the same object return null and log a warning.
    static constexpr bool kDisallowMultiple = true;
};
// Adding a Wheel to an object that has no Body adds the Body too.
struct Wheel : engine::Component {
    using Requires = engine::ComponentList<Body>;
};

struct LifecycleTest : ::testing::Test {
    Journal journal;  // outlives the world, whose shutdown still writes to it
    TestWorld world;
    // Must stay below world: members are initialised in declaration order, and this one calls into
    // it.
    engine::Engine& e = world.engine();

    void RegisterRecorderTemplate(const std::string& path, const std::string& label) {
        // The builder runs later, at each Instantiate, so label is captured by value; a reference
        // to the argument would dangle by then. The journal is reached through this, which ties
        // the template to the fixture's lifetime.
        e.resources().RegisterTemplate(path, [this, label](engine::Engine& eng) {
            return &MakeRecorder(eng, journal, label)->gameObject();
        });
    }
    // A live recorder whose Created/Enabled reach the journal (run-time AddComponent would run
    // them before the journal is attached).
    Recorder* Spawn(const std::string& label) {
        RegisterRecorderTemplate("Test/" + label, label);
        GameObject* go = e.Instantiate("Test/" + label);
        // Instantiate names the clone after the last part of the path, so "Test/r" would give
        // "r(Clone)"; renaming makes the object's name match its label.
        go->SetName(label);
        return go->GetComponent<Recorder>();
    }
};

TEST_F(LifecycleTest, CreatedRunsInsideInstantiateAndFirstActiveAfterTheCallerContinues) {
    world.RegisterScene("Empty", [](engine::Engine&, engine::Scene&) {});
    ASSERT_TRUE(world.Start("Empty"));
    RegisterRecorderTemplate("Objects/Thing", "thing");

    // Starts at a value the test never assigns to the recorder, so a Created that did not run
    // cannot pass for one that saw 7.
    int data_seen_in_created = -1;
    // The last argument is called on the built object before its Created runs. That is why both
    // the hook and the value set in it are already in place when Created reads them.
    GameObject* go = e.Instantiate("Objects/Thing", {1, 2, 3}, {}, nullptr, [&](GameObject& built) {
        built.GetComponent<Recorder>()->on_created = [&](Recorder& r) { data_seen_in_created = r.value; };
        built.GetComponent<Recorder>()->value = 7;  // creation data
    });
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name(), "Thing(Clone)");
    EXPECT_EQ(data_seen_in_created, 7);
    // No "first" entry yet: FirstActive waits for the next frame, while Created and Enabled ran
    // inside Instantiate.
    EXPECT_EQ(journal, (Journal{"thing:created", "thing:enabled"}));

    go->GetComponent<Recorder>()->value = 42;  // the caller continues before first-active
    world.Step();
    // Reading 42 and not 7 shows that FirstActive ran after the caller's later assignment.
    EXPECT_EQ(go->GetComponent<Recorder>()->value_seen_at_first_active, 42);
    EXPECT_EQ(journal, (Journal{"thing:created", "thing:enabled", "thing:first", "thing:update"}));
}

TEST_F(LifecycleTest, EveryCreatedOfASceneFinishesBeforeAnyFirstActive) {
    RegisterRecorderTemplate("Objects/Spawned", "spawned");
    world.RegisterScene("Level", [this](engine::Engine& eng, engine::Scene&) {
        Recorder* a = MakeRecorder(eng, journal, "a");
        // The hook is attached after AddComponent has returned and is still in time, because
        // Created is held back until the scene's builder has finished.
        a->on_created = [&eng](Recorder&) { eng.Instantiate("Objects/Spawned"); };
        MakeRecorder(eng, journal, "b");
    });
    ASSERT_TRUE(world.Start("Level"));
    world.Step();

    // Gives the position of an entry, or journal.size() if it is absent, so a missing entry looks
    // like one past the end.
    auto index = [&](const std::string& s) {
        return std::find(journal.begin(), journal.end(), s) - journal.begin();
    };
    const auto last_created = std::max({index("a:created"), index("b:created"), index("spawned:created")});
    const auto first_first = std::min({index("a:first"), index("b:first"), index("spawned:first")});
    // One missing "created" entry is enough to push the maximum to size() and stop here. The
    // minimum below reaches size() only if none of the three "first" entries exists.
    ASSERT_LT(last_created, static_cast<long>(journal.size()));
    ASSERT_LT(first_first, static_cast<long>(journal.size()));
    EXPECT_LT(last_created, first_first);
    // The object instantiated inside a:Created is created inside it, before b.
    EXPECT_LT(index("spawned:created"), index("b:created"));
}

TEST_F(LifecycleTest, CreatedThenDeactivatedAtOnceGetsNoFirstActiveUntilReactivated) {
    Recorder* r = Spawn("r");
    // Switched off before any frame has run, so Disabled fires at once while FirstActive is still
    // pending.
    r->gameObject().SetActive(false);
    world.Step(3);
    EXPECT_EQ(journal, (Journal{"r:created", "r:enabled", "r:disabled"}));

    r->gameObject().SetActive(true);
    world.Step();
    // Reactivation repeats Enabled but not Created, and the postponed FirstActive comes just
    // before the first Update.
    EXPECT_EQ(journal, (Journal{"r:created", "r:enabled", "r:disabled", "r:enabled", "r:first", "r:update"}));
}

TEST_F(LifecycleTest, InactiveTemplateChildIsCreatedOnlyWhenActivated) {
    e.resources().RegisterTemplate("Objects/Parent", [this](engine::Engine& eng) {
        Recorder* p = MakeRecorder(eng, journal, "parent");
        Recorder* c = MakeRecorder(eng, journal, "child", &p->transform());
        // Switched off while the builder is still running, before Created is due, so the child's
        // Created is left for its first activation.
        c->gameObject().SetActive(false);
        return &p->gameObject();
    });
    GameObject* go = e.Instantiate("Objects/Parent");
    EXPECT_EQ(journal, (Journal{"parent:created", "parent:enabled"}));
    go->transform().Find("child")->gameObject().SetActive(true);
    // There is no Step in between: SetActive(true) itself runs the postponed Created and then
    // Enabled.
    EXPECT_EQ(journal, (Journal{"parent:created", "parent:enabled", "child:created", "child:enabled"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndRunsDisabledThenDestroyed) {
    Recorder* r = MakeRecorder(e, journal, "r");
    engine::Ref<Recorder> ref(r);
    engine::Ref<GameObject> go_ref(&r->gameObject());
    world.Step();
    // Drops the entries of the first frame, so that what follows comes from the destruction alone.
    journal.clear();

    e.Destroy(&r->gameObject());
    EXPECT_TRUE(ref);  // still there until the frame ends
    EXPECT_TRUE(journal.empty());
    world.Step();
    // A Recorder journals only its first Update, so an update during the frame of the destroy
    // would leave no entry here.
    EXPECT_EQ(journal, (Journal{"r:disabled", "r:destroyed"}));
    // A Ref tests false once its target is destroyed, for components and objects alike. The raw
    // pointer r gives no such sign and must not be used from here on.
    EXPECT_FALSE(ref);
    EXPECT_FALSE(go_ref);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_EQ(e.Find("r"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    Recorder* r = MakeRecorder(e, journal, "r");
    engine::Ref<Recorder> ref(r);
    e.Destroy(&r->gameObject(), 0.5f);
    // With a delay of 0.5 the object is still there at 0.4 and gone at 0.4 + 0.2 = 0.6.
    world.Advance(0.4f);
    EXPECT_TRUE(ref);
    world.Advance(0.2f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyTakesChildrenAndDestroyedMayInstantiate) {
    RegisterRecorderTemplate("Objects/Debris", "debris");
    Recorder* parent = MakeRecorder(e, journal, "parent");
    Recorder* child = MakeRecorder(e, journal, "child", &parent->transform());
    engine::Ref<Recorder> child_ref(child);
    parent->on_created = nullptr;
    world.Step();
    journal.clear();

    struct SpawnOnDestroy : engine::Component {
        // Instantiates while the engine is in the middle of destroying objects, so that work has
        // to cope with new objects appearing during it.
        void Destroyed() override { engine().Instantiate("Objects/Debris", {}, {}); }
    };
    parent->gameObject().AddComponent<SpawnOnDestroy>();
    e.Destroy(&parent->gameObject());
    world.Step();
    EXPECT_FALSE(child_ref);
    // The capital D comes from the path "Objects/Debris"; the label "debris" appears only in
    // journal entries.
    EXPECT_NE(e.Find("Debris(Clone)"), nullptr);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "child:destroyed"), journal.end());
}

TEST_F(LifecycleTest, SceneUnloadRunsDisabledAndDestroyedButPersistentObjectsSurvive) {
    world.RegisterScene("One", [this](engine::Engine& eng, engine::Scene&) {
        MakeRecorder(eng, journal, "local");
        MakeRecorder(eng, journal, "kept")->gameObject().DontDestroyOnLoad();
    });
    world.RegisterScene("Two", [](engine::Engine&, engine::Scene&) {});
    ASSERT_TRUE(world.Start("One"));
    world.Step();
    journal.clear();

    e.scenes().Load("Two");
    world.Step();
    // The persistent object writes nothing at all: it is neither disabled nor enabled again by the
    // scene change.
    EXPECT_EQ(journal, (Journal{"local:disabled", "local:destroyed"}));
    EXPECT_EQ(e.scenes().ActiveSceneName(), "Two");
    EXPECT_NE(e.Find("kept"), nullptr);
    EXPECT_EQ(e.Find("local"), nullptr);
}

TEST_F(LifecycleTest, ComponentToggleRunsEnabledAndDisabledAndStopsUpdates) {
    Recorder* r = Spawn("r");
    world.Step(2);
    // Two steps give two updates, so FirstActive and the first Update share one frame.
    EXPECT_EQ(r->updates, 2);
    r->SetEnabled(false);
    world.Step(2);
    EXPECT_EQ(r->updates, 2);
    r->SetEnabled(true);
    world.Step();
    EXPECT_EQ(r->updates, 3);
    // Three updates leave a single "update" entry because only the first is journalled. The second
    // Enabled brings no second "first".
    EXPECT_EQ(journal, (Journal{"r:created", "r:enabled", "r:first", "r:update", "r:disabled", "r:enabled"}));
}

TEST_F(LifecycleTest, ExecutionOrderRunsEarlierComponentsFirst) {
    std::vector<std::string> order;
    // The later-running component is created first, so creation order alone would give the
    // opposite result.
    e.CreateGameObject("a")->AddComponent<Late>()->order = &order;
    e.CreateGameObject("b")->AddComponent<Early>()->order = &order;
    world.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"early", "late"}));
}

// Orders interleaved in creation, and a component switched off and on again (it keeps its
// place by creation, not by when it came back).
TEST_F(LifecycleTest, EachOrderRunsInCreationOrderWhateverTheInterleaving) {
    std::vector<std::string> order;
    auto late = [&](const char* name) {
        auto* c = e.CreateGameObject(name)->AddComponent<Named>();
        c->order = &order;
        c->name = name;
        return c;
    };
    auto early = [&](const char* name) {
        auto* c = e.CreateGameObject(name)->AddComponent<NamedEarly>();
        c->order = &order;
        c->name = name;
    };
    Named* first = late("late1");
    early("early2");
    late("late3");
    early("early4");
    world.Step();
    // A whole frame passes with late1 off, and late5 is created only after late1 is back on.
    // Placing late1 by the time of its return would put it behind late3.
    first->SetEnabled(false);
    world.Step();
    first->SetEnabled(true);
    late("late5");
    order.clear();
    world.Step();
    // Created as late1, early2, late3, early4, late5. The -100 group runs first (early2, early4),
    // then the default group (late1, late3, late5), each in creation order.
    EXPECT_EQ(order, (std::vector<std::string>{"early2", "early4", "late1", "late3", "late5"}));
}

TEST_F(LifecycleTest, RequiredComponentsAreAddedAndSingleKindsRefuseASecond) {
    GameObject* go = e.CreateGameObject("car");
    go->AddComponent<Wheel>();
    EXPECT_NE(go->GetComponent<Body>(), nullptr);
    // The Body that came with the Wheel already fills the single place, so this call is refused
    // and the count stays at one.
    EXPECT_EQ(go->AddComponent<Body>(), nullptr);
    EXPECT_EQ(go->GetComponents<Body>().size(), 1u);
    EXPECT_EQ(world.CountLogs(engine::LogLevel::Warning, "allows only one"), 1);
}

TEST_F(LifecycleTest, ComponentsWithoutPerFrameWorkLeaveTheUpdateList) {
    // Ten components that override no callback, against one Recorder that does: after two frames
    // only the Recorder is still listed.
    for (int i = 0; i < 10; ++i) e.CreateGameObject("idle")->AddComponent<engine::Component>();
    MakeRecorder(e, journal, "busy");
    world.Step(2);
    EXPECT_EQ(e.UpdateListSize(), 1u);
}

}  // namespace

namespace {

// Press and release both arrive before the next frame. The input must spread them over two frames,
// or a quick tap would be lost to code that polls in Update.
TEST(FrameInput, AButtonTappedBetweenFramesIsDownForOneFrameThenUpForOne) {
    struct Watcher : engine::Component {
        std::vector<std::string> seen;
        void Update() override {
            auto& in = engine().input();
            // Joins the states that hold in this frame into one string, so "downheld" means that
            // GetButtonDown and GetButton were both true.
            seen.push_back(std::string(in.GetButtonDown("Jump") ? "down" : "") + (in.GetButtonUp("Jump") ? "up" : "") +
                           (in.GetButton("Jump") ? "held" : ""));
        }
    };
    TestWorld world;
    auto* w = world.engine().CreateGameObject("w")->AddComponent<Watcher>();
    world.Step();
    world.feed().PressButton("Jump");
    world.feed().ReleaseButton("Jump");
    world.Step(3);
    // One frame before the tap gives "", then the three after it give "downheld", "up" and "".
    EXPECT_EQ(w->seen, (std::vector<std::string>{"", "downheld", "up", ""}));
}

}  // namespace

// Switched off, on and off again within one frame (a weapon model shown and hidden): the list
// then holds a dead entry with the component's own key in front of its live one, and the second
// switch-off must still find the live one, or the component would go on updating while off and
// be called after it is freed.
TEST_F(LifecycleTest, OffOnOffWithinAFrameLeavesTheComponentOutOfTheUpdates) {
    // Counts into an int owned by the test, so the total can still be read after the component has
    // been destroyed.
    struct Counter : engine::Component {
        int* updates;
        void Update() override { ++*updates; }
    };
    int updates = 0;
    GameObject* go = e.CreateGameObject("Toggled");
    go->AddComponent<Counter>()->updates = &updates;
    world.Step();
    ASSERT_EQ(updates, 1);

    // All three switches happen with no Step between them, so the update list gets no frame in
    // which to tidy itself.
    go->SetActive(false);
    go->SetActive(true);
    go->SetActive(false);
    world.Step(3);
    EXPECT_EQ(updates, 1) << "an inactive object's component is not updated";

    go->SetActive(true);
    world.Step();
    EXPECT_EQ(updates, 2);
    e.Destroy(go);
    world.Step(3);
    // Three frames follow the Destroy but the count rises only from 2 to 3.
    EXPECT_EQ(updates, 3) << "updated in the frame of the destroy, then never again";
}
