/*
 * Applies a body component's settings, velocities and forces to its Bullet body, or works on plain
 * fields and the transform while there is none. Enabled asks the world for a slot and Disabled
 * gives it back, so a null slot_ means "not simulated" and decides the path in nearly every method
 * here. Setters store their field first and then have the world apply it, so a value set without a
 * slot is still there later. Non-finite input is turned away before it can reach Bullet, where it
 * would spread through contacts.
 */
#include "engine/physics/rigidbody.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"

namespace engine {

using physics_detail::Finite;
using physics_detail::FromBt;
using physics_detail::ToBt;

// Disabled nulls both pointers, so a body already given back is not removed a second time here.
Rigidbody::~Rigidbody() {
    if (world_ && slot_) world_->impl().RemoveBody(slot_);
}

void Rigidbody::Enabled() {
    if (slot_) return;  // taken in by a world added while it was being built
    world_ = PhysicsWorld::Of(engine());
    // Without a world slot_ stays null and the component goes on as an unsimulated body.
    if (!world_) {
        physics_detail::WarnNoPhysicsWorld("Rigidbody on '" + name() + "'");
        return;
    }
    slot_ = world_->impl().AddBody(*this);
}

void Rigidbody::Disabled() {
    if (world_ && slot_) {
        // With slot_ null, velocity() reads these fields, so clearing them makes a disabled body
        // report zero rather than a value set before it was registered.
        pending_velocity_ = {};
        pending_angular_velocity_ = {};
        world_->impl().RemoveBody(slot_);
    }
    world_ = nullptr;
    slot_ = nullptr;
}

void Rigidbody::SetMass(float mass) {
    if (!std::isfinite(mass) || mass <= 0) {
        Log::Warning("Rigidbody on '" + name() + "': mass must be positive and finite");
        return;
    }
    mass_ = mass;
    // For a kinematic body the mass is just stored; SetKinematic re-adds the body when it turns
    // dynamic.
    if (slot_ && !slot_->kinematic) world_->impl().ApplyBodyType(slot_);
}

void Rigidbody::SetDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0) return;
    drag_ = drag;
    if (slot_) world_->impl().ApplyBodySettings(slot_);
}

void Rigidbody::SetAngularDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0) return;
    angular_drag_ = drag;
    if (slot_) world_->impl().ApplyBodySettings(slot_);
}

// Works by marking mesh-based parts for rebuilding and then re-adding the body to the world.
// Without a slot the stored flag is enough.
void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic == kinematic_) return;
    kinematic_ = kinematic;
    if (!slot_) return;
    physics_detail::WorldImpl& w = world_->impl();
    // A non-convex mesh may be part of a kinematic body only: rebuild the parts.
    for (physics_detail::ColliderSlot* part : slot_->parts)
        if (part->geom.kind == physics_detail::ShapeGeom::TriangleMesh || part->geom.kind == physics_detail::ShapeGeom::ConvexHull)
            w.MarkDirty(part);
    w.ReaddBody(slot_);
}

void Rigidbody::SetUseGravity(bool use_gravity) {
    if (use_gravity == use_gravity_) return;
    use_gravity_ = use_gravity;
    if (slot_) {
        world_->impl().ApplyBodySettings(slot_);
        // Bullet does not integrate a sleeping body, so one at rest in mid-air would stay there
        // after gravity is switched on.
        WakeUp();
    }
}

void Rigidbody::SetConstraints(unsigned constraints) {
    // Bits outside the known flags are dropped: kFreezeAll is 126, so 255 is stored as 126.
    constraints_ = constraints & kFreezeAll;
    if (slot_) world_->impl().ApplyBodySettings(slot_);
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    // Position flags survive both ways: 4 becomes 116 when frozen and 4 again when released.
    // Releasing also clears rotation axes that were frozen singly, so 20 becomes 4.
    SetConstraints(freeze ? (constraints_ | kFreezeRotation) : (constraints_ & ~static_cast<unsigned>(kFreezeRotation)));
    // The angular factor scales new turning impulses, not spin the body already has, so that is
    // stopped here.
    if (freeze && slot_) slot_->body->setAngularVelocity(btVector3(0, 0, 0));
}

void Rigidbody::SetSleepThreshold(float threshold) {
    if (!std::isfinite(threshold) || threshold < 0) return;
    sleep_threshold_ = threshold;
    if (slot_) world_->impl().ApplyBodySettings(slot_);
}

math::Vec3 Rigidbody::velocity() const { return slot_ ? FromBt(slot_->body->getLinearVelocity()) : pending_velocity_; }

void Rigidbody::SetVelocity(math::Vec3 velocity) {
    if (!Finite(velocity)) return;
    if (!slot_) {
        pending_velocity_ = velocity;
        return;
    }
    if (slot_->kinematic) return;
    // The product is per component and removes frozen axes: with a factor of (1, 0, 1), a velocity
    // of (3, 5, 2) becomes (3, 0, 2). Bullet's setter does not apply the factor itself.
    slot_->body->setLinearVelocity(ToBt(velocity) * slot_->body->getLinearFactor());
    slot_->body->activate(true);
}

math::Vec3 Rigidbody::angularVelocity() const {
    return slot_ ? FromBt(slot_->body->getAngularVelocity()) : pending_angular_velocity_;
}

void Rigidbody::SetAngularVelocity(math::Vec3 velocity) {
    if (!Finite(velocity)) return;
    if (!slot_) {
        pending_angular_velocity_ = velocity;
        return;
    }
    if (slot_->kinematic) return;
    slot_->body->setAngularVelocity(ToBt(velocity) * slot_->body->getAngularFactor());
    slot_->body->activate(true);
}

math::Vec3 Rigidbody::GetPointVelocity(math::Vec3 world_point) const {
    if (!slot_ || !Finite(world_point)) return velocity();
    // Despite the name of Bullet's method, the offset is in world axes. A body turning at (0, 2,
    // 0) adds (0, 0, -2) at offset (1, 0, 0).
    const btVector3 rel = ToBt(world_point) - slot_->body->getWorldTransform().getOrigin();
    return FromBt(slot_->body->getVelocityInLocalPoint(rel));
}

math::Vec3 Rigidbody::position() const {
    return slot_ ? FromBt(slot_->body->getWorldTransform().getOrigin()) : transform().position();
}

math::Quat Rigidbody::rotation() const {
    return slot_ ? FromBt(slot_->body->getWorldTransform().getRotation()) : transform().rotation();
}

void Rigidbody::MovePosition(math::Vec3 position) {
    if (!Finite(position)) return;
    if (!slot_ || !slot_->kinematic) {
        transform().SetPosition(position);
        return;
    }
    // The two flags also tell whether the slot is already queued, so they must be tested before
    // either is set. Repeated calls keep one entry and the latest target.
    if (!slot_->move_position && !slot_->move_rotation) world_->impl().kinematic_moves.push_back(slot_);
    slot_->move_position = true;
    slot_->move_target_position = ToBt(position);
}

void Rigidbody::MoveRotation(math::Quat rotation) {
    if (!Finite(rotation)) return;
    if (!slot_ || !slot_->kinematic) {
        transform().SetRotation(rotation);
        return;
    }
    if (!slot_->move_position && !slot_->move_rotation) world_->impl().kinematic_moves.push_back(slot_);
    slot_->move_rotation = true;
    slot_->move_target_rotation = ToBt(rotation.Normalized());
}

void Rigidbody::AddForce(math::Vec3 force, ForceMode mode) {
    if (!Finite(force)) return;
    // An impulse of 10 on a mass of 2 adds 5 to the pending velocity, using the mass at the time
    // of the call.
    if (!slot_) {
        // Only the immediate kinds mean anything for a body that is not simulated yet.
        if (mode == ForceMode::Impulse) pending_velocity_ += force / mass_;
        if (mode == ForceMode::VelocityChange) pending_velocity_ += force;
        return;
    }
    if (slot_->kinematic) return;
    btRigidBody& body = *slot_->body;
    const btVector3 f = ToBt(force);
    // Bullet divides by the mass, so multiplying by it first cancels that: an acceleration of 3 on
    // a mass of 4 is applied as a force of 12. Forces accumulate until the step, while impulses
    // change the velocity at once.
    switch (mode) {
        case ForceMode::Force: body.applyCentralForce(f); break;
        case ForceMode::Acceleration: body.applyCentralForce(f * mass_); break;
        case ForceMode::Impulse: body.applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: body.applyCentralImpulse(f * mass_); break;
    }
    body.activate(true);
}

void Rigidbody::AddRelativeForce(math::Vec3 force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddForceAtPosition(math::Vec3 force, math::Vec3 world_point, ForceMode mode) {
    if (!Finite(force) || !Finite(world_point)) return;
    // No lever arm is available without a simulated body, so AddForce keeps the linear part for an
    // unregistered body and ignores a kinematic one.
    if (!slot_ || slot_->kinematic) {
        AddForce(force, mode);
        return;
    }
    btRigidBody& body = *slot_->body;
    const btVector3 rel = ToBt(world_point) - body.getWorldTransform().getOrigin();
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force: body.applyForce(f, rel); break;
        case ForceMode::Acceleration: body.applyForce(f * mass_, rel); break;
        case ForceMode::Impulse: body.applyImpulse(f, rel); break;
        case ForceMode::VelocityChange: body.applyImpulse(f * mass_, rel); break;
    }
    body.activate(true);
}

void Rigidbody::AddTorque(math::Vec3 torque, ForceMode mode) {
    if (!Finite(torque) || !slot_ || slot_->kinematic) return;
    btRigidBody& body = *slot_->body;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force: body.applyTorque(t); break;
        case ForceMode::Impulse: body.applyTorqueImpulse(t); break;
        case ForceMode::Acceleration:
        case ForceMode::VelocityChange: {
            // Mass-independent: the turn rate changes by `torque` (per second for Acceleration).
            const float dt = engine().time().FixedDelta();
            // Acceleration is turned into one step's worth of change: 10 with a step of 0.02 adds
            // 0.2 rad/s, so it is meant to be called once per fixed step.
            const btVector3 change = mode == ForceMode::VelocityChange ? t : t * dt;
            body.setAngularVelocity(body.getAngularVelocity() + change * body.getAngularFactor());
            break;
        }
    }
    body.activate(true);
}

void Rigidbody::AddExplosionForce(float force, math::Vec3 center, float radius, float upwards_modifier, ForceMode mode) {
    if (!std::isfinite(force) || !Finite(center) || !std::isfinite(radius) || !std::isfinite(upwards_modifier)) return;
    const math::Vec3 pos = position();
    const float distance = math::Vec3::Distance(pos, center);
    // A body exactly at the radius passes but gets a falloff of 0. A negative radius acts like 0,
    // giving full force at any distance.
    if (radius > 0 && distance > radius) return;
    // With radius 10 and distance 4, a force of 100 is applied as 60.
    const float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
    // The lowered point affects the direction, not the falloff: a body at (3, 0, 0) from the
    // centre with a modifier of 4 is pushed along (0.6, 0.8, 0).
    math::Vec3 dir = (pos - (center - math::Vec3::Up() * upwards_modifier)).Normalized();
    // A body sitting exactly on that point has no direction away from it, so it goes straight up.
    if (dir.SqrLength() == 0) dir = math::Vec3::Up();
    AddForce(dir * (force * falloff), mode);
}

void Rigidbody::Sleep() {
    // A threshold of 0 means the body must stay awake, so an explicit request is ignored too.
    if (!slot_ || slot_->kinematic || sleep_threshold_ <= 0) return;
    btRigidBody& body = *slot_->body;
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    // setActivationState would leave a body marked DISABLE_DEACTIVATION as it is; the force
    // variant does not.
    body.forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (slot_ && !slot_->kinematic) slot_->body->activate(true);
}

bool Rigidbody::IsSleeping() const {
    // A body that is merely about to fall asleep (WANTS_DEACTIVATION) still counts as awake.
    return slot_ && !slot_->kinematic && slot_->body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
