// The order of one frame as engine.h promises it, seen through every kind of callback at once:
// a subsystem's network pump, the input it feeds, two fixed steps with their callbacks, trigger
// events and routines, Update, frame routines, scheduled calls, LateUpdate, the end of the frame
// with a scene load, deferred destroys and the null renderer. A frame that runs any of them out
// of turn (input applied after the fixed steps, routines resumed before Update, a destroy before
// the end of the frame) fails here with the whole sequence in the message.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/routine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/null_device.h"
#include "engine/render/render_system.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

using Journal = std::vector<std::string>;

// Hooks into the frame the way the network and audio do; the pump also feeds input, as a
// network message or a window event would, to show input is applied after the pump.
class FrameHooks final : public engine::Subsystem {
public:
    FrameHooks(engine::Engine& e, Journal& journal, std::string label)
        : Subsystem(e), journal_(journal), label_(std::move(label)) {}

    bool press_space = false;

    void NetworkPump() override {
        if (!press_space) return;
        journal_.push_back(label_ + " pump" + (engine().input().GetKey(engine::Key::Space) ? " (space already down)" : ""));
        engine().input().Feed().KeyDown(engine::Key::Space);
    }
    void FixedStep(float) override { journal_.push_back(label_ + " fixed step"); }
    void EndOfFrame() override { journal_.push_back(label_ + " end of frame"); }
    void Render() override { journal_.push_back(label_ + " render"); }
    void SceneLoaded(engine::Scene&) override { journal_.push_back(label_ + " scene loaded"); }
    void ObjectDestroying(engine::GameObject& object) override {
        journal_.push_back(label_ + " destroying " + object.name());
    }

private:
    Journal& journal_;
    std::string label_;
};

// Writes every per-frame callback; reads the key that the pump fed.
class Probe final : public engine::Component {
public:
    Journal* journal = nullptr;
    engine::GameObject* destroy_in_update = nullptr;
    bool load_in_update = false;

    void StartRoutines() {
        StartRoutine(Every(engine::NextPhysicsStep{}, "fixed-step routine"));
        StartRoutine(Every(engine::NextFrame{}, "routine"));
        StartRoutine(Every(engine::EndOfFrame{}, "end-of-frame routine"));
    }

protected:
    void FixedUpdate() override { Write(std::string("fixed update") + (SpaceDown() ? " (space down)" : "")); }
    void Update() override {
        Write("update");
        Invoke([this] { Write("scheduled call"); }, 0);
        if (destroy_in_update) {
            Write("destroy requested");
            engine().Destroy(destroy_in_update);
            destroy_in_update = nullptr;
        }
        if (load_in_update) {
            Write("scene load requested");
            engine().scenes().Load("Extra", engine::LoadSceneMode::Additive);
            load_in_update = false;
        }
    }
    void LateUpdate() override { Write("late update"); }
    void AfterFrame() override { Write("after frame"); }
    void TriggerEnter(engine::Collider& other) override { Write("trigger enter " + other.gameObject().name()); }
    void TriggerStay(engine::Collider& other) override { Write("trigger stay " + other.gameObject().name()); }

private:
    void Write(const std::string& line) {
        if (journal) journal->push_back(line);
    }
    bool SpaceDown() const { return engine().input().GetKeyDown(engine::Key::Space); }

    template <class Awaitable>
    engine::Routine Every(Awaitable wait, std::string line) {
        for (;;) {
            co_await wait;
            Write(line);
        }
    }
};

// Written when its object is destroyed.
class Victim final : public engine::Component {
public:
    Journal* journal = nullptr;

protected:
    void Disabled() override { journal->push_back("victim disabled"); }
    void Destroyed() override { journal->push_back("victim destroyed"); }
};

TEST(FrameOrder, OneFrameRunsEveryStageInThePromisedOrder) {
    Journal journal;  // outlives the world, whose shutdown still writes to it
    TestWorld world;
    engine::Engine& e = world.engine();
    engine::Log::SetConsoleOutput(false);

    auto* hooks = e.AddSubsystem<FrameHooks>(journal, "hooks");
    e.AddSubsystem<engine::PhysicsWorld>();
    auto* render = e.AddSubsystem<engine::RenderSystem>(std::make_unique<engine::NullDevice>());
    render->AddDrawListSource([&](std::vector<const engine::DrawList2D*>&) { journal.push_back("renderer draws"); });
    e.AddSubsystem<FrameHooks>(journal, "late hooks");  // added last: its hooks follow the others'
    world.RegisterScene("Frame", [](engine::Engine&, engine::Scene&) {});
    world.RegisterScene("Extra", [&](engine::Engine&, engine::Scene&) { journal.push_back("extra scene built"); });
    ASSERT_TRUE(world.Start("Frame"));

    // A trigger zone and a body that will stand in it; the probe sits on the zone.
    engine::GameObject* zone = e.CreateGameObject("Zone");
    zone->AddComponent<engine::BoxCollider>()->SetTrigger(true);
    auto* probe = zone->AddComponent<Probe>();
    engine::GameObject* ball = e.CreateGameObject("Ball");
    ball->transform().SetPosition({10, 0, 0});
    ball->AddComponent<engine::SphereCollider>();
    ball->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    engine::GameObject* victim = e.CreateGameObject("Victim");
    victim->AddComponent<Victim>()->journal = &journal;

    const float step = e.time().FixedDelta();
    world.Step(1, step);  // first-active callbacks and the first physics sync happen here
    probe->journal = &journal;
    probe->StartRoutines();
    probe->destroy_in_update = victim;
    probe->load_in_update = true;
    ball->transform().SetPosition({0, 0, 0});
    hooks->press_space = true;
    journal.clear();

    world.Step(1, 2 * step);  // exactly two fixed steps

    const Journal expected{
        "hooks pump",
        // fixed step 1: components, then subsystems in the order added (physics delivers the
        // trigger), then fixed-step routines
        "fixed update (space down)",
        "hooks fixed step",
        "trigger enter Ball",
        "late hooks fixed step",
        "fixed-step routine",
        // fixed step 2
        "fixed update (space down)",
        "hooks fixed step",
        "trigger stay Ball",
        "late hooks fixed step",
        "fixed-step routine",
        "update",
        "destroy requested",
        "scene load requested",
        "routine",
        "scheduled call",
        "late update",
        // end of frame: components, routines, subsystems, then scene loads
        "after frame",
        "end-of-frame routine",
        "hooks end of frame",
        "late hooks end of frame",
        "extra scene built",
        "hooks scene loaded",
        "late hooks scene loaded",
        // deferred destroys: the components' callbacks, then the subsystems before the free
        "victim disabled",
        "victim destroyed",
        "hooks destroying Victim",
        "late hooks destroying Victim",
        // render: the null renderer asks its sources while drawing, then the hooks after it
        "hooks render",
        "renderer draws",
        "late hooks render",
    };
    EXPECT_EQ(journal, expected) << [&] {
        std::string all;
        for (const auto& line : journal) all += "\n  " + line;
        return "the frame ran:" + all;
    }();
    EXPECT_EQ(e.Find("Victim"), nullptr) << "the victim is gone after the frame";
    probe->journal = nullptr;
}

}  // namespace
