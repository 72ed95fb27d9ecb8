// Bullet-side state of the physics module. Included only by the module's own .cpp files, so that
// code using the public headers never parses Bullet.
#pragma once

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_types.h"
#include "math/quat.h"
#include "math/vec3.h"

namespace engine {

class Collider;
class Engine;
class Scene;
class Transform;
class FixedJoint;
class PhysicsWorld;
class Rigidbody;

namespace physics_detail {

inline btVector3 ToBt(math::Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(math::Quat q) { return {q.x, q.y, q.z, q.w}; }
inline math::Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline math::Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline bool Finite(math::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool Finite(math::Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Broadphase groups. Static things never pair with each other except through triggers, and a
// kinematic body or a character only meets dynamic bodies and triggers.
enum FilterGroup : int {
    kGroupDynamic = 1,
    kGroupStatic = 2,
    kGroupKinematic = 4,
    kGroupTrigger = 8,
    kGroupCharacter = 16,
    kGroupAll = 31,
};

// What a btCollisionObject stands for (its user index); its user pointer is the slot.
enum class ObjectKind : int { Collider = 1, Body = 2 };

struct BodySlot;
struct PairState;

// The geometry of one collider as built, in the collider's own frame (scale already applied);
// kept for the "does the ray start inside" test and for rebuilding when the scale changes.
struct ShapeGeom {
    enum Kind { Box, Sphere, Capsule, ConvexHull, TriangleMesh } kind = Box;
    btVector3 half_extents{0, 0, 0};  // box
    float radius = 0;                 // sphere, capsule
    float half_segment = 0;           // capsule: half the length of its inner segment
    int axis = 1;                     // capsule: 0 x, 1 y, 2 z
    std::vector<btVector4> planes;    // convex hull: outward planes (normal, -distance)
    std::vector<btVector3> points;    // convex hull: its corners
    btVector3 mesh_scale{1, 1, 1};    // triangle mesh
};

// Registration of one enabled Collider. Solid colliders of a rigid body are parts of the body's
// shape; every other collider (static, trigger, character) has a collision object of its own.
struct ColliderSlot {
    Collider* collider = nullptr;
    Transform* transform = nullptr;  // the collider's (stable for its life)
    std::uint64_t serial = 0;

    bool registered = false;   // has a Bullet representation
    bool dirty = false;        // queued for (re)registration
    bool trigger = false;      // as registered
    bool character = false;

    BodySlot* body = nullptr;  // the body it belongs to (as a part, or a trigger riding along)
    int child_index = -1;      // index in the body's compound; -1 when the body uses it directly
    std::unique_ptr<btCollisionObject> object;  // own object, when not a part of a body
    std::shared_ptr<btCollisionShape> shape;
    ShapeGeom geom;
    btTransform local = btTransform::getIdentity();  // pose relative to the body, or the centre offset
    math::Vec3 scale{1, 1, 1};                        // lossy scale the shape was built with
    std::uint64_t version = 0;  // transform version seen (relative to the body's for parts)
    std::size_t own_index = 0;  // index in WorldImpl::own_objects
    bool watched = false;       // its transform reports moves to the world (own object, no body)
    bool moved = false;         // listed in WorldImpl::moved_objects
    // In the broadphase only, not in Bullet's object list: plain static colliders, which the
    // per-step passes over that list (bounds, islands, kinematic state) need not visit.
    bool broadphase_only = false;
    std::size_t index = 0;      // index in WorldImpl::colliders

    std::vector<PairState*> pairs;  // contact and trigger pairs it is in
};

// Something that holds Bullet references to a body and must let go before the body goes.
struct BodyDependent {
    virtual ~BodyDependent() = default;
    virtual void BodyRemoved(BodySlot& body) = 0;
};

class BodyMotionState final : public btMotionState {
public:
    BodySlot* slot = nullptr;
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& out) const override { out = pose; }
    void setWorldTransform(const btTransform& t) override;  // the write-back of a moved body
};

// Registration of one enabled Rigidbody.
struct BodySlot {
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;  // the body's (stable for its life)
    std::uint64_t serial = 0;
    std::size_t index = 0;  // in WorldImpl::bodies

    BodyMotionState motion;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* current_shape = nullptr;
    // The part shapes the body was built from, kept alive until it is rebuilt without them.
    std::vector<std::shared_ptr<btCollisionShape>> shapes_in_use;
    std::vector<ColliderSlot*> parts;     // solid colliders, in compound child order
    std::vector<ColliderSlot*> triggers;  // trigger colliders riding on the body
    std::vector<BodyDependent*> dependents;
    bool in_world = false;
    bool shape_dirty = true;
    bool kinematic = false;
    bool compound_parts_move = false;  // some part sits below the body's object
    std::uint64_t version = 0;
    math::Vec3 scale{1, 1, 1};

    // MovePosition / MoveRotation targets for the next step.
    bool move_position = false, move_rotation = false;
    btVector3 move_target_position{0, 0, 0};
    btQuaternion move_target_rotation = btQuaternion::getIdentity();
};

// A contact or trigger overlap between two colliders. Pair records live in a pool and are
// reused; `serial` tells a live pair from a reused or free one (0).
struct PairState {
    ColliderSlot* a = nullptr;
    ColliderSlot* b = nullptr;
    std::uint64_t serial = 0;
    std::uint64_t last_seen = 0;  // step number
    bool trigger = false;
    std::size_t index_in_a = 0;   // positions in a->pairs and b->pairs
    std::size_t index_in_b = 0;
    // Both sides sleep: the pair is left out of the per-step exit check until something wakes it.
    bool asleep = false;
    std::size_t awake_index = 0;  // position in WorldImpl::awake_pairs

    ColliderSlot* Other(const ColliderSlot* self) const { return self == a ? b : a; }
};

// Contact data of one event, copied out of its manifold only when the manifold may go away
// before the event is delivered.
struct ContactData {
    int count = 0;
    btVector3 point_on_a[4];
    btVector3 point_on_b[4];
    btVector3 normal_on_b[4];  // from b towards a
    float distance[4] = {0, 0, 0, 0};
    float impulse_of[4] = {0, 0, 0, 0};
    btVector3 relative_velocity{0, 0, 0};  // velocity of b minus a
};

struct PendingEvent {
    enum Type { Enter, Stay, Exit } type = Enter;
    bool trigger = false;
    bool swapped = false;  // manifold body 0 is `b`
    const ColliderSlot* a = nullptr;
    const ColliderSlot* b = nullptr;
    const PairState* pair = nullptr;
    std::uint64_t pair_serial = 0;
    const btPersistentManifold* manifold = nullptr;  // null once copied into `copied`
    std::shared_ptr<ContactData> copied;
};

// Exits are delivered after their pair is gone, so they hold the colliders by reference.
struct PendingExit {
    bool trigger = false;
    Ref<Collider> a, b;
    Ref<Rigidbody> body_a, body_b;
};

class ShapeCache;

// The world: Bullet's objects plus the module's registrations.
struct WorldImpl final : TransformListener {
    explicit WorldImpl(Engine& engine, PhysicsWorld& owner);
    ~WorldImpl();

    Engine& engine;
    PhysicsWorld& owner;

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btEmptyShape empty_shape;

    std::vector<std::unique_ptr<BodySlot>> bodies;
    std::vector<ColliderSlot*> colliders;    // every slot (owned: deleted on removal)
    std::vector<ColliderSlot*> own_objects;  // slots with a collision object of their own
    // Own objects without a body whose transform reported a change since the last sync, by
    // own_index (a hint: a slot counts only while its `moved` is set). Objects at rest cost
    // nothing per step.
    std::vector<std::uint32_t> moved_objects;
    std::vector<std::uint32_t> moved_work;
    std::vector<ColliderSlot*> dirty;
    std::vector<BodySlot*> dirty_bodies;
    std::vector<BodySlot*> kinematic_moves;  // bodies with MovePosition/MoveRotation pending

    std::deque<PairState> pair_pool;  // stable addresses
    std::vector<PairState*> free_pairs;
    std::vector<PairState*> awake_pairs;
    std::vector<PendingEvent> events;
    std::vector<PendingExit> exits;
    std::size_t next_event = 0;  // the first event not delivered yet
    std::uint64_t step_number = 0;
    // Scenes being unloaded: pairs inside one end without callbacks (cleared when a scene loads
    // and at each step; the pointers are only compared).
    std::vector<const Scene*> unloading_scenes;
    std::uint64_t next_serial = 1;
    std::unique_ptr<ShapeCache> shapes;

    // ---- registration (physics_world.cpp)
    ColliderSlot* AddCollider(Collider& c);
    void RemoveCollider(ColliderSlot* slot, bool send_exits = true);
    void MarkDirty(ColliderSlot* slot);
    void MarkBodyDirty(BodySlot* body);
    BodySlot* AddBody(Rigidbody& rb);
    void RemoveBody(BodySlot* body);
    void Flush();  // applies pending registrations and shape rebuilds
    void Register(ColliderSlot* slot);
    void TransformChanged(Transform& transform, std::uint32_t cookie) override;
    void SyncOwnObject(ColliderSlot* slot);  // follows a scene-side move of a bodiless own object
    void Unregister(ColliderSlot* slot, bool wake_neighbours);
    void RebuildBody(BodySlot* body);
    void ApplyBodyType(BodySlot* body);      // kinematic or dynamic, mass, then the settings
    void ApplyBodySettings(BodySlot* body);  // gravity, constraints, drag, sleeping
    void ReaddBody(BodySlot* body);
    BodySlot* FindOwnerBody(const Collider& c) const;
    void SyncFromScene();
    void WriteBackKinematicMoves();
    void WakeAround(const btVector3& aabb_min, const btVector3& aabb_max);
    void Step(float dt);
    // Called before anything leaves the Bullet world: manifolds of pending events are copied out.
    void ManifoldsMayGo();
    btTransform ColliderPose(const Collider& c, math::Vec3 scale) const;

    // ---- contacts and triggers (physics_contacts.cpp)
    void CollectContacts();
    void DispatchEvents();
    void DropPairsOf(ColliderSlot* slot);    // ends its pairs, sending the exits at once
    void ForgetPairsOf(ColliderSlot* slot);  // ends them silently
    PairState* FindPair(ColliderSlot* a, ColliderSlot* b) const;
    PairState* NewPair(ColliderSlot* a, ColliderSlot* b);
    void FreePair(PairState* pair);           // unlinks it from both slots
    void WakePair(PairState* pair);
    void SleepPair(PairState* pair);
    void WakePairsOf(ColliderSlot* slot);     // after its representation moved or changed
    void WakePairsOf(BodySlot* body);
    ColliderSlot* Resolve(const btCollisionObject* object, int child_index) const;
};

void WarnNoPhysicsWorld(const std::string& who);

// The child index a ray or sweep result carries for a compound shape (-1: none, -2: unknown).
inline int ChildIndexOf(const btCollisionWorld::LocalShapeInfo* info) {
    if (!info) return -1;
    return info->m_shapePart == -1 ? info->m_triangleIndex : -2;
}

// Whether a collider is solid and outside `self`'s hierarchy: what characters and cars stand on
// or run into (a rider on an animal, a car's own body parts, triggers are not).
bool BlocksOutside(const ColliderSlot* slot, const Transform& self);

// The closest solid hit outside a hierarchy, for ground probes.
class SolidRayCallback final : public btCollisionWorld::ClosestRayResultCallback {
public:
    SolidRayCallback(const WorldImpl& world, const btCollisionObject* self_object, const Transform& self,
                     const btVector3& from, const btVector3& to)
        : ClosestRayResultCallback(from, to), world_(world), self_object_(self_object), self_(self) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object != self_object_ && object->hasContactResponse();
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
        if (!BlocksOutside(world_.Resolve(r.m_collisionObject, ChildIndexOf(r.m_localShapeInfo)), self_))
            return m_closestHitFraction;
        return ClosestRayResultCallback::addSingleResult(r, normal_in_world);
    }

private:
    const WorldImpl& world_;
    const btCollisionObject* self_object_;
    const Transform& self_;
};

// Shapes of boxes, spheres and capsules are shared between colliders of the same size.
class ShapeCache {
public:
    std::shared_ptr<btCollisionShape> Get(const ShapeGeom& geom);

private:
    struct Key {
        int kind;
        int axis;
        float a, b, c;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    std::unordered_map<Key, std::weak_ptr<btCollisionShape>, KeyHash> shapes_;
    int gets_since_sweep_ = 0;
};

// Builds the geometry of a collider at a given lossy scale; nullopt (with a warning) when the
// collider has nothing to build (an empty or malformed mesh).
std::optional<ShapeGeom> BuildGeom(const Collider& c, math::Vec3 scale, bool on_dynamic_body);
std::shared_ptr<btCollisionShape> BuildShape(const Collider& c, const ShapeGeom& geom, ShapeCache& cache);
// True when a point given in the collider's frame lies strictly inside its solid.
bool ContainsPoint(const ShapeGeom& geom, const btVector3& local_point);


}  // namespace physics_detail
}  // namespace engine
