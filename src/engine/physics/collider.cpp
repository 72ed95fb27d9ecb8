/*
 * Connects colliders to the physics world of their engine and passes later changes on to it.
 * Enabling stores the world and the slot the world hands out, and disabling gives the slot back.
 * In between, setters check and store a value, then mark the slot dirty instead of rebuilding the
 * shape themselves. A null slot means the collider is not taking part, so a setter then only
 * stores its value.
 */
#include "engine/physics/collider.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {
namespace physics_detail {

// Said once per process: every collider of a scene would say it otherwise.
void WarnNoPhysicsWorld(const std::string& who) {
    static bool warned = false;
    if (warned) return;
    warned = true;
    Log::Warning(who + ": the engine has no PhysicsWorld subsystem; physics components do nothing");
}

}  // namespace physics_detail

// Covers a collider destroyed while it still holds a slot; after Disabled() both pointers are null
// and nothing happens. Exit callbacks are held back because the derived part of the object is
// already destroyed here.
Collider::~Collider() {
    if (world_ && slot_) world_->impl().RemoveCollider(slot_, /*send_exits=*/false);
}

void Collider::Enabled() {
    if (slot_) return;  // taken in by a world added while it was being built
    world_ = PhysicsWorld::Of(engine());
    if (!world_) {
        physics_detail::WarnNoPhysicsWorld("Collider on '" + name() + "'");
        return;
    }
    slot_ = world_->impl().AddCollider(*this);
}

void Collider::Disabled() {
    if (world_ && slot_) world_->impl().RemoveCollider(slot_);
    world_ = nullptr;
    slot_ = nullptr;
}

void Collider::ShapeChanged() {
    if (world_ && slot_) world_->impl().MarkDirty(slot_);
}

void Collider::SetTrigger(bool trigger) {
    if (trigger == is_trigger_) return;
    if (trigger && type_ == Type::Character) {
        Log::Warning("CharacterController on '" + name() + "' cannot be a trigger");
        return;
    }
    is_trigger_ = trigger;
    if (world_ && slot_) {
        // Pairs keep the trigger flag they began with, so their exits are still of the old kind.
        // These callbacks may disable this collider and clear slot_, hence the second test below.
        world_->impl().DropPairsOf(slot_);
        if (slot_) world_->impl().MarkDirty(slot_);
    }
}

void Collider::SetCenter(math::Vec3 center) {
    if (!physics_detail::Finite(center)) return;
    center_ = center;
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    if (!world_ || !slot_ || type_ == Type::Character) return nullptr;
    // A registered slot already knows its body; before that, the owner has to be looked up.
    if (slot_->registered) return slot_->body ? slot_->body->rigidbody : nullptr;
    physics_detail::BodySlot* body = world_->impl().FindOwnerBody(*this);
    return body ? body->rigidbody : nullptr;
}

void BoxCollider::SetSize(math::Vec3 size) {
    if (!physics_detail::Finite(size)) return;
    size_ = size;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    // Zero is accepted: BuildGeom raises the scaled radius to its smallest extent.
    if (!std::isfinite(radius) || radius < 0) {
        Log::Warning("SphereCollider on '" + name() + "': radius refused");
        return;
    }
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    if (!std::isfinite(radius) || radius < 0) {
        Log::Warning("CapsuleCollider on '" + name() + "': radius refused");
        return;
    }
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    // A height below twice the radius is accepted too; BuildGeom then leaves no straight part,
    // which makes a sphere.
    if (!std::isfinite(height) || height < 0) {
        Log::Warning("CapsuleCollider on '" + name() + "': height refused");
        return;
    }
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::Warning("CapsuleCollider on '" + name() + "': direction must be 0, 1 or 2");
        return;
    }
    direction_ = axis;
    ShapeChanged();
}

void MeshCollider::SetMesh(std::shared_ptr<const CollisionMesh> mesh) {
    mesh_ = std::move(mesh);
    ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
    if (convex == convex_) return;
    convex_ = convex;
    ShapeChanged();
}

}  // namespace engine
