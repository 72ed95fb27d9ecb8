// The world: registration of colliders and bodies, picking up scene-side moves, stepping and
// writing the moved bodies back.
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigidbody.h"

namespace engine {
namespace physics_detail {
namespace {

// Keeps a Bullet world in step with the scene's colliders and bodies. Adding or changing a
// collider marks its slot dirty; Flush later registers the dirty colliders and then rebuilds the
// bodies whose parts changed. Step has a fixed order: SyncFromScene pushes scene moves into
// Bullet, the simulation runs, kinematic moves are written back, then contacts are collected and
// events dispatched. Transform versions tell a scene move from this module's own write-back, so
// code here that writes a Transform stores the new version in the slot afterwards.
math::Vec3 AbsScale(const Transform& t) {
    const math::Vec3 s = t.lossyScale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

// The tolerance absorbs rounding in the recomputed world scale. A difference beyond it makes the
// callers register the collider again, which is far more costly than a move.
bool SameScale(math::Vec3 a, math::Vec3 b) {
    return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f;
}

// Compares |w| because q and -q are the same rotation. RebuildBody uses this to decide whether a
// lone part can do without a compound.
bool IsIdentity(const btTransform& t) {
    return t.getOrigin().length2() < 1e-12f && std::fabs(std::fabs(t.getRotation().w()) - 1.0f) < 1e-7f;
}

// Carries no scale: scale is built into the collision shapes, so a scale change needs a new
// registration.
btTransform PoseOf(const Transform& t) {
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

// Removes in constant time after the search by moving the last element into the gap, so order is
// not kept. A missing item is ignored, which lets RemoveBody call it without checking first.
template <class T>
void SwapRemove(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
}

// Activates every body whose bounds touch a box: bodies resting on something that moved or went
// away must notice.
struct WakeCallback final : btBroadphaseAabbCallback {
    // Returning true keeps the broadphase walk going. Static and kinematic objects are passed over
    // because they do not fall when a support goes away.
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (btRigidBody* body = btRigidBody::upcast(object); body && !body->isStaticOrKinematicObject()) body->activate(true);
        return true;
    }
};

// Stays constant while both versions rise together, so a body's own motion does not look like a
// part moving on it. Part 12 and body 9 give 3, as do 13 and 10; a further change of the part
// alone gives 4. Wrap-around does no harm because the result is only compared for equality.
std::uint64_t RelativeVersion(const Transform& part, const Transform& body) { return part.Version() - body.Version(); }

}  // namespace

// Bullet calls this for dynamic bodies it has moved, and the new pose goes straight to the scene.
void BodyMotionState::setWorldTransform(const btTransform& t) {
    pose = t;
    Transform& transform = *slot->transform;
    transform.SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
    // Without this the next SyncFromScene would take the write for a scene move, and would place
    // and wake the body again every step.
    slot->version = transform.Version();
}

WorldImpl::WorldImpl(Engine& e, PhysicsWorld& o) : engine(e), owner(o), shapes(std::make_unique<ShapeCache>()) {
    // Runs while PhysicsWorld is still being constructed, so whatever gravity() reads must be
    // initialized before impl_.
    world.setGravity(ToBt(owner.gravity()));
    // Static things are moved only by this module, which updates their bounds itself.
    world.setForceUpdateAllAabbs(false);
    // The broadphase re-balances a share of its static tree every step (1 % by default), a cost
    // that grows with the map; static colliders rarely change, so one pass a step will do.
    broadphase.m_fupdates = 0;
}

// Bodies go first: RemoveBody puts their colliders on the dirty list, and RemoveCollider then
// takes each one off it before deleting the slot.
WorldImpl::~WorldImpl() {
    // Normally empty by now (scenes unload before subsystems go); let go of anything left.
    while (!bodies.empty()) RemoveBody(bodies.back().get());
    while (!colliders.empty()) RemoveCollider(colliders.back(), /*send_exits=*/false);
}

// The centre is in the collider's local units, so it is scaled and then rotated: centre (0,1,0) at
// scale 2, unrotated, lies 2 above the transform. Callers pass the absolute scale, so a mirrored
// object does not flip its centre.
btTransform WorldImpl::ColliderPose(const Collider& c, math::Vec3 scale) const {
    const Transform& t = c.transform();
    const math::Vec3 center = c.center();
    if (c.type() == Collider::Type::Character) {
        // Always upright, whatever the object's rotation (a free camera pitches its object).
        return btTransform(btQuaternion::getIdentity(), ToBt(t.position() + math::Vec3::Scale(center, scale)));
    }
    btTransform pose = PoseOf(t);
    if (center.x != 0 || center.y != 0 || center.z != 0) {
        const math::Vec3 offset = t.rotation() * math::Vec3::Scale(center, scale);
        pose.setOrigin(pose.getOrigin() + ToBt(offset));
    }
    return pose;
}

// ---- colliders ---------------------------------------------------------------------------------

ColliderSlot* WorldImpl::AddCollider(Collider& c) {
    // The `colliders` list owns this raw allocation until RemoveCollider deletes it. Nothing
    // reaches Bullet yet: the owner body and shape are settled at the next Flush.
    auto* slot = new ColliderSlot;
    slot->collider = &c;
    slot->transform = &c.transform();
    slot->serial = next_serial++;
    slot->index = colliders.size();
    colliders.push_back(slot);
    MarkDirty(slot);
    return slot;
}

// Takes effect at once, unlike adding: the slot leaves Bullet and the dirty list before it is
// freed, because a later Flush would otherwise touch a deleted slot.
void WorldImpl::RemoveCollider(ColliderSlot* slot, bool send_exits) {
    Unregister(slot, /*wake_neighbours=*/true);
    if (slot->dirty) {
        slot->dirty = false;
        SwapRemove(dirty, slot);
    }
    Collider* c = slot->collider;
    c->slot_ = nullptr;
    c->world_ = nullptr;
    // Exits go out after the collider has left the world, so callbacks querying it do not see it.
    if (send_exits) {
        DropPairsOf(slot);
    } else {
        ForgetPairsOf(slot);
    }
    // The last slot takes the freed place and its index follows: removing 1 from 0..4 moves slot 4
    // to 1. If the slot is itself the last, these assignments change nothing.
    colliders[slot->index] = colliders.back();
    colliders[slot->index]->index = slot->index;
    colliders.pop_back();
    delete slot;
}

// The flag keeps a slot from being queued twice, so flag and list have to change together.
void WorldImpl::MarkDirty(ColliderSlot* slot) {
    if (slot->dirty) return;
    slot->dirty = true;
    dirty.push_back(slot);
}

void WorldImpl::MarkBodyDirty(BodySlot* body) {
    if (body->shape_dirty) return;
    body->shape_dirty = true;
    dirty_bodies.push_back(body);
}

// The nearest body wins, starting with the collider's own object. A Rigidbody without a slot in
// this world is passed over and the search goes on to the parents.
BodySlot* WorldImpl::FindOwnerBody(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        for (const auto& component : t->gameObject().components()) {
            auto* rb = dynamic_cast<Rigidbody*>(component.get());
            if (rb && rb->slot_ && rb->world_ == &owner) return rb->slot_;
        }
    }
    return nullptr;
}

void WorldImpl::Flush() {
    if (dirty.empty() && dirty_bodies.empty()) return;
    // Registering may dirty bodies, and rebuilding bodies never dirties colliders.
    while (!dirty.empty()) {
        // The list is swapped out so that slots marked meanwhile go into a fresh one, which the
        // outer loop picks up.
        std::vector<ColliderSlot*> list;
        list.swap(dirty);
        for (ColliderSlot* slot : list) {
            // Cleared before Register, so that a request made during registration is queued again
            // instead of being lost.
            slot->dirty = false;
            Register(slot);
        }
    }
    // Bodies come after colliders because a compound is assembled from the parts that registration
    // adds. Several changed parts of one body cost a single rebuild.
    std::vector<BodySlot*> list;
    list.swap(dirty_bodies);
    for (BodySlot* body : list)
        if (body->shape_dirty) RebuildBody(body);
}

void WorldImpl::Register(ColliderSlot* slot) {
    // Starts from a clean state, so the same path serves first registration and any later change.
    // An early return below leaves the slot unregistered, and queries skip it.
    Unregister(slot, /*wake_neighbours=*/false);
    Collider& c = *slot->collider;
    const bool character = c.type() == Collider::Type::Character;
    // A character stands on its own even below a Rigidbody, and it is never a trigger.
    BodySlot* body = character ? nullptr : FindOwnerBody(c);
    const bool trigger = c.isTrigger() && !character;
    const math::Vec3 scale = AbsScale(c.transform());
    const btTransform pose = ColliderPose(c, scale);
    if (!Finite(FromBt(pose.getOrigin()))) {
        Log::Warning("Collider on '" + c.name() + "' has a non-finite position; it is ignored until it moves");
        slot->version = c.transform().Version();
        return;
    }
    // The last argument is true just for a solid part of a dynamic body.
    auto geom = BuildGeom(c, scale, body && !body->kinematic && !trigger);
    if (!geom) return;
    slot->geom = std::move(*geom);
    slot->shape = BuildShape(c, slot->geom, *shapes);
    if (!slot->shape) return;
    slot->scale = scale;
    slot->trigger = trigger;
    slot->character = character;
    slot->registered = true;

    if (body) {
        slot->body = body;
        // Offset from body to collider: body at (0,1,0) and collider at (0,3,0), both unrotated,
        // give (0,2,0).
        slot->local = PoseOf(body->rigidbody->transform()).inverse() * pose;
        slot->version = RelativeVersion(c.transform(), body->rigidbody->transform());
        // Parts on the body's own object cannot move relative to it. The flag spares SyncFromScene
        // the per-part check for bodies that have no others.
        if (&c.gameObject() != &body->rigidbody->gameObject()) body->compound_parts_move = true;
        // Solid parts get no Bullet object; RebuildBody merges them into the body's shape.
        // Triggers continue below and get an object of their own, so that they add nothing solid
        // to the body.
        if (!trigger) {
            body->parts.push_back(slot);
            MarkBodyDirty(body);
            return;
        }
        body->triggers.push_back(slot);
    } else {
        // Kept so that SyncOwnObject can later place the object as transform pose times offset,
        // without working out the centre again.
        slot->local = PoseOf(c.transform()).inverse() * pose;
        slot->version = c.transform().Version();
    }

    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(slot->shape.get());
    // The user index says what the user pointer points to. Both have to be set together, since
    // readers check the index before casting.
    object->setUserPointer(slot);
    object->setUserIndex(static_cast<int>(ObjectKind::Collider));
    object->setWorldTransform(body ? body->body->getWorldTransform() * slot->local : pose);
    // Bullet pairs two objects only if each one's mask contains the other's group. These defaults
    // keep static colliders from being paired with each other or with kinematic bodies.
    int group = kGroupStatic, mask = kGroupDynamic | kGroupTrigger;
    if (trigger) {
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // Always "active", so that a trigger meets static and sleeping colliders too.
        object->forceActivationState(DISABLE_DEACTIVATION);
        group = kGroupTrigger;
        mask = kGroupAll;
    } else if (character) {
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        object->forceActivationState(DISABLE_DEACTIVATION);
        group = kGroupCharacter;
        mask = kGroupDynamic | kGroupTrigger;
    } else {
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        // Sleeping, so that resting bodies next to it are not tested every step.
        object->forceActivationState(ISLAND_SLEEPING);
    }
    if (!trigger && !character && !body) {
        // What addCollisionObject does, less the object list: Bullet walks that list every step
        // (bounds, islands, kinematic state), which a map of static blocks would make cost by
        // its size. Contacts, queries and sleeping go through the broadphase and need only
        // the proxy; a static object takes no island (its tag stays -1).
        btVector3 aabb_min, aabb_max;
        object->getCollisionShape()->getAabb(object->getWorldTransform(), aabb_min, aabb_max);
        object->setBroadphaseHandle(broadphase.createProxy(aabb_min, aabb_max, object->getCollisionShape()->getShapeType(),
                                                           object.get(), group, mask, &dispatcher));
        slot->broadphase_only = true;
    } else {
        world.addCollisionObject(object.get(), group, mask);
    }
    // Bullet already holds the raw address; moving the unique_ptr does not change it.
    slot->object = std::move(object);
    slot->own_index = own_objects.size();
    own_objects.push_back(slot);
    // A trigger on a body needs no listener, because SyncFromScene places it from the body at each
    // sync. For the rest, the cookie is the slot's index in own_objects and has to follow when
    // that index changes.
    if (!body) {
        slot->watched = true;
        slot->transform->AddListener(*this, static_cast<std::uint32_t>(slot->own_index));
    }
}

// Only queues the index; Bullet is updated later in SyncFromScene. The `moved` flag makes repeated
// changes between two syncs cost one entry.
void WorldImpl::TransformChanged(Transform&, std::uint32_t cookie) {
    if (cookie >= own_objects.size()) return;
    ColliderSlot* slot = own_objects[cookie];
    if (slot->moved) return;
    slot->moved = true;
    moved_objects.push_back(cookie);
}

void WorldImpl::Unregister(ColliderSlot* slot, bool wake_neighbours) {
    if (!slot->registered) return;
    slot->registered = false;
    WakePairsOf(slot);
    if (slot->object) {
        // Bounds are taken now because WakeAround needs them after the object is gone.
        btVector3 aabb_min, aabb_max;
        slot->object->getCollisionShape()->getAabb(slot->object->getWorldTransform(), aabb_min, aabb_max);
        // Removing an object makes Bullet release its contact manifolds, so this call comes before
        // each removal.
        ManifoldsMayGo();
        // Undoes by hand what Register did by hand: the object is not in the world's list. Pairs
        // are cleaned before the proxy they refer to is destroyed.
        if (slot->broadphase_only) {
            btBroadphaseProxy* proxy = slot->object->getBroadphaseHandle();
            broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
            broadphase.destroyProxy(proxy, &dispatcher);
            slot->object->setBroadphaseHandle(nullptr);
            slot->broadphase_only = false;
        } else {
            world.removeCollisionObject(slot->object.get());
        }
        if (slot->watched) slot->transform->RemoveListener(*this, static_cast<std::uint32_t>(slot->own_index));
        slot->watched = slot->moved = false;
        // Swap removal changes the last object's index, so its listener cookie and any queued move
        // must follow. Removing 1 of 5 turns index 4 into 1; if that object had moved, 1 is
        // queued, and the old entry 4 is now out of range and gets skipped.
        ColliderSlot* last = own_objects.back();
        if (last != slot) {
            const auto from = static_cast<std::uint32_t>(last->own_index), to = static_cast<std::uint32_t>(slot->own_index);
            own_objects[slot->own_index] = last;
            last->own_index = slot->own_index;
            if (last->watched) last->transform->ReplaceListenerCookie(*this, from, to);
            if (last->moved) moved_objects.push_back(to);
        }
        own_objects.pop_back();
        slot->object.reset();
        if (slot->body) SwapRemove(slot->body->triggers, slot);
        // Nothing rests on a trigger, so its removal wakes no one.
        if (wake_neighbours && !slot->trigger) WakeAround(aabb_min, aabb_max);
    } else if (slot->body) {
        // The part is only taken off the list here; the body's Bullet shape changes when
        // RebuildBody runs.
        SwapRemove(slot->body->parts, slot);
        MarkBodyDirty(slot->body);
    }
    slot->body = nullptr;
    slot->child_index = -1;
    // Drops the slot's own reference. For a part, the body's shapes_in_use keeps the shape alive
    // until the rebuild, as Bullet may still use it.
    slot->shape.reset();
}

// ---- bodies --------------------------------------------------------------------------------------

BodySlot* WorldImpl::AddBody(Rigidbody& rb) {
    auto owned = std::make_unique<BodySlot>();
    BodySlot* slot = owned.get();
    slot->rigidbody = &rb;
    slot->transform = &rb.transform();
    slot->serial = next_serial++;
    slot->kinematic = rb.kinematic_;
    // The motion state is filled in before the btRigidBody is built, because Bullet reads the
    // starting pose from it in the constructor.
    slot->motion.slot = slot;
    const Transform& t = rb.transform();
    slot->motion.pose = PoseOf(t);
    if (!Finite(t.position())) slot->motion.pose.setOrigin(btVector3(0, 0, 0));
    // Shape and inertia are placeholders. ApplyBodyType sets a usable inertia below, and
    // RebuildBody supplies the real shape.
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, &slot->motion, &empty_shape, btVector3(1, 1, 1));
    slot->body = std::make_unique<btRigidBody>(info);
    slot->body->setUserPointer(slot);
    slot->body->setUserIndex(static_cast<int>(ObjectKind::Body));
    slot->current_shape = &empty_shape;
    slot->version = t.Version();
    slot->scale = AbsScale(t);
    slot->index = bodies.size();
    bodies.push_back(std::move(owned));
    ApplyBodyType(slot);
    if (!slot->kinematic) {
        slot->body->setLinearVelocity(ToBt(rb.pending_velocity_));
        slot->body->setAngularVelocity(ToBt(rb.pending_angular_velocity_));
    }
    // Makes sure MarkBodyDirty really queues the slot. The body enters the Bullet world at the
    // next Flush, through RebuildBody and ReaddBody.
    slot->shape_dirty = false;
    MarkBodyDirty(slot);
    // Colliders below it may belong to it now.
    for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>())
        if (c->slot_ && c->world_ == &owner) MarkDirty(c->slot_);
    return slot;
}

void WorldImpl::RemoveBody(BodySlot* slot) {
    WakePairsOf(slot);
    // Iterates over a copy, because BodyRemoved may change the slot's own list.
    auto dependents = slot->dependents;
    for (BodyDependent* d : dependents) d->BodyRemoved(*slot);
    slot->dependents.clear();
    btVector3 aabb_min, aabb_max;
    slot->body->getAabb(aabb_min, aabb_max);
    if (slot->in_world) {
        ManifoldsMayGo();
        world.removeRigidBody(slot->body.get());
    }
    slot->in_world = false;
    // Its colliders become static (or join another body) at the next flush.
    for (ColliderSlot* part : slot->parts) {
        // Reset by hand instead of through Unregister, which would edit `parts` during this loop
        // and queue a rebuild of a body that is going away.
        part->registered = false;
        part->body = nullptr;
        part->child_index = -1;
        part->shape.reset();
        MarkDirty(part);
    }
    slot->parts.clear();
    // A copy, since Unregister removes each trigger from slot->triggers.
    auto riders = slot->triggers;
    for (ColliderSlot* trigger : riders) {
        Unregister(trigger, false);
        MarkDirty(trigger);
    }
    // No work list may keep a pointer to the slot, which is destroyed below.
    if (slot->shape_dirty) SwapRemove(dirty_bodies, slot);
    SwapRemove(kinematic_moves, slot);
    WakeAround(aabb_min, aabb_max);

    Rigidbody* rb = slot->rigidbody;
    rb->slot_ = nullptr;
    rb->world_ = nullptr;
    // The index is copied because the move assignment below destroys the slot, unless it is the
    // last one, which pop_back destroys.
    const std::size_t index = slot->index;
    bodies[index] = std::move(bodies.back());
    bodies[index]->index = index;
    bodies.pop_back();
}

void WorldImpl::RebuildBody(BodySlot* slot) {
    slot->shape_dirty = false;
    // The body leaves the world before its shape changes, so that no pair or contact made with the
    // old shape survives.
    if (slot->in_world) {
        ManifoldsMayGo();
        world.removeRigidBody(slot->body.get());
    }
    slot->in_world = false;

    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = &empty_shape;
    // A lone part without an offset is used directly, marked by child_index -1. Otherwise each
    // part's child_index equals its position in the compound, so a hit on child 1 leads back to
    // parts[1].
    if (slot->parts.size() == 1 && IsIdentity(slot->parts[0]->local)) {
        shape = slot->parts[0]->shape.get();
        slot->parts[0]->child_index = -1;
    } else if (!slot->parts.empty()) {
        // The first argument turns on the compound's internal bounds tree: 8 parts are tested one
        // by one, 9 get a tree.
        compound = std::make_unique<btCompoundShape>(slot->parts.size() > 8, static_cast<int>(slot->parts.size()));
        for (std::size_t i = 0; i < slot->parts.size(); ++i) {
            compound->addChildShape(slot->parts[i]->local, slot->parts[i]->shape.get());
            slot->parts[i]->child_index = static_cast<int>(i);
        }
        shape = compound.get();
    }
    // The body receives its new shape before the old compound and the old shape references are let
    // go; the other order would leave it pointing at freed memory.
    slot->body->setCollisionShape(shape);
    slot->compound = std::move(compound);
    slot->current_shape = shape;
    slot->shapes_in_use.clear();
    for (ColliderSlot* part : slot->parts) slot->shapes_in_use.push_back(part->shape);
    // Worked out afresh, because the part that had set the flag may have left.
    slot->compound_parts_move = false;
    for (ColliderSlot* part : slot->parts)
        if (&part->collider->gameObject() != &slot->rigidbody->gameObject()) slot->compound_parts_move = true;
    for (ColliderSlot* trigger : slot->triggers)
        if (&trigger->collider->gameObject() != &slot->rigidbody->gameObject()) slot->compound_parts_move = true;
    ReaddBody(slot);
}

void WorldImpl::ApplyBodyType(BodySlot* slot) {
    const Rigidbody& rb = *slot->rigidbody;
    btRigidBody& body = *slot->body;
    slot->kinematic = rb.kinematic_;
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (slot->kinematic) {
        // Mass 0 makes Bullet set the static flag. The next line overwrites it with flags computed
        // beforehand, so the order matters.
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
        // Bullet takes a kinematic body's pose from the motion state, so an old value there would
        // pull it back.
        slot->motion.pose = body.getWorldTransform();
    } else {
        btVector3 inertia(0, 0, 0);
        if (slot->current_shape && slot->current_shape != &empty_shape) {
            slot->current_shape->calculateLocalInertia(rb.mass_, inertia);
        } else {
            // 0.4 * 0.5 * 0.5 = 0.1, so mass 10 gives 1. It stands in while the body has no solid
            // shape to compute inertia from.
            const float i = 0.1f * rb.mass_;  // a solid ball of radius 0.5
            inertia.setValue(i, i, i);
        }
        body.setMassProps(rb.mass_, inertia);
        body.setCollisionFlags(flags);
        body.updateInertiaTensor();
        // Lets a formerly kinematic body sleep again; ApplyBodySettings turns sleeping back off if
        // the threshold asks for it.
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
    }
    ApplyBodySettings(slot);
}

void WorldImpl::ApplyBodySettings(BodySlot* slot) {
    const Rigidbody& rb = *slot->rigidbody;
    btRigidBody& body = *slot->body;
    // Bullet assigns world gravity when a body is added, unless this flag is set. Zeroing the
    // gravity alone would be undone by ReaddBody.
    if (rb.use_gravity_) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(world.getGravity());
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    const unsigned c = rb.constraints_;
    // A factor of 0 blocks motion along or around that axis: freezing only Y gives (1, 0, 1).
    body.setLinearFactor(btVector3((c & kFreezePositionX) ? 0 : 1, (c & kFreezePositionY) ? 0 : 1, (c & kFreezePositionZ) ? 0 : 1));
    body.setAngularFactor(btVector3((c & kFreezeRotationX) ? 0 : 1, (c & kFreezeRotationY) ? 0 : 1, (c & kFreezeRotationZ) ? 0 : 1));
    // Drag d slows a body by the factor exp(-d) per second; Bullet keeps (1 - damping) per second.
    body.setDamping(1.0f - std::exp(-rb.drag_), 1.0f - std::exp(-rb.angular_drag_));
    body.setSleepingThresholds(rb.sleep_threshold_, rb.sleep_threshold_);
    // A threshold of 0 or less means the body never sleeps, and a positive one lifts that again.
    // Kinematic bodies keep the state ApplyBodyType gave them.
    if (!slot->kinematic) {
        if (rb.sleep_threshold_ <= 0) {
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else if (body.getActivationState() == DISABLE_DEACTIVATION) {
            body.forceActivationState(ACTIVE_TAG);
        }
    }
}

void WorldImpl::ReaddBody(BodySlot* slot) {
    WakePairsOf(slot);
    // Bullet takes group and mask only when a body is added, so a change needs removal first.
    // RebuildBody has already removed it, hence the test.
    if (slot->in_world) {
        ManifoldsMayGo();
        world.removeRigidBody(slot->body.get());
    }
    // Applied while the body is outside the world, because addRigidBody looks at its static or
    // kinematic state and its gravity flag.
    ApplyBodyType(slot);
    int group = slot->kinematic ? kGroupKinematic : kGroupDynamic;
    int mask = slot->kinematic ? (kGroupDynamic | kGroupTrigger) : kGroupAll;
    if (slot->current_shape == &empty_shape) group = mask = 0;  // nothing solid: meets nothing
    world.addRigidBody(slot->body.get(), group, mask);
    slot->in_world = true;
    if (!slot->kinematic) slot->body->activate(true);
}

void WorldImpl::WakeAround(const btVector3& aabb_min, const btVector3& aabb_max) {
    // The margin catches bodies that rest with a small gap: one hovering 0.03 above the box is
    // still woken.
    const btVector3 margin(0.05f, 0.05f, 0.05f);
    WakeCallback callback;
    broadphase.aabbTest(aabb_min - margin, aabb_max + margin, callback);
}

// ---- stepping -------------------------------------------------------------------------------------

void WorldImpl::SyncFromScene() {
    // Brings new and changed colliders in before poses are compared. The Flush at the end handles
    // the slots that this pass itself marks dirty.
    Flush();
    for (const auto& owned : bodies) {
        BodySlot* slot = owned.get();
        btRigidBody& body = *slot->body;
        const Transform& t = *slot->transform;
        const std::uint64_t v = t.Version();
        if (v != slot->version) {
            // Moved by the scene (or by a parent): place the body there, without the speed a
            // jump would imply.
            slot->version = v;
            const btTransform pose = PoseOf(t);
            // A non-finite pose is skipped, but its version is already stored, so the body keeps
            // its last pose until the transform changes again.
            if (Finite(FromBt(pose.getOrigin())) && Finite(FromBt(pose.getRotation()))) {
                // All three poses are set alike: Bullet derives a kinematic body's speed from the
                // gap between its interpolation pose and the motion state, and here that gap is
                // zero.
                body.setWorldTransform(pose);
                body.setInterpolationWorldTransform(pose);
                slot->motion.pose = pose;
                if (!slot->kinematic) body.activate(true);
                if (slot->in_world) world.updateSingleAabb(&body);
                WakePairsOf(slot);
            }
            const math::Vec3 scale = AbsScale(t);
            if (!SameScale(scale, slot->scale)) {
                slot->scale = scale;
                for (ColliderSlot* part : slot->parts) MarkDirty(part);
                for (ColliderSlot* trigger : slot->triggers) MarkDirty(trigger);
            }
        }
        if (slot->compound_parts_move) {
            bool changed = false;
            auto refresh = [&](ColliderSlot* part) {
                const Transform& pt = *part->transform;
                const std::uint64_t rv = RelativeVersion(pt, t);
                if (rv == part->version) return false;
                part->version = rv;
                // A new scale needs a new shape, so the part is left to the final Flush instead of
                // being moved.
                if (!SameScale(AbsScale(pt), part->scale)) {
                    MarkDirty(part);
                    return false;
                }
                part->local = PoseOf(t).inverse() * ColliderPose(*part->collider, part->scale);
                return true;
            };
            for (ColliderSlot* part : slot->parts) {
                if (!refresh(part)) continue;
                // With a compound, the child is moved in place and the bounds are recalculated
                // once after the loop. A part used directly as the body's shape has nowhere to
                // hold an offset, so the body is rebuilt.
                if (part->child_index >= 0 && slot->compound) {
                    slot->compound->updateChildTransform(part->child_index, part->local, false);
                    changed = true;
                } else {
                    MarkBodyDirty(slot);
                }
            }
            // Refreshes only the offsets; the trigger loop further down places the objects.
            for (ColliderSlot* trigger : slot->triggers) refresh(trigger);
            if (changed) {
                WakePairsOf(slot);
                slot->compound->recalculateLocalAabb();
                if (slot->in_world) world.updateSingleAabb(&body);
                body.activate(true);
            }
        }
    }
    for (BodySlot* slot : kinematic_moves) {
        // Starts from the current pose, so a request for position alone keeps the rotation, and
        // the reverse.
        btTransform target = slot->body->getWorldTransform();
        if (slot->move_position) target.setOrigin(slot->move_target_position);
        if (slot->move_rotation) target.setRotation(slot->move_target_rotation);
        WakePairsOf(slot);
        // A dynamic body jumps to the target at once, while a kinematic one travels there during
        // the step.
        if (slot->kinematic) {
            slot->motion.pose = target;  // Bullet derives the body's speed from this
        } else {
            slot->body->setWorldTransform(target);
            slot->body->setInterpolationWorldTransform(target);
            slot->motion.pose = target;
            slot->body->activate(true);
        }
    }
    // Triggers riding on bodies follow them every step, and sleep with them: a still trigger
    // beside still colliders cannot start or stop touching anything, and testing each such
    // pair every step made a field of resting props cost by its size. Whatever moves near it
    // is awake, so its pairs are still tested.
    for (const auto& owned : bodies) {
        const bool still = !owned->kinematic && owned->body->getActivationState() == ISLAND_SLEEPING;
        // Runs after the loops above, so that triggers go along with bodies that were just placed.
        for (ColliderSlot* slot : owned->triggers) {
            btCollisionObject& object = *slot->object;
            object.setWorldTransform(owned->body->getWorldTransform() * slot->local);
            world.updateSingleAabb(&object);
            object.forceActivationState(still ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
        }
    }
    // The rest only when their transform reported a change, in registration order.
    moved_work.clear();
    moved_work.swap(moved_objects);
    std::sort(moved_work.begin(), moved_work.end());
    for (std::uint32_t index : moved_work) {
        // Entries can be stale after a swap removal: the index may be out of range, or its object
        // may have been handled already and have `moved` cleared.
        if (index >= own_objects.size()) continue;
        ColliderSlot* slot = own_objects[index];
        if (!slot->moved) continue;
        slot->moved = false;
        SyncOwnObject(slot);
    }
    Flush();
}

void WorldImpl::SyncOwnObject(ColliderSlot* slot) {
    btCollisionObject& object = *slot->object;
    const Transform& t = *slot->transform;
    const std::uint64_t v = t.Version();
    // Equal versions mean the change was already taken in, for example by a registration since the
    // report.
    if (v == slot->version) return;
    slot->version = v;
    const math::Vec3 scale = AbsScale(t);
    if (!SameScale(scale, slot->scale)) {
        MarkDirty(slot);
        return;
    }
    // A character ignores rotation, so its pose is computed anew; the stored offset would turn
    // with the object.
    const btTransform pose = slot->character ? ColliderPose(*slot->collider, slot->scale) : PoseOf(t) * slot->local;
    if (!Finite(FromBt(pose.getOrigin()))) return;
    // The box around old and new bounds wakes both what rested on the collider and what it now
    // touches: a move from x 0..1 to 5..6 wakes dynamic bodies anywhere in 0..6.
    btVector3 old_min, old_max;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), old_min, old_max);
    object.setWorldTransform(pose);
    world.updateSingleAabb(&object);
    WakePairsOf(slot);
    if (!slot->trigger && !slot->character) {
        btVector3 new_min, new_max;
        object.getCollisionShape()->getAabb(pose, new_min, new_max);
        old_min.setMin(new_min);
        old_max.setMax(new_max);
        WakeAround(old_min, old_max);
    }
}

void WorldImpl::WriteBackKinematicMoves() {
    for (BodySlot* slot : kinematic_moves) {
        // Bullet does not report kinematic bodies to their motion state after a step, so their
        // pose is copied here. Dynamic ones only have their request cleared.
        if (slot->kinematic) {
            Transform& t = *slot->transform;
            const btTransform& pose = slot->body->getWorldTransform();
            t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
            slot->version = t.Version();
        }
        // A target lasts for one step; a body that should keep moving has to be given a new one.
        slot->move_position = slot->move_rotation = false;
    }
    kinematic_moves.clear();
}

void WorldImpl::Step(float dt) {
    SyncFromScene();
    // Zero substeps makes Bullet advance by exactly dt in one step, with no accumulator or
    // interpolation of its own.
    world.stepSimulation(dt, 0, dt);
    // Comes before the events, so that callbacks find kinematic transforms already at their new
    // poses.
    WriteBackKinematicMoves();
    ++step_number;
    CollectContacts();
    DispatchEvents();
}

}  // namespace physics_detail

// ---- PhysicsWorld ------------------------------------------------------------------------------------

using physics_detail::ToBt;

PhysicsWorld::PhysicsWorld(Engine& engine)
    : Subsystem(engine), impl_(std::make_unique<physics_detail::WorldImpl>(engine, *this)) {
    // Added to a running engine: take in what is already enabled (bodies first, so that their
    // colliders join them).
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    engine.ForEachObject([&](GameObject& go) {
        for (const auto& c : go.components()) {
            // Components that are disabled or about to be destroyed are left out, and the world_
            // tests below skip those that already belong to a world.
            if (!c->IsActiveAndEnabled() || c->IsDestroyRequested()) continue;
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && !rb->world_) bodies.push_back(rb);
            if (auto* col = dynamic_cast<Collider*>(c.get()); col && !col->world_) colliders.push_back(col);
        }
    });
    for (Rigidbody* rb : bodies) {
        rb->world_ = this;
        rb->slot_ = impl_->AddBody(*rb);
    }
    for (Collider* c : colliders) {
        c->world_ = this;
        c->slot_ = impl_->AddCollider(*c);
    }
}

// Defaulted here rather than in the class because destroying impl_ needs the complete WorldImpl
// type.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Of(const Engine& engine) { return engine.GetSubsystem<PhysicsWorld>(); }

void PhysicsWorld::SetGravity(math::Vec3 gravity) {
    if (!physics_detail::Finite(gravity)) {
        Log::Warning("PhysicsWorld: non-finite gravity refused");
        return;
    }
    gravity_ = gravity;
    impl_->world.setGravity(ToBt(gravity));
    // Bullet only updates awake bodies; sleeping ones must not wake up with the old value.
    for (const auto& slot : impl_->bodies) {
        // Bodies that do not use gravity keep their zero value. All dynamic bodies are woken, so
        // that resting ones react to the change.
        if (slot->rigidbody->useGravity()) slot->body->setGravity(ToBt(gravity));
        if (!slot->kinematic) slot->body->activate(true);
    }
}

// Lets queries see moves made since the last step without simulating. Kinematic targets stay
// queued, as only WriteBackKinematicMoves clears them.
void PhysicsWorld::SyncTransforms() { impl_->SyncFromScene(); }

int PhysicsWorld::BodyCount() const { return static_cast<int>(impl_->bodies.size()); }

// Kinematic bodies are left out, since they are kept active even when standing still.
int PhysicsWorld::AwakeBodyCount() const {
    int n = 0;
    for (const auto& slot : impl_->bodies)
        if (!slot->kinematic && slot->body->isActive()) ++n;
    return n;
}

// Includes colliders that are waiting for a Flush or could not be registered.
int PhysicsWorld::ColliderCount() const { return static_cast<int>(impl_->colliders.size()); }

void PhysicsWorld::FixedStep(float step_seconds) {
    // Cleared even when the step is refused below, so the raw scene pointers last no longer than
    // the next FixedStep or SceneLoaded.
    impl_->unloading_scenes.clear();
    // This form refuses NaN as well as zero and negative steps.
    if (!(step_seconds > 0)) return;
    impl_->Step(step_seconds);
}

void PhysicsWorld::SceneLoaded(Scene&) { impl_->unloading_scenes.clear(); }

void PhysicsWorld::SceneUnloading(Scene& scene) { impl_->unloading_scenes.push_back(&scene); }

}  // namespace engine
