/*
 * Checks how objects come into a world and are found there: templates cloned by path, scenes
 * loaded and unloaded, lookups over the object tree, and one manager instance per engine. Scenes
 * are registered as builder functions; world.Start opens the first, and later loads or unloads are
 * only requested and take effect during the next Step. Many tests therefore look at the world both
 * before and after a Step.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "support/test_world.h"

using namespace testing_support;
using engine::GameObject;

namespace {

// An empty marker, there only to be found by the typed lookups.
struct Tagged : engine::Component {};

struct SceneTest : ::testing::Test {
    TestWorld world;
    engine::Engine& e = world.engine();
};

TEST_F(SceneTest, TemplatesCloneByPathAndAMissingPathGivesNothing) {
    e.resources().RegisterTemplate("Blocks/x1x2x", [](engine::Engine& eng) {
        // This name never shows on the clone, which Instantiate calls "x1x2x(Clone)" after the
        // last part of the path.
        GameObject* root = eng.CreateGameObject("ignored");
        eng.CreateGameObject("Model", &root->transform());
        return root;
    });
    GameObject* a = e.Instantiate("Blocks/x1x2x", {1, 0, 0}, math::Quat::Identity());
    GameObject* b = e.Instantiate("Blocks/x1x2x", {2, 0, 0}, math::Quat::Identity());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->name(), "x1x2x(Clone)");
    EXPECT_NE(a, b);
    EXPECT_NE(a->transform().Find("Model"), nullptr);
    EXPECT_FLOAT_EQ(b->transform().position().x, 2.0f);

    EXPECT_EQ(e.Instantiate("Blocks/nope", {}, {}), nullptr);
    // Counted before LoadTemplate is tried, so the single warning belongs to Instantiate alone.
    EXPECT_EQ(world.CountLogs(engine::LogLevel::Warning, "Blocks/nope"), 1);
    EXPECT_EQ(e.resources().LoadTemplate("Blocks/nope"), nullptr);
}

TEST_F(SceneTest, LoadAllListsAFolderInPathOrder) {
    // Registered out of order, with one path outside the folder and one in a subfolder, so that
    // sorting, filtering and descent are all put to the test.
    for (const char* p : {"Vehicles/b", "Vehicles/a", "Other/c", "Vehicles/sub/d"})
        e.resources().RegisterTemplate(p, [](engine::Engine& eng) { return eng.CreateGameObject("x"); });
    auto all = e.resources().LoadAll<engine::Template>("Vehicles");
    std::vector<std::string> names;
    for (auto& t : all) names.push_back(t->path);
    EXPECT_EQ(names, (std::vector<std::string>{"Vehicles/a", "Vehicles/b", "Vehicles/sub/d"}));
}

TEST_F(SceneTest, LoadingReplacesTheOpenSceneAtTheEndOfTheFrame) {
    world.RegisterScene("Menu", [](engine::Engine& eng, engine::Scene&) { eng.CreateGameObject("MenuThing"); });
    world.RegisterScene("CreativeMap", [](engine::Engine& eng, engine::Scene&) { eng.CreateGameObject("MapThing"); });
    ASSERT_TRUE(world.Start("Menu"));
    EXPECT_EQ(e.scenes().ActiveSceneName(), "Menu");
    // Build indices follow registration: Menu is 0 and CreativeMap is 1.
    EXPECT_EQ(e.scenes().BuildIndexOf("CreativeMap"), 1);
    // Moves the level clock to 1 second, so that the zero checked after the load shows a reset.
    world.Advance(1.0f);
    EXPECT_NEAR(e.time().SinceLevelLoad(), 1.0, 1e-3);

    auto op = e.scenes().LoadAsync("CreativeMap");
    EXPECT_FALSE(op->IsDone());
    EXPECT_NE(e.Find("MenuThing"), nullptr);
    bool notified = false;
    // Set after LoadAsync has returned, which is in time because the load does not finish before
    // the next Step.
    op->completed = [&](engine::SceneLoad&) { notified = true; };
    world.Step();
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(notified);
    EXPECT_EQ(e.Find("MenuThing"), nullptr);
    EXPECT_NE(e.Find("MapThing"), nullptr);
    EXPECT_EQ(e.scenes().ActiveSceneName(), "CreativeMap");
    EXPECT_NEAR(e.time().SinceLevelLoad(), 0.0, 1e-6);
}

TEST_F(SceneTest, ActivationHoldBackKeepsTheOldSceneAtNinetyPercent) {
    world.RegisterScene("A", [](engine::Engine&, engine::Scene&) {});
    world.RegisterScene("B", [](engine::Engine&, engine::Scene&) {});
    ASSERT_TRUE(world.Start("A"));
    auto op = e.scenes().LoadAsync("B");
    // Must be set before the next Step, which would otherwise finish the load and open B.
    op->allowSceneActivation = false;
    world.Step(3);
    // Progress stops at 0.9 however many frames pass, so waiting for 1.0 before allowing
    // activation would never end.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_EQ(e.scenes().ActiveSceneName(), "A");
    op->allowSceneActivation = true;
    world.Step();
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(e.scenes().ActiveSceneName(), "B");
}

TEST_F(SceneTest, AnUnknownSceneFailsAndTheOpenSceneStays) {
    world.RegisterScene("A", [](engine::Engine& eng, engine::Scene&) { eng.CreateGameObject("keep"); });
    ASSERT_TRUE(world.Start("A"));
    EXPECT_FALSE(e.scenes().Exists("Nowhere"));
    auto op = e.scenes().LoadAsync("Nowhere");
    world.Step();
    // A failed load also counts as done, so callers have to check failed() as well as IsDone().
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(op->failed());
    EXPECT_NE(e.Find("keep"), nullptr);
    // Uses a fresh world with no scenes registered, because the fixture's own world has already
    // been started.
    EXPECT_FALSE(TestWorld().Start("Nowhere"));
}

TEST_F(SceneTest, AdditiveLoadKeepsBothAndUnloadRemovesOne) {
    world.RegisterScene("Base", [](engine::Engine& eng, engine::Scene&) { eng.CreateGameObject("base"); });
    world.RegisterScene("Extra", [](engine::Engine& eng, engine::Scene&) { eng.CreateGameObject("extra"); });
    ASSERT_TRUE(world.Start("Base"));
    e.scenes().Load("Extra", engine::LoadSceneMode::Additive);
    world.Step();
    EXPECT_NE(e.Find("base"), nullptr);
    EXPECT_NE(e.Find("extra"), nullptr);
    e.scenes().Unload("Extra");
    world.Step();
    EXPECT_EQ(e.Find("extra"), nullptr);
    EXPECT_NE(e.Find("base"), nullptr);
}

TEST_F(SceneTest, StartupHooksRunAroundTheFirstLoad) {
    std::vector<std::string> order;
    world.RegisterScene("InitScene", [&](engine::Engine&, engine::Scene&) { order.push_back("load"); });
    // The "after" hook is registered first, so the expected order can come only from the
    // StartupMoment.
    e.AddStartupHook(engine::StartupMoment::AfterFirstSceneLoaded, [&](engine::Engine&) { order.push_back("after"); });
    e.AddStartupHook(engine::StartupMoment::BeforeFirstScene, [&](engine::Engine&) { order.push_back("before"); });
    ASSERT_TRUE(world.Start("InitScene"));
    EXPECT_EQ(order, (std::vector<std::string>{"before", "load", "after"}));
}

TEST_F(SceneTest, LookupsFollowHierarchyOrderAndActivity) {
    // The tree is Root with children A and B, each holding a child named Hidden. Only the one
    // under A is switched off, so each lookup shows by its answer whether it skips inactive
    // objects.
    GameObject* root = e.CreateGameObject("Root");
    GameObject* a = e.CreateGameObject("A", &root->transform());
    GameObject* hidden = e.CreateGameObject("Hidden", &a->transform());
    GameObject* b = e.CreateGameObject("B", &root->transform());
    GameObject* b_hidden = e.CreateGameObject("Hidden", &b->transform());
    hidden->SetActive(false);
    hidden->AddComponent<Tagged>();
    b_hidden->AddComponent<Tagged>();
    a->SetTag("Player");
    b->SetTag("Player");

    EXPECT_EQ(e.Find("Hidden"), b_hidden);  // only active objects
    EXPECT_EQ(e.Find("Root/A"), a);
    // Unlike Engine::Find, this search includes inactive objects, and it reaches A's branch before
    // B's.
    EXPECT_EQ(root->transform().FindDescendant("Hidden"), &hidden->transform());
    // Without the flag the inactive object under A is passed over; with true it is found first.
    EXPECT_EQ(root->GetComponentInChildren<Tagged>(), b_hidden->GetComponent<Tagged>());
    EXPECT_EQ(root->GetComponentInChildren<Tagged>(true), hidden->GetComponent<Tagged>());
    EXPECT_EQ(root->GetComponentsInChildren<Tagged>(true).size(), 2u);
    // The search upwards begins with the object itself, not with its parent.
    EXPECT_EQ(b_hidden->GetComponentInParent<Tagged>(), b_hidden->GetComponent<Tagged>());
    EXPECT_EQ(e.FindGameObjectsWithTag("Player"), (std::vector<GameObject*>{a, b}));
    EXPECT_EQ(e.FindObjectOfType<Tagged>(), b_hidden->GetComponent<Tagged>());

    EXPECT_EQ(b->transform().GetSiblingIndex(), 1);
    b->transform().SetAsFirstSibling();
    EXPECT_EQ(root->transform().GetChild(0), &b->transform());
    // An index past the last child gives null.
    EXPECT_EQ(root->transform().GetChild(5), nullptr);
    GameObject* c = e.CreateGameObject("C", &root->transform());
    c->transform().SetAsFirstSibling();
    // C joins B and A, moves to the front (C, B, A) and then to the back (B, A, C), which puts it
    // at index 2.
    c->transform().SetAsLastSibling();
    EXPECT_EQ(root->transform().GetChild(2), &c->transform()) << "last among its siblings";
    // Hidden lies below Root through A, so this would make Root its own ancestor; SetParent
    // refuses and returns false.
    EXPECT_FALSE(root->transform().SetParent(&hidden->transform()));  // no cycles
}

TEST_F(SceneTest, ReparentingKeepsTheWorldPoseUnlessAskedNot) {
    GameObject* parent = e.CreateGameObject("P");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetRotation(math::Quat::Euler(0, 90, 0));
    GameObject* child = e.CreateGameObject("C");
    child->transform().SetPosition({10, 0, 5});
    // Keeps the world pose by default: the child stays at (10,0,5) although its new parent is
    // moved and turned.
    child->transform().SetParent(&parent->transform());
    const math::Vec3 kept = child->transform().position();
    EXPECT_NEAR(kept.x, 10, 1e-4);
    EXPECT_NEAR(kept.z, 5, 1e-4);
    // Detaching keeps the world pose too, so the local position is (10,0,5) again, the starting
    // value for the next call.
    child->transform().SetParent(nullptr);
    child->transform().SetParent(&parent->transform(), false);
    const math::Vec3 moved = child->transform().position();
    // The turn takes (10,0,5) to (5,0,-10), and adding the parent's (10,0,0) gives (15,0,-10).
    EXPECT_NEAR(moved.x, 15, 1e-4);  // local (10,0,5) rotated 90 degrees about y, then offset
    EXPECT_NEAR(moved.z, -10, 1e-4);
}

TEST_F(SceneTest, DeactivatingAParentHidesChildrenFromActiveLookups) {
    GameObject* parent = e.CreateGameObject("P");
    GameObject* child = e.CreateGameObject("C", &parent->transform());
    parent->SetActive(false);
    // The child's own flag is untouched; only the state that also counts its ancestors changes,
    // and Find goes by that one.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(e.Find("C"), nullptr);
}

}  // namespace

#include "engine/core/scene_instance.h"

namespace {

// Registers itself in Created and withdraws in Destroyed, so the instance follows the component's
// lifetime.
struct Manager : engine::Component {
    // One static object serves all engines in the process, so it has to keep a separate entry for
    // each.
    static engine::SceneInstance<Manager> Instance;
    int id = 0;
    void Created() override { Instance.Set(this); }
    void Destroyed() override { Instance.Clear(this); }
};
engine::SceneInstance<Manager> Manager::Instance;

TEST(SceneInstance, EachEngineSeesItsOwnInstanceAndADestroyedOneReadsAsNone) {
    TestWorld a, b;
    // No Scope is open here, yet the Set made in each Created lands with the engine that owns the
    // component.
    Manager* ma = a.engine().CreateGameObject("m")->AddComponent<Manager>();
    Manager* mb = b.engine().CreateGameObject("m")->AddComponent<Manager>();
    {
        // Makes this engine the current one until the block ends; Get answers for the current
        // engine.
        engine::Engine::Scope scope(a.engine());
        EXPECT_EQ(Manager::Instance.Get(), ma);
    }
    {
        engine::Engine::Scope scope(b.engine());
        EXPECT_EQ(Manager::Instance.Get(), mb);
    }
    EXPECT_TRUE(Manager::Instance == nullptr) << "outside any engine there is none, not the latest";
    b.engine().Destroy(&mb->gameObject());
    // Destroyed, and with it Clear, runs only when the frame ends.
    b.Step();
    // Declared after both worlds, so it is closed before they are destroyed.
    engine::Engine::Scope scope(b.engine());
    EXPECT_TRUE(Manager::Instance == nullptr);
}

}  // namespace
