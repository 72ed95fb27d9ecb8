// Vehicles, headless. 25 cars (a room's limit) driven by the same scripted input two ways: as the
// game makes them (the template's VH_Car, CarInput, CarController, anti-roll, engine sound and
// network components, one engine frame per 50 Hz physics step), and as bare Bullet ray-cast
// vehicles with the same chassis mass and the same wheels. The figure is the ratio of their step
// costs. A second figure is the bytes one moving, occupied car puts on the wire per update.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/network/network_stream.h"
#include "engine/network/network_view.h"
#include "engine/physics/car_anti_roll.h"
#include "engine/physics/car_controller.h"
#include "engine/physics/car_input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/wheel_collider.h"
#include "figures.h"
#include "game/vehicles/network_engine_audio.h"
#include "game/vehicles/vehicle_templates.h"
#include "game/vehicles/vh_car.h"
#include "net/stream_batch.h"
#include "net/stream_codec.h"
#include "support/test_world.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kCars = 25;
constexpr float kSpacing = 40.0f;  // the cars' circles stay apart
constexpr const char* kCar = "Vehicles/VehicleCar2";

math::Vec3 GridPosition(int i) { return {(i % 5 - 2) * kSpacing, 0.2f, (i / 5 - 2) * kSpacing}; }

// The script every car follows: full gas, steering swinging slowly from side to side.
float Steering(int car, double t) { return 0.6f * static_cast<float>(std::sin(0.4 * t + car)); }

// ---- the game's cars -------------------------------------------------------------------------------

class EngineCars {
public:
    EngineCars() {
        world_.engine().AddSubsystem<engine::PhysicsWorld>();
        game::RegisterVehicleTemplates(world_.engine());
        world_.RegisterScene("Flat", [](engine::Engine& e, engine::Scene&) {
            engine::GameObject* ground = e.CreateGameObject("Ground");
            ground->transform().SetPosition({0, -0.5f, 0});
            ground->AddComponent<engine::BoxCollider>()->SetSize({1000, 1, 1000});
        });
        world_.Start("Flat");
        for (int i = 0; i < kCars; ++i) {
            engine::GameObject* go = world_.engine().Instantiate(kCar, GridPosition(i), math::Quat::Identity());
            auto* car = go->GetComponent<game::VH_Car>();
            car->players[0] = i + 1;  // occupied
            car->car_input->SetEnabled(true);
            car->car_input->read_axes = false;
            car->car_input->gas = 1;
            car->car_antiroll->SetEnabled(true);
            car->car_audio->StartSound();
            cars_.push_back(car);
        }
        for (int i = 0; i < 50; ++i) Step();
    }

    void Step() {
        for (int i = 0; i < kCars; ++i) cars_[i]->car_input->steering = Steering(i, t_);
        world_.Step(1, kStep);
        t_ += kStep;
    }

    game::VH_Car& Car(int i) { return *cars_[i]; }
    float MeanSpeedKmh() const {
        float sum = 0;
        for (auto* c : cars_) sum += c->car_controller->SpeedKmh();
        return sum / kCars;
    }

private:
    testing_support::TestWorld world_;
    engine::Engine::Scope scope_{world_.engine()};
    std::vector<game::VH_Car*> cars_;
    double t_ = 0;
};

// ---- bare Bullet -----------------------------------------------------------------------------------

struct WheelSpec {
    btVector3 point;
    float rest, radius, stiffness, compression, relaxation, friction, roll;
    bool steer, drive;
};

struct CarSpec {
    float mass, engine_force, steer_degrees, max_suspension_force, max_speed_kmh;
    btVector3 half_extents;
    float lift = 0;  // the chassis box's bottom sits at the wheels' highest hard point
    std::vector<WheelSpec> wheels;
};

// The chassis mass and the wheels as the game's template has them.
CarSpec SpecOf(game::VH_Car& car) {
    CarSpec spec{};
    engine::CarController& c = *car.car_controller;
    spec.mass = c.mass;
    spec.engine_force = c.max_engine_force;
    spec.steer_degrees = c.max_steer_angle;
    spec.max_speed_kmh = c.max_speed;
    spec.max_suspension_force = c.max_suspension_force > 0 ? c.max_suspension_force : 2 * c.mass * 9.81f;
    spec.half_extents = btVector3(0.9f, 0.45f, 2.2f);
    for (engine::WheelCollider* w : car.gameObject().GetComponentsInChildren<engine::WheelCollider>()) {
        const math::Vec3 p = car.transform().InverseTransformPoint(w->transform().position());
        spec.wheels.push_back({btVector3(p.x, p.y, p.z), std::max(w->suspension_distance, 0.01f), w->radius,
                               w->suspension_stiffness, w->damping_compression, w->damping_relaxation, w->friction,
                               w->roll_influence, w->steer, w->drive});
    }
    float top = -1e9f;
    for (const WheelSpec& w : spec.wheels) top = std::max(top, static_cast<float>(w.point.y()));
    spec.lift = top + spec.half_extents.y();
    return spec;
}

class BareCars {
public:
    explicit BareCars(const CarSpec& spec) : spec_(spec), box_(spec.half_extents), ground_shape_(btVector3(500, 0.5f, 500)) {
        chassis_.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, spec.lift, 0)), &box_);
        world_.setGravity(btVector3(0, -9.81f, 0));
        // A static rigid body: the ray-cast vehicle's wheels only stand on rigid bodies.
        ground_.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world_.addRigidBody(&ground_);
        btVector3 inertia(0, 0, 0);
        chassis_.calculateLocalInertia(spec.mass, inertia);
        for (int i = 0; i < kCars; ++i) {
            const math::Vec3 p = GridPosition(i);
            Car car;
            car.motion = std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y + 1, p.z)));
            car.body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(spec.mass, car.motion.get(), &chassis_, inertia));
            car.body->setActivationState(DISABLE_DEACTIVATION);
            world_.addRigidBody(car.body.get());
            car.vehicle = std::make_unique<btRaycastVehicle>(tuning_, car.body.get(), &raycaster_);
            car.vehicle->setCoordinateSystem(0, 1, 2);
            for (const WheelSpec& w : spec.wheels) {
                btWheelInfo& info = car.vehicle->addWheel(w.point, btVector3(0, -1, 0), btVector3(-1, 0, 0), w.rest, w.radius,
                                                          tuning_, w.steer);
                info.m_suspensionStiffness = w.stiffness;
                info.m_wheelsDampingCompression = w.compression;
                info.m_wheelsDampingRelaxation = w.relaxation;
                info.m_frictionSlip = w.friction;
                info.m_rollInfluence = w.roll;
                info.m_maxSuspensionTravelCm = w.rest * 100;
                info.m_maxSuspensionForce = spec.max_suspension_force;
                car.driven += w.drive;
            }
            world_.addAction(car.vehicle.get());
            cars_.push_back(std::move(car));
        }
        for (int i = 0; i < 50; ++i) Step();
    }

    ~BareCars() {
        for (Car& c : cars_) {
            world_.removeAction(c.vehicle.get());
            world_.removeRigidBody(c.body.get());
        }
        world_.removeRigidBody(&ground_);
    }

    void Step() {
        for (int i = 0; i < kCars; ++i) {
            btRaycastVehicle& v = *cars_[i].vehicle;
            const float steer = Steering(i, t_) * spec_.steer_degrees * 0.01745329f;
            // No drive beyond the top speed, as the game's drivetrain does.
            const float force = v.getCurrentSpeedKmHour() < spec_.max_speed_kmh ? spec_.engine_force / std::max(cars_[i].driven, 1) : 0;
            for (int k = 0; k < v.getNumWheels(); ++k) {
                const WheelSpec& w = spec_.wheels[static_cast<std::size_t>(k)];
                v.applyEngineForce(w.drive ? force : 0, k);
                v.setSteeringValue(w.steer ? steer : 0, k);
            }
        }
        world_.stepSimulation(kStep, 0, kStep);
        t_ += kStep;
    }

    float MeanSpeedKmh() const {
        float sum = 0;
        for (const Car& c : cars_) sum += std::fabs(c.vehicle->getCurrentSpeedKmHour());
        return sum / kCars;
    }

private:
    struct Car {
        std::unique_ptr<btDefaultMotionState> motion;
        std::unique_ptr<btRigidBody> body;
        std::unique_ptr<btRaycastVehicle> vehicle;
        int driven = 0;
    };
    CarSpec spec_;
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
    btDefaultVehicleRaycaster raycaster_{&world_};
    btRaycastVehicle::btVehicleTuning tuning_;
    btBoxShape box_;
    btCompoundShape chassis_;
    btBoxShape ground_shape_;
    btRigidBody ground_{0, nullptr, &ground_shape_};
    std::vector<Car> cars_;
    double t_ = 0;
};

// ---- one car's update on the wire --------------------------------------------------------------------

// What one update of the car costs its owner's upstream datagram (batch header, the car's stream
// entries with their slots, and their payloads: seats and health, engine sound, transform) and,
// relayed, each receiver's. The transport's own header is not counted.
std::pair<std::size_t, std::size_t> BytesPerCarUpdate(game::VH_Car& car) {
    auto* view = car.GetComponent<engine::NetworkView>();
    std::vector<std::vector<std::uint8_t>> payloads;
    net::StreamWriter writer;
    for (auto& ref : view->observed) {
        auto* observer = dynamic_cast<engine::NetworkStreamObserver*>(ref.Get());
        if (!observer) continue;
        writer.Clear();
        engine::NetworkStream stream(writer);
        observer->OnSerializeView(stream);
        if (writer.size() > 0) payloads.emplace_back(writer.bytes().begin(), writer.bytes().end());
    }
    auto encoded = [&](bool from_server) {
        std::vector<net::StreamEntry> entries;
        for (std::size_t i = 0; i < payloads.size(); ++i) {
            net::StreamEntry e;
            e.id = 1000;
            e.component = static_cast<std::uint8_t>(i);
            e.slot = 1;  // steady state: the car's slot assigned, one for all its streams
            e.payload = payloads[i];
            entries.push_back(e);
        }
        std::uint16_t sequence = 0;
        std::size_t bytes = 0;
        net::EncodeStreamBatches(from_server, sequence, entries, [&](std::span<const std::uint8_t> d) { bytes += d.size(); });
        return bytes;
    };
    return {encoded(false), encoded(true)};
}

// ---- Google Benchmark entries ---------------------------------------------------------------------------

void BM_EngineCars(benchmark::State& state) {
    EngineCars cars;
    for (auto _ : state) cars.Step();
}
void BM_BareBulletCars(benchmark::State& state) {
    EngineCars model;
    BareCars cars(SpecOf(model.Car(0)));
    for (auto _ : state) cars.Step();
}
BENCHMARK(BM_EngineCars)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBulletCars)->Unit(benchmark::kMicrosecond);

// ---- headline figures ---------------------------------------------------------------------------------
// Both step in short alternating chunks and each keeps its fastest: other load on the machine
// only ever adds time, and it hits both alike.

template <class Cars>
double MicrosPerStep(Cars& cars, int steps) {
    using clock = std::chrono::steady_clock;
    const auto t0 = clock::now();
    for (int i = 0; i < steps; ++i) cars.Step();
    return std::chrono::duration<double, std::micro>(clock::now() - t0).count() / steps;
}

void MeasureFigures() {
    EngineCars ours;
    BareCars bare(SpecOf(ours.Car(0)));
    double best_ours = 1e30, best_bare = 1e30;
    for (int chunk = 0; chunk < 40; ++chunk) {
        best_ours = std::min(best_ours, MicrosPerStep(ours, 50));
        best_bare = std::min(best_bare, MicrosPerStep(bare, 50));
    }
    bench::RecordFigure("vehicles_ratio_25", best_ours / best_bare, "x");
    bench::RecordFigure("vehicles_step_25_engine", best_ours, "us");
    bench::RecordFigure("vehicles_step_25_bullet", best_bare, "us");
    bench::RecordFigure("vehicles_mean_speed_engine", ours.MeanSpeedKmh(), "km/h");
    bench::RecordFigure("vehicles_mean_speed_bullet", bare.MeanSpeedKmh(), "km/h");
    const auto [up, relayed] = BytesPerCarUpdate(ours.Car(0));
    bench::RecordFigure("bytes_per_car_update", static_cast<double>(up), "B");
    bench::RecordFigure("bytes_per_car_update_relayed", static_cast<double>(relayed), "B");
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetConsoleOutput(false);
    return bench::RunAndPrint(argc, argv, MeasureFigures);
}
