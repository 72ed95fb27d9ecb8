// Rays, line casts and overlap tests.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "math/ray.h"

namespace engine {
namespace physics_detail {
namespace {

// Answers ray, line and volume queries by running Bullet tests and mapping the results back to
// colliders. A query checks its arguments, calls Flush so that pending registrations are taken in,
// builds a Filter and runs a callback. The callback resolves each Bullet object and child index to
// a ColliderSlot and collects the slots the Filter accepts; these are then converted to RaycastHit
// or Collider pointers. Flush does not pick up transform moves of registered colliders: those
// reach Bullet in WorldImpl::SyncFromScene, so a query sees poses as of the last sync.
constexpr float kMaxRayLength = 100000.0f;

// The collider's pose in the world, from the object that represents it.
btTransform WorldPoseOf(const ColliderSlot& slot) {
    // Static colliders, triggers and characters own a Bullet object. A solid part of a body has
    // none, so its pose is composed from the body's pose and the part's offset.
    if (slot.object) return slot.object->getWorldTransform();
    return slot.body->body->getWorldTransform() * slot.local;
}

// Cheap rejection before any shape test. Layer and trigger checks have to wait for Filter, because
// a body's proxy may stand for several colliders and the one that was hit is not known yet.
bool ProxyMayMatch(const btBroadphaseProxy* proxy) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const int kind = object->getUserIndex();
    if (kind == static_cast<int>(ObjectKind::Collider)) return true;
    if (kind == static_cast<int>(ObjectKind::Body)) return !static_cast<const BodySlot*>(object->getUserPointer())->parts.empty();
    return false;
}

struct Filter {
    const WorldImpl& world;
    int layer_mask;
    QueryTriggers triggers;
    std::span<const GameObject* const> ignore;

    bool Accepts(const ColliderSlot* slot) const {
        if (!slot || !slot->registered) return false;
        const Collider& c = *slot->collider;
        // Tests the layer of the collider's own object, not the body's. Mask 5 (bits 0 and 2)
        // accepts layers 0 and 2 and rejects 1; a layer outside 0..31 has no bit and fails even
        // with kAllLayers.
        if (!MaskContains(layer_mask, c.gameObject().layer())) return false;
        if (slot->trigger && triggers == QueryTriggers::Ignore) return false;
        for (const GameObject* g : ignore)
            if (g && c.transform().IsChildOf(g->transform())) return false;
        return true;
    }
};

struct RayHitRecord {
    ColliderSlot* slot;
    float fraction;
    btVector3 normal;
};

class RayCallback final : public btCollisionWorld::RayResultCallback {
public:
    RayCallback(const WorldImpl& world, const Filter& filter, const btVector3& from, bool all)
        : world_(world), filter_(filter), from_(from), all_(all) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return ProxyMayMatch(proxy); }

    // Bullet clips the rest of the ray to the fraction returned here. Returning
    // m_closestHitFraction unchanged for a rejected hit leaves the ray at its current length, so
    // an ignored collider does not hide what lies behind it.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
        ColliderSlot* slot = world_.Resolve(r.m_collisionObject, ChildIndexOf(r.m_localShapeInfo));
        if (!filter_.Accepts(slot)) return m_closestHitFraction;
        const btTransform pose = WorldPoseOf(*slot);
        // A ray starting inside a solid does not see it (the ground probe starts inside the
        // character's own capsule).
        if (ContainsPoint(slot->geom, pose.invXform(from_))) return m_closestHitFraction;
        // Bullet reports some normals in the object's local frame; those are rotated into world
        // space.
        const btVector3 normal = normal_in_world ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (all_) {
            // One collider can report several hits, such as several triangles of a mesh. Only its
            // nearest is kept: fractions 0.6 and then 0.4 for the same slot leave one record at
            // 0.4.
            auto it = std::find_if(hits.begin(), hits.end(), [&](const RayHitRecord& h) { return h.slot == slot; });
            if (it == hits.end()) {
                hits.push_back({slot, r.m_hitFraction, normal});
            } else if (r.m_hitFraction < it->fraction) {
                *it = {slot, r.m_hitFraction, normal};
            }
            m_collisionObject = r.m_collisionObject;
            return m_closestHitFraction;  // keep looking along the whole ray
        }
        // In this mode `hits` holds at most one record, and a tie keeps the earlier one.
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            hits.assign(1, {slot, r.m_hitFraction, normal});
        }
        return m_closestHitFraction;
    }

    std::vector<RayHitRecord> hits;

private:
    const WorldImpl& world_;
    const Filter& filter_;
    btVector3 from_;
    bool all_;
};

class OverlapCallback final : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCallback(const WorldImpl& world, const Filter& filter, const btCollisionObject* probe, bool first_only)
        : world_(world), filter_(filter), probe_(probe), first_only_(first_only) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // A result callback cannot abort contactTest, so the early exit is made by refusing
        // further proxies once something was found. The object being tested at that moment may
        // still add more slots.
        if (first_only_ && !found.empty()) return false;
        return ProxyMayMatch(proxy);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet also reports pairs that are merely close. Distance 0 counts as touching.
        if (cp.getDistance() > 0) return 0;
        // Bullet may hand over the pair in either order, and the child index has to come from the
        // same side as the object.
        const bool probe_is_0 = w0->getCollisionObject() == probe_;
        const btCollisionObject* other = probe_is_0 ? w1->getCollisionObject() : w0->getCollisionObject();
        ColliderSlot* slot = world_.Resolve(other, probe_is_0 ? index1 : index0);
        if (!filter_.Accepts(slot)) return 0;
        // A collider can produce several contact points but is listed once.
        if (std::find(found.begin(), found.end(), slot) == found.end()) found.push_back(slot);
        return 0;
    }

    std::vector<ColliderSlot*> found;

private:
    const WorldImpl& world_;
    const Filter& filter_;
    const btCollisionObject* probe_;
    bool first_only_;
};

// Converts a fraction into world units: with length 20, fraction 0.25 gives distance 5 and a point
// a quarter of the way along the ray.
RaycastHit MakeHit(const RayHitRecord& h, const btVector3& from, const btVector3& to, float length) {
    RaycastHit hit;
    hit.collider = h.slot->collider;
    hit.rigidbody = h.slot->body ? h.slot->body->rigidbody : nullptr;
    hit.point = FromBt(from.lerp(to, h.fraction));
    btVector3 n = h.normal;
    if (n.length2() > 1e-12f) n.normalize();
    hit.normal = FromBt(n);
    hit.distance = h.fraction * length;
    return hit;
}

// A NaN distance fails the `> 0` test, while an infinite one passes and is capped in CastRay.
// Directions of length 1e-6 or less are refused because they cannot be normalized reliably.
bool ValidRay(math::Vec3 origin, math::Vec3 direction, float max_distance) {
    return Finite(origin) && Finite(direction) && max_distance > 0 && direction.SqrLength() > 1e-12f;
}

std::vector<ColliderSlot*> Overlap(WorldImpl& w, btCollisionShape& shape, const btTransform& pose, const Filter& filter,
                                   bool first_only) {
    // The probe is never added to the world. It borrows `shape`, which must outlive this call.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    OverlapCallback callback(w, filter, &probe, first_only);
    w.world.contactTest(&probe, callback);
    // `found` is a member, not a local variable, so without std::move it would be copied.
    return std::move(callback.found);
}

std::vector<Collider*> Colliders(const std::vector<ColliderSlot*>& slots) {
    std::vector<Collider*> out;
    out.reserve(slots.size());
    for (ColliderSlot* s : slots) out.push_back(s->collider);
    return out;
}

}  // namespace

bool BlocksOutside(const ColliderSlot* slot, const Transform& self) {
    return slot && slot->registered && !slot->trigger && !slot->collider->transform().IsChildOf(self);
}

}  // namespace physics_detail

using namespace physics_detail;

namespace {

std::vector<RaycastHit> CastRay(WorldImpl& w, math::Vec3 origin, math::Vec3 direction, float max_distance, int mask,
                                QueryTriggers triggers, std::span<const GameObject* const> ignore, bool all) {
    if (!ValidRay(origin, direction, max_distance)) return {};
    w.Flush();
    // An infinite max_distance becomes 100000 here, which keeps the end point finite.
    const float length = std::min(max_distance, kMaxRayLength);
    const btVector3 from = ToBt(origin);
    // Normalizing makes max_distance independent of the direction's length: direction (0,0,5) with
    // distance 20 ends at origin + (0,0,20).
    const btVector3 to = ToBt(origin + direction.Normalized() * length);
    const Filter filter{w, mask, triggers, ignore};
    RayCallback callback(w, filter, from, all);
    w.world.rayTest(from, to, callback);
    std::vector<RaycastHit> out;
    out.reserve(callback.hits.size());
    for (const RayHitRecord& h : callback.hits) out.push_back(MakeHit(h, from, to, length));
    // Bullet visits objects in no useful order, so RaycastAll needs this sort to return the
    // nearest first.
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(math::Vec3 origin, math::Vec3 direction, float max_distance,
                                                int layer_mask, QueryTriggers triggers,
                                                std::span<const GameObject* const> ignore) {
    auto hits = CastRay(*impl_, origin, direction, max_distance, layer_mask, triggers, ignore, false);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const math::Ray& ray, float max_distance, int layer_mask, QueryTriggers triggers,
                                                std::span<const GameObject* const> ignore) {
    return Raycast(ray.origin, ray.direction, max_distance, layer_mask, triggers, ignore);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(math::Vec3 origin, math::Vec3 direction, float max_distance,
                                                 int layer_mask, QueryTriggers triggers,
                                                 std::span<const GameObject* const> ignore) {
    return CastRay(*impl_, origin, direction, max_distance, layer_mask, triggers, ignore, true);
}

std::optional<RaycastHit> PhysicsWorld::Linecast(math::Vec3 start, math::Vec3 end, int layer_mask, QueryTriggers triggers,
                                                 std::span<const GameObject* const> ignore) {
    // The unnormalized difference serves as direction and its length as range: (0,0,0) to (3,4,0)
    // casts 5 units. Equal end points give range 0, which ValidRay refuses, so the result is
    // empty.
    const math::Vec3 d = end - start;
    if (!Finite(d)) return std::nullopt;
    return Raycast(start, d, d.Length(), layer_mask, triggers, ignore);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(math::Vec3 center, float radius, int layer_mask, QueryTriggers triggers) {
    // Written as !(radius >= 0) so that NaN is refused too. Radius 0 is valid and grows to 1e-4
    // below, acting as a point test.
    if (!Finite(center) || !(radius >= 0) || !std::isfinite(radius)) return {};
    impl_->Flush();
    btSphereShape shape(std::max(radius, 1e-4f));
    const Filter filter{*impl_, layer_mask, triggers, {}};
    return Colliders(Overlap(*impl_, shape, btTransform(btQuaternion::getIdentity(), ToBt(center)), filter, false));
}

std::vector<Collider*> PhysicsWorld::OverlapBox(math::Vec3 center, math::Vec3 half_extents, math::Quat rotation,
                                                int layer_mask, QueryTriggers triggers) {
    if (!Finite(center) || !Finite(half_extents) || !Finite(rotation)) return {};
    impl_->Flush();
    // Signs are dropped and flat axes thickened: half extents (-1, 0, 2) give a box of (1, 0.0001,
    // 2).
    const btVector3 h(std::max(std::fabs(half_extents.x), 1e-4f), std::max(std::fabs(half_extents.y), 1e-4f),
                      std::max(std::fabs(half_extents.z), 1e-4f));
    btBoxShape shape(h);
    const Filter filter{*impl_, layer_mask, triggers, {}};
    return Colliders(Overlap(*impl_, shape, btTransform(ToBt(rotation.Normalized()), ToBt(center)), filter, false));
}

bool PhysicsWorld::CheckBox(math::Vec3 center, math::Vec3 half_extents, math::Quat rotation, int layer_mask,
                            QueryTriggers triggers) {
    if (!Finite(center) || !Finite(half_extents) || !Finite(rotation)) return false;
    impl_->Flush();
    const btVector3 h(std::max(std::fabs(half_extents.x), 1e-4f), std::max(std::fabs(half_extents.y), 1e-4f),
                      std::max(std::fabs(half_extents.z), 1e-4f));
    btBoxShape shape(h);
    const Filter filter{*impl_, layer_mask, triggers, {}};
    // Passes first_only, since one accepted collider settles the answer. Invalid input above
    // counts as nothing touched.
    return !Overlap(*impl_, shape, btTransform(ToBt(rotation.Normalized()), ToBt(center)), filter, true).empty();
}

bool PhysicsWorld::CheckSphere(math::Vec3 center, float radius, int layer_mask, QueryTriggers triggers) {
    if (!Finite(center) || !(radius >= 0) || !std::isfinite(radius)) return false;
    impl_->Flush();
    btSphereShape shape(std::max(radius, 1e-4f));
    const Filter filter{*impl_, layer_mask, triggers, {}};
    return !Overlap(*impl_, shape, btTransform(btQuaternion::getIdentity(), ToBt(center)), filter, true).empty();
}

// ---- hit accessors ------------------------------------------------------------------------------------

GameObject& RaycastHit::gameObject() const { return collider->gameObject(); }
// May belong to a different object than gameObject(): for a collider on a child of a body, this is
// the body's transform while gameObject() is the child.
Transform& RaycastHit::transform() const { return rigidbody ? rigidbody->transform() : collider->transform(); }
Transform& RaycastHit::root() const { return collider->transform().root(); }

GameObject& Collision::gameObject() const { return collider->gameObject(); }
Transform& Collision::transform() const { return rigidbody ? rigidbody->transform() : collider->transform(); }

}  // namespace engine
