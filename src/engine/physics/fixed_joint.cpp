/*
 * Holds two bodies together with a Bullet constraint that exists only while both are in the same
 * world. FixedJoint keeps the settings, while JointLink owns the constraint and lists itself with
 * both body slots to hear when one leaves. Enabling the joint or setting its connected body tries
 * to connect, and FixedUpdate tries again as long as there is no constraint.
 */
#include "engine/physics/fixed_joint.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace physics_detail {

// The Bullet side of a FixedJoint: a fixed constraint between two registered bodies, dropped
// whenever either body leaves the world and made again when both are back.
struct JointLink final : BodyDependent {
    explicit JointLink(FixedJoint& j) : joint(j) {}
    ~JointLink() override { Disconnect(); }

    FixedJoint& joint;
    WorldImpl* world = nullptr;
    BodySlot* a = nullptr;
    BodySlot* b = nullptr;
    std::unique_ptr<btFixedConstraint> constraint;

    void Connect() {
        Disconnect();
        Rigidbody* own = joint.GetComponent<Rigidbody>();
        Rigidbody* other = joint.connected_.Get();
        if (!own || !other || !own->slot_ || !other->slot_ || own->world_ != other->world_) return;
        world = &own->world_->impl();
        world->Flush();
        // Flush may have changed the slots, so they are tested again and read only after it.
        if (!own->slot_ || !other->slot_) return;
        a = own->slot_;
        b = other->slot_;
        btRigidBody& body_a = *a->body;
        btRigidBody& body_b = *b->body;
        const btTransform frame_a(btQuaternion::getIdentity(), ToBt(joint.anchor_));
        // The same point is expressed in both frames. Without rotation, a at x = 0, b at x = 3 and
        // an anchor at 1 give frame_b an origin of 1 - 3 = -2.
        const btTransform anchor_world = body_a.getWorldTransform() * frame_a;
        btTransform frame_b = body_b.getWorldTransform().inverse() * anchor_world;
        if (joint.auto_configure_connected_anchor) {
            joint.connected_anchor_ = FromBt(frame_b.getOrigin());
        } else {
            // Only the position is replaced; the rotation still comes from the current poses.
            frame_b.setOrigin(ToBt(joint.connected_anchor_));
        }
        constraint = std::make_unique<btFixedConstraint>(body_a, body_b, frame_a, frame_b);
        world->world.addConstraint(constraint.get(), /*disableCollisionsBetweenLinkedBodies=*/true);
        a->dependents.push_back(this);
        b->dependents.push_back(this);
        body_a.activate(true);
        body_b.activate(true);
    }

    // Does nothing without a constraint, so repeated calls are harmless. The constraint leaves the
    // world before it is destroyed, and the slots are needed until both lists have dropped this
    // link.
    void Disconnect() {
        if (!constraint) return;
        world->world.removeConstraint(constraint.get());
        std::erase(a->dependents, this);
        std::erase(b->dependents, this);
        a->body->activate(true);
        b->body->activate(true);
        constraint.reset();
        a = b = nullptr;
    }

    void BodyRemoved(BodySlot& body) override {
        (void)body;
        // This shortens the dependents list of the body, so a caller walking that list must allow
        // for it.
        Disconnect();
    }
};

}  // namespace physics_detail

FixedJoint::FixedJoint() : link_(std::make_unique<physics_detail::JointLink>(*this)) {}

// Defined here because destroying link_ needs the complete JointLink type.
FixedJoint::~FixedJoint() = default;

void FixedJoint::SetConnectedBody(Rigidbody* body) {
    if (body && &body->gameObject() == &gameObject()) {
        Log::Warning("FixedJoint on '" + name() + "': cannot connect to its own body");
        return;
    }
    connected_ = Ref<Rigidbody>(body);
    link_->Disconnect();
    // On a disabled joint the body is only remembered; Enabled() connects it later.
    if (body && IsActiveAndEnabled()) link_->Connect();
}

bool FixedJoint::IsConnected() const { return link_->constraint != nullptr; }

void FixedJoint::FixedUpdate() {
    // Either body may have left the world for a while (disabled, made kinematic and back...).
    if (!link_->constraint && connected_) link_->Connect();
}

void FixedJoint::Enabled() {
    if (connected_) link_->Connect();
}

void FixedJoint::Disabled() { link_->Disconnect(); }

}  // namespace engine
