// A headless world with physics and helpers that build the usual test scenery.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "support/test_world.h"

namespace physics_test {

// Writes every trigger and collision callback of its object as "<kind>:<other object>".
struct EventLog final : engine::Component {
    std::vector<std::string>* lines = nullptr;

    int Count(const std::string& line) const {
        int n = 0;
        for (const auto& l : *lines) n += l == line;
        return n;
    }

protected:
    void Add(const std::string& kind, const engine::Collider& other) {
        if (lines) lines->push_back(kind + ":" + other.gameObject().name());
    }
    void TriggerEnter(engine::Collider& other) override { Add("trigger_enter", other); }
    void TriggerStay(engine::Collider& other) override { Add("trigger_stay", other); }
    void TriggerExit(engine::Collider& other) override { Add("trigger_exit", other); }
    void CollisionEnter(const engine::Collision& c) override { Add("collision_enter", *c.collider); }
    void CollisionStay(const engine::Collision& c) override { Add("collision_stay", *c.collider); }
    void CollisionExit(const engine::Collision& c) override { Add("collision_exit", *c.collider); }
};

class PhysicsTest : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;  // one engine fixed step per frame

    PhysicsTest() {
        engine::Log::SetConsoleOutput(false);
        physics = world.engine().AddSubsystem<engine::PhysicsWorld>();
        world.RegisterScene("Physics", [](engine::Engine&, engine::Scene&) {});
        EXPECT_TRUE(world.Start("Physics"));
    }

    engine::Engine& e() { return world.engine(); }

    // Runs whole physics steps.
    void Steps(int n) { world.Step(n, kStep); }
    void Seconds(float s) { Steps(static_cast<int>(s / kStep + 0.5f)); }

    engine::GameObject* Object(const std::string& name, math::Vec3 position, engine::Transform* parent = nullptr) {
        engine::GameObject* go = e().CreateGameObject(name, parent);
        go->transform().SetPosition(position);
        return go;
    }

    // A static box; the default is a 40 x 1 x 40 floor whose top is at y = 0.
    engine::BoxCollider* StaticBox(const std::string& name, math::Vec3 position = {0, -0.5f, 0},
                                   math::Vec3 size = {40, 1, 40}) {
        auto* box = Object(name, position)->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        return box;
    }

    engine::Rigidbody* DynamicBox(const std::string& name, math::Vec3 position, float mass = 1,
                                  math::Vec3 size = {1, 1, 1}) {
        engine::GameObject* go = Object(name, position);
        go->AddComponent<engine::BoxCollider>()->SetSize(size);
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->SetMass(mass);
        return rb;
    }

    EventLog* Log(engine::GameObject& go, std::vector<std::string>* into = nullptr) {
        auto* log = go.AddComponent<EventLog>();
        log->lines = into ? into : &lines;
        return log;
    }

    // Declared before the world: unloading the scene at the end still delivers exits to them.
    std::vector<std::string> lines, other_lines;
    testing_support::TestWorld world;
    engine::PhysicsWorld* physics = nullptr;
};

}  // namespace physics_test
