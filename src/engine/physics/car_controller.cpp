// The car on Bullet's ray-cast vehicle: building the wheels from WheelColliders, and the
// drivetrain turning the driver's input into engine force, brakes and steering.
#include "engine/physics/car_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/car_input.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/vehicle_link.h"
#include "engine/physics/wheel_collider.h"

namespace engine {
namespace physics_detail {
namespace {

// Wheel rays see solid colliders that are not part of the car.
class CarRaycaster final : public btVehicleRaycaster {
public:
    // Stores references and a raw pointer, so the world, chassis and car must outlive the
    // raycaster.
    CarRaycaster(const WorldImpl& world, const btCollisionObject* chassis, const Transform& car)
        : world_(world), chassis_(chassis), car_(car) {}

    // Null tells Bullet that the wheel hangs in the air. On a hit, Bullet works out the suspension
    // length from the fraction along the ray, so `from` and `to` must be cast unchanged.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        SolidRayCallback ray(world_, chassis_, car_, from, to);
        world_.world.rayTest(from, to, ray);
        if (!ray.hasHit()) return nullptr;
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        result.m_distFraction = ray.m_closestHitFraction;
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }

private:
    const WorldImpl& world_;
    const btCollisionObject* chassis_;
    const Transform& car_;
};

}  // namespace

void CarVehicle::updateAction(btCollisionWorld* world, btScalar step) {
    // A parked car may sleep; impulses on a sleeping body would pile up until it wakes.
    const btRigidBody* chassis = getRigidBody();
    if (!chassis->isActive() || chassis->isStaticOrKinematicObject()) return;
    btRaycastVehicle::updateAction(world, step);
}

// Builds the vehicle anew from the enabled wheels in the car's hierarchy. It drops the old one
// first, so it may be called at any time between steps; without a body or a wheel it returns false
// and leaves no vehicle.
bool VehicleLink::Build() {
    Drop();
    Rigidbody* rb = car.GetComponent<Rigidbody>();
    if (!rb || !rb->slot_ || !rb->world_) return false;
    world = &rb->world_->impl();
    world->Flush();
    body = rb->slot_;
    if (!body) return false;

    std::vector<WheelCollider*> found;
    for (WheelCollider* w : car.gameObject().GetComponentsInChildren<WheelCollider>())
        if (w->enabled()) found.push_back(w);
    if (found.empty()) {
        body = nullptr;
        return false;
    }
    raycaster = std::make_unique<CarRaycaster>(*world, body->body.get(), car.transform());
    btRaycastVehicle::btVehicleTuning tuning;
    vehicle = std::make_unique<CarVehicle>(tuning, body->body.get(), raycaster.get());
    // Axis indices for right, up and forward: x, y, z. The wheel direction (0, -1, 0) and axle
    // (-1, 0, 0) passed below rely on this choice.
    vehicle->setCoordinateSystem(0, 1, 2);
    const btTransform chassis = body->body->getWorldTransform();
    // Used for the default force limit of a wheel, twice the car's weight: a 1000 kg car gets
    // 19620 N per wheel.
    const float weight = rb->mass() * 9.81f;
    for (WheelCollider* w : found) {
        // From the scene's transforms on both sides: the body may not have followed a move of
        // the car made in the same frame (a spawn placed after it was built).
        const btVector3 point = ToBt(car.transform().InverseTransformPoint(w->transform().position()));
        // At least 1 cm, because `compression` divides by the rest length.
        const float rest = std::max(w->suspension_distance, 0.01f);
        btWheelInfo& info = vehicle->addWheel(point, btVector3(0, -1, 0), btVector3(-1, 0, 0), rest,
                                              std::max(w->radius, 0.01f), tuning, w->steer);
        info.m_suspensionStiffness = w->suspension_stiffness;
        info.m_wheelsDampingCompression = w->damping_compression;
        info.m_wheelsDampingRelaxation = w->damping_relaxation;
        info.m_frictionSlip = w->friction;
        info.m_rollInfluence = w->roll_influence;
        // Bullet wants centimetres here: a rest length of 0.3 m gives 30, which lets the spring
        // close completely.
        info.m_maxSuspensionTravelCm = rest * 100.0f;
        info.m_maxSuspensionForce = car.max_suspension_force > 0 ? car.max_suspension_force : 2 * weight;
        w->car_ = &car;
        // The same number indexes `wheels` and Bullet's own wheel list. Both grow together in this
        // loop, and the drivetrain and the wheel getters depend on that match.
        w->index_ = static_cast<int>(wheels.size());
        wheels.emplace_back(w);
    }
    // Puts the springs at rest length and computes the wheel transforms, so that poses can be read
    // before the first physics step.
    vehicle->resetSuspension();
    for (int i = 0; i < vehicle->getNumWheels(); ++i) vehicle->updateWheelTransform(i, false);
    world->world.addAction(vehicle.get());
    // This entry is how the link hears of the body's removal through `BodyRemoved`; `Drop` takes
    // it out again.
    body->dependents.push_back(this);
    // `updateAction` skips a sleeping chassis, so without this the new suspension might not start
    // working.
    body->body->activate(true);
    return true;
}

// Undoes `Build` and may be called repeatedly: with no vehicle, `world` and `body` are not touched
// through their pointers. Wheels destroyed in the meantime resolve to null and are skipped.
void VehicleLink::Drop() {
    for (auto& w : wheels) {
        if (WheelCollider* wheel = w.Get()) {
            wheel->car_ = nullptr;
            wheel->index_ = -1;
        }
    }
    wheels.clear();
    if (vehicle) {
        // The world holds a raw pointer to the vehicle, and the vehicle one to the raycaster, so
        // they go in this order: action, vehicle, raycaster.
        world->world.removeAction(vehicle.get());
        if (body) std::erase(body->dependents, this);
    }
    vehicle.reset();
    raycaster.reset();
    body = nullptr;
}

// The vehicle cannot outlive its chassis body. The dirty flag makes the next `FixedUpdate` try to
// build one on the new body.
void VehicleLink::BodyRemoved(BodySlot&) {
    Drop();
    car.wheels_dirty_ = true;
}

// Null covers a missing vehicle and the index -1 of a wheel that is not built in. The pointer is
// valid until the next `Drop` or `Build`.
const btWheelInfo* VehicleLink::Info(int index) const {
    if (!vehicle || index < 0 || index >= vehicle->getNumWheels()) return nullptr;
    return &vehicle->getWheelInfo(index);
}

}  // namespace physics_detail

using physics_detail::FromBt;

CarController::CarController() : link_(std::make_unique<physics_detail::VehicleLink>(*this)) {}

CarController::~CarController() = default;

// Only marks the wheels; the vehicle appears in the next `FixedUpdate`, and `WheelCount` is 0
// until then.
void CarController::Enabled() {
    wheels_dirty_ = true;
    rpm_ = idle_rpm;
}

void CarController::Disabled() { link_->Drop(); }

int CarController::WheelCount() const { return link_->vehicle ? link_->vehicle->getNumWheels() : 0; }

// Speed along the car's nose, from m/s to km/h: 10 m/s forward gives 36, reversing is negative and
// a pure sideways slide gives 0.
float CarController::SpeedKmh() const {
    const Rigidbody* rb = GetComponent<Rigidbody>();
    if (!rb) return 0;
    return math::Vec3::Dot(rb->velocity(), rb->rotation() * math::Vec3::Forward()) * 3.6f;
}

// Holds the parking brake on until `FixedUpdate` sees an active CarInput again.
void CarController::DriverLeft() { driver_left_ = true; }

void CarController::FixedUpdate() {
    Rigidbody* rb = GetComponent<Rigidbody>();
    if (!rb) return;
    // Comes before the build, which derives the default suspension limit from the body's mass.
    if (mass > 0 && std::isfinite(mass) && rb->mass() != mass) rb->SetMass(mass);
    // A changed slot means the vehicle still refers to the former body. The flag is cleared before
    // building, so a failed build is not repeated each step but waits for the next mark.
    if (wheels_dirty_ || (link_->vehicle && link_->body != rb->slot_)) {
        wheels_dirty_ = false;
        link_->Build();
    }
    const float dt = engine().time().FixedDelta();
    auto& vehicle = link_->vehicle;
    if (!vehicle) {
        rpm_ = idle_rpm;
        return;
    }

    const CarInput* input = GetComponent<CarInput>();
    const bool driven = input && input->IsActiveAndEnabled();
    if (driven) driver_left_ = false;
    // The finite test is needed because `std::clamp` lets NaN through, and it would spread into
    // the forces.
    const float gas = driven && std::isfinite(input->gas) ? std::clamp(input->gas, -1.0f, 1.0f) : 0.0f;
    const float brake = driven && std::isfinite(input->brake) ? std::clamp(input->brake, 0.0f, 1.0f) : 0.0f;
    const float steering = driven && std::isfinite(input->steering) ? std::clamp(input->steering, -1.0f, 1.0f) : 0.0f;
    const float speed = SpeedKmh();

    // Gas against the direction of travel brakes, and drives only once the car is within 1 km/h of
    // standing. At 20 km/h, gas of -0.5 adds half of `max_brake_force`; at 0.5 km/h the same gas
    // drives backwards with half of `max_engine_force`.
    float drive = 0;
    float braking = brake * max_brake_force;
    if (driver_left_) {
        braking = std::max(braking, parking_brake_force);
    } else if (gas > 0) {
        if (speed < -1) {
            braking += gas * max_brake_force;  // rolling back: brake first
        } else if (speed < max_speed) {
            drive = gas * max_engine_force;
        }
    } else if (gas < 0) {
        if (speed > 1) {
            braking += -gas * max_brake_force;
        } else if (speed > -max_reverse_speed) {
            drive = gas * max_engine_force;
        }
    }
    if (braking > 0) drive = 0;  // Bullet brakes only wheels without drive
    // A coasting car is slowed by a light brake instead of rolling on freely.
    if (drive == 0 && braking == 0) braking = rolling_resistance;
    // The vehicle does not run on a sleeping body, so input has to wake it. Braking alone does
    // not, which lets a parked car fall asleep.
    if (drive != 0 || steering != 0) rb->WakeUp();

    int driven_wheels = 0, braked_wheels = 0;
    for (const auto& w : link_->wheels) {
        if (!w) continue;
        driven_wheels += w->drive;
        braked_wheels += w->brake;
    }
    const float steer_rad = steering * max_steer_angle * math::kDeg2Rad;
    for (std::size_t i = 0; i < link_->wheels.size(); ++i) {
        const WheelCollider* w = link_->wheels[i].Get();
        const int index = static_cast<int>(i);
        // Bullet keeps the wheel of a destroyed collider until the next build, so its last force
        // and brake must be cleared; skipping the index keeps the others aligned.
        if (!w) {
            vehicle->applyEngineForce(0, index);
            vehicle->setBrake(0, index);
            continue;
        }
        // Totals are shared out equally: 6000 N of drive over two driven wheels is 3000 N each. A
        // braking force of 6000 N over four wheels at a 0.02 s step becomes an impulse of 30 N·s
        // each.
        vehicle->applyEngineForce(w->drive && driven_wheels ? drive / driven_wheels : 0, index);
        // Bullet's brake is the largest impulse per step.
        vehicle->setBrake(w->brake && braked_wheels ? braking * dt / braked_wheels : 0, index);
        vehicle->setSteeringValue(w->steer ? steer_rad : 0, index);
    }

    const float range = std::max(max_rpm - idle_rpm, 0.0f);
    // The engine speed follows road speed or 35% of the gas, whichever is more, so it revs at a
    // standstill too. With idle 800 and maximum 6000, full gas at rest aims for 800 + 5200 * 0.35
    // = 2620.
    const float load = std::clamp(std::max(std::fabs(speed) / std::max(max_speed, 1.0f), std::fabs(gas) * 0.35f), 0.0f, 1.0f);
    const float target = idle_rpm + range * load;
    // Closes 10% of the gap in a 0.02 s step; the cap of 1 prevents overshoot on long steps.
    rpm_ += (target - rpm_) * std::min(1.0f, dt * 5.0f);
    rpm_ = std::clamp(rpm_, idle_rpm, std::max(max_rpm, idle_rpm));
}

// Moves the visible wheels to the simulated pose; wheels without a model are skipped.
void CarController::LateUpdate() {
    for (const auto& ref : link_->wheels) {
        WheelCollider* w = ref.Get();
        if (!w) continue;
        GameObject* model = w->wheel_model.Get();
        if (!model) continue;
        math::Vec3 position;
        math::Quat rotation;
        w->GetWorldPose(position, rotation);
        model->transform().SetPositionAndRotation(position, rotation);
    }
}

// ---- WheelCollider ---------------------------------------------------------------------------------

physics_detail::VehicleLink* WheelCollider::link() const { return car_ ? car_->link_.get() : nullptr; }

namespace {

// Null when the wheel belongs to no built vehicle; the getters below then return a neutral value.
const btWheelInfo* InfoOf(const WheelCollider& w, physics_detail::VehicleLink* link, int index) {
    (void)w;
    return link ? link->Info(index) : nullptr;
}

}  // namespace

// Searches the parents because `car_` is not set until a build has included this wheel.
void WheelCollider::Enabled() {
    if (CarController* c = gameObject().GetComponentInParent<CarController>()) c->RebuildWheels();
}

// The car that built this wheel in may differ from the one now above it in the hierarchy, so both
// are asked to rebuild.
void WheelCollider::Disabled() {
    if (car_) car_->RebuildWheels();
    if (CarController* c = gameObject().GetComponentInParent<CarController>()) c->RebuildWheels();
}

bool WheelCollider::isGrounded() const {
    const btWheelInfo* info = InfoOf(*this, link(), index_);
    return info && info->m_raycastInfo.m_isInContact;
}

// Bullet stores the radians turned in the last step: 0.6 rad in 0.02 s is 30 rad/s, or about 286
// rpm.
float WheelCollider::rpm() const {
    const btWheelInfo* info = InfoOf(*this, link(), index_);
    const float dt = engine().time().FixedDelta();
    if (!info || dt <= 0) return 0;
    return info->m_deltaRotation / dt * 60.0f / (2 * math::kPi);
}

// Share of the rest length taken up by the load: 0.3 m at rest and 0.24 m now gives 0.2. A wheel
// in the air gives 0.
float WheelCollider::compression() const {
    const btWheelInfo* info = InfoOf(*this, link(), index_);
    if (!info || !info->m_raycastInfo.m_isInContact) return 0;
    const float rest = info->getSuspensionRestLength();
    return std::clamp((rest - info->m_raycastInfo.m_suspensionLength) / rest, 0.0f, 1.0f);
}

// Falls back to the wheel's own position without contact, so check `isGrounded` before treating it
// as ground.
math::Vec3 WheelCollider::hitPoint() const {
    const btWheelInfo* info = InfoOf(*this, link(), index_);
    return info && info->m_raycastInfo.m_isInContact ? FromBt(info->m_raycastInfo.m_contactPointWS) : transform().position();
}

float WheelCollider::steerAngle() const {
    const btWheelInfo* info = InfoOf(*this, link(), index_);
    return info ? info->m_steering * math::kRad2Deg : 0;
}

float WheelCollider::motorForce() const {
    const btWheelInfo* info = InfoOf(*this, link(), index_);
    return info ? info->m_engineForce : 0;
}

// Reverses the step scaling done in `FixedUpdate`: an impulse of 30 N·s at 0.02 s reads as 1500 N.
float WheelCollider::brakeForce() const {
    const btWheelInfo* info = InfoOf(*this, link(), index_);
    const float dt = engine().time().FixedDelta();
    return info && dt > 0 ? info->m_brake / dt : 0;
}

void WheelCollider::GetWorldPose(math::Vec3& position, math::Quat& rotation) const {
    const btWheelInfo* info = InfoOf(*this, link(), index_);
    const Transform& body = car_ ? car_->transform() : transform();
    // With no vehicle the wheel is shown hanging at full suspension distance. Past this test
    // `car_` cannot be null, since `link()` gives nothing without it.
    if (!info) {
        position = transform().position() - body.up() * suspension_distance;
        rotation = transform().rotation();
        return;
    }
    // The body's pose is preferred to the transform, so the wheels line up with the simulated
    // chassis.
    const Rigidbody* rb = car_->GetComponent<Rigidbody>();
    const math::Quat chassis = rb ? rb->rotation() : body.rotation();
    const math::Vec3 origin = rb ? rb->position() : body.position();
    const math::Vec3 hard_point = origin + chassis * FromBt(info->m_chassisConnectionPointCS);
    position = hard_point + chassis * math::Vec3::Down() * info->m_raycastInfo.m_suspensionLength;
    // Applied from right to left: the roll about the axle, then the steering, then the chassis.
    // Swapping the first two would make the steering axis turn with the rolling wheel.
    rotation = chassis * math::Quat::AngleAxis(info->m_steering * math::kRad2Deg, math::Vec3::Up()) *
               math::Quat::AngleAxis(info->m_rotation * math::kRad2Deg, math::Vec3::Right());
}

}  // namespace engine
