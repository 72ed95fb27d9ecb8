// Physics step cost through the engine (scene objects with rigid bodies and box colliders, one
// engine frame per 50 Hz physics step, transforms written back) against bare Bullet stepping the
// same bodies with the same world settings, in the same run. Boxes of 1 x 1 x 1 rest on a plane,
// kept awake or left to fall asleep.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "figures.h"
#include "support/test_world.h"

namespace {

// Both scenes advance by this same step, so one Step call does comparable work on either side.
constexpr float kStep = 0.02f;
constexpr float kSpacing = 1.5f;
constexpr float kAngularDrag = 0.05f;  // the Rigidbody default
constexpr float kSleepThreshold = 0.5f;

// Lays the boxes row by row on the smallest square grid that holds count, centred on the origin.
// For 240 boxes side is 16 and half is 15 * 1.5 / 2 = 11.25, so box 0 sits at (-11.25, 0.5,
// -11.25) and box 17, in column 1 of row 1, at (-9.75, 0.5, -9.75). The height of 0.5 puts the
// bottom of a unit box at y = 0.
math::Vec3 GridPosition(int i, int count) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    const float half = (side - 1) * kSpacing * 0.5f;
    return {(i % side) * kSpacing - half, 0.5f, (i / side) * kSpacing - half};
}

// Grows with the grid and leaves a wide margin round it: for 240 boxes this is about 33.2, while
// the outermost box faces lie at 11.75.
float GroundHalfSize(int count) { return std::sqrt(static_cast<float>(count)) * kSpacing + 10; }

// ---- through the engine --------------------------------------------------------------------------

class EngineScene {
public:
    EngineScene(int count, bool awake) {
        physics_ = world_.engine().AddSubsystem<engine::PhysicsWorld>();
        // The scene itself stays empty; the ground and the boxes are created by hand after Start.
        world_.RegisterScene("Bench", [](engine::Engine&, engine::Scene&) {});
        world_.Start("Bench");
        engine::Engine& e = world_.engine();
        engine::GameObject* ground = e.CreateGameObject("Ground");
        // A ground one unit thick, centred at -0.5, has its top at y = 0, where the boxes start in
        // contact.
        ground->transform().SetPosition({0, -0.5f, 0});
        const float half = GroundHalfSize(count);
        ground->AddComponent<engine::BoxCollider>()->SetSize({2 * half, 1, 2 * half});
        for (int i = 0; i < count; ++i) {
            engine::GameObject* go = e.CreateGameObject("Box");
            go->transform().SetPosition(GridPosition(i, count));
            go->AddComponent<engine::BoxCollider>();
            auto* rb = go->AddComponent<engine::Rigidbody>();
            rb->SetSleepThreshold(awake ? 0.0f : kSleepThreshold);
        }
        Settle(awake);
    }

    void Step() { world_.Step(1, kStep); }
    int Awake() const { return physics_->AwakeBodyCount(); }

private:
    // Gives either case 50 steps to come to rest before anything is timed. The asleep case then
    // goes on until no body is awake, with a limit of 1000 further steps so that a box that keeps
    // jittering cannot hang the benchmark.
    void Settle(bool awake) {
        for (int i = 0; i < 50; ++i) Step();
        for (int i = 0; !awake && Awake() > 0 && i < 1000; ++i) Step();
    }

    testing_support::TestWorld world_;
    engine::PhysicsWorld* physics_ = nullptr;
};

// ---- bare Bullet, configured like the engine's world ----------------------------------------------

class BareScene {
public:
    // Bullet takes half extents, so this is the 1 x 1 x 1 box; all bodies share the one shape.
    BareScene(int count, bool awake) : box_(btVector3(0.5f, 0.5f, 0.5f)) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        // By default Bullet refreshes the bounds of sleeping and static objects too. Turned off, a
        // step updates the bounds of active objects alone, which matters most for the asleep
        // figures.
        world_.setForceUpdateAllAabbs(false);
        const float half = GroundHalfSize(count);
        ground_shape_ = std::make_unique<btBoxShape>(btVector3(half, 0.5f, half));
        ground_.setCollisionShape(ground_shape_.get());
        ground_.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        ground_.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        // Marks the ground as inactive, so the bounds update skips it.
        ground_.forceActivationState(ISLAND_SLEEPING);
        world_.addCollisionObject(&ground_, 2, 1 | 8);  // static: meets dynamic bodies and triggers
        btVector3 inertia(0, 0, 0);
        // Mass and shape are the same for all boxes, so the inertia is computed once and reused.
        box_.calculateLocalInertia(1, inertia);
        for (int i = 0; i < count; ++i) {
            const math::Vec3 p = GridPosition(i, count);
            auto motion = std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            btRigidBody::btRigidBodyConstructionInfo info(1, motion.get(), &box_, inertia);
            auto body = std::make_unique<btRigidBody>(info);
            // Bullet scales velocity by (1 - damping)^dt, so this value gives a decay of exp(-0.05
            // * dt): a factor of about 0.999 per 0.02 s step. Passing 0.05 directly would give a
            // slightly different decay.
            body->setDamping(0, 1.0f - std::exp(-kAngularDrag));
            const float threshold = awake ? 0.0f : kSleepThreshold;
            body->setSleepingThresholds(threshold, threshold);
            // In this state Bullet leaves the body active however slowly it moves.
            if (awake) body->forceActivationState(DISABLE_DEACTIVATION);
            // Bullet's default filter wants each side's group in the other's mask. Boxes are group
            // 1 with mask 31, the ground is group 2 with mask 9, so boxes meet the ground (2 & 31,
            // 1 & 9) and one another (1 & 31).
            world_.addRigidBody(body.get(), 1, 31);
            motions_.push_back(std::move(motion));
            bodies_.push_back(std::move(body));
        }
        for (int i = 0; i < 50; ++i) Step();
        for (int i = 0; !awake && Awake() > 0 && i < 1000; ++i) Step();
    }

    // The bodies and the ground are destroyed before world_, whose destructor still walks the
    // objects registered with it, so they have to be taken out first.
    ~BareScene() {
        for (auto& b : bodies_) world_.removeRigidBody(b.get());
        world_.removeCollisionObject(&ground_);
    }

    // Zero substeps makes Bullet take one step of exactly kStep, with no time accumulator and no
    // interpolation between steps.
    void Step() { world_.stepSimulation(kStep, 0, kStep); }
    int Awake() const {
        int n = 0;
        for (const auto& b : bodies_) n += b->isActive();
        return n;
    }

private:
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    // The world keeps pointers to the four members above, so they must be declared before it and
    // so outlive it.
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
    btBoxShape box_;
    std::unique_ptr<btBoxShape> ground_shape_;
    btCollisionObject ground_;
    // Each body points to its motion state; declared first, the motion states are destroyed after
    // the bodies.
    std::vector<std::unique_ptr<btDefaultMotionState>> motions_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

// ---- Google Benchmark entries ----------------------------------------------------------------------

void BM_EngineStep(benchmark::State& state) {
    // Building and settling happen here, outside the timed loop.
    EngineScene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) scene.Step();
    // An item is one box stepped once, so the item rates of different box counts can be compared.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_BareBulletStep(benchmark::State& state) {
    BareScene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) scene.Step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
void Sizes(benchmark::internal::Benchmark* b) {
    for (int n : {240, 1000, 4000})
        for (int awake : {1, 0}) b->Args({n, awake});
    b->ArgNames({"boxes", "awake"})->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_EngineStep)->Apply(Sizes);
BENCHMARK(BM_BareBulletStep)->Apply(Sizes);

// ---- headline figures ---------------------------------------------------------------------------------
// Both worlds step in short alternating chunks, and each keeps its fastest chunk: other load on
// the machine only ever adds time, and it hits both alike.

template <class Scene>
double MicrosPerStep(Scene& scene, int steps) {
    using clock = std::chrono::steady_clock;
    const auto t0 = clock::now();
    for (int i = 0; i < steps; ++i) scene.Step();
    return std::chrono::duration<double, std::micro>(clock::now() - t0).count() / steps;
}

void MeasureFigures() {
    for (int count : {240, 1000, 4000}) {
        for (bool awake : {true, false}) {
            EngineScene ours(count, awake);
            BareScene bare(count, awake);
            // Keeps a chunk at roughly 20,000 box steps: 83 steps for 240 boxes, 20 for 1000 and 5
            // for 4000.
            const int steps = std::max(5, 20000 / count);  // per chunk
            double best_ours = 1e30, best_bare = 1e30;
            for (int chunk = 0; chunk < 40; ++chunk) {
                best_ours = std::min(best_ours, MicrosPerStep(ours, steps));
                best_bare = std::min(best_bare, MicrosPerStep(bare, steps));
            }
            const std::string name = std::to_string(count) + (awake ? "_awake" : "_asleep");
            // Above 1 the engine is slower than bare Bullet. The two minima may come from
            // different chunks.
            bench::RecordFigure("physics_ratio_" + name, best_ours / best_bare, "x");
            bench::RecordFigure("physics_step_" + name + "_engine", best_ours, "us");
            bench::RecordFigure("physics_step_" + name + "_bullet", best_bare, "us");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetConsoleOutput(false);
    return bench::RunAndPrint(argc, argv, MeasureFigures);
}
