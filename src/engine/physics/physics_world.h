// PhysicsWorld: the engine's physics, a subsystem (engine.AddSubsystem<PhysicsWorld>()). It holds
// the bodies and colliders of every loaded scene, advances them once per engine fixed step (after
// the components' FixedUpdate), writes the poses of bodies that moved back to their transforms,
// and then delivers trigger and collision callbacks.
//
// Scene-side moves of static colliders, triggers and kinematic bodies are picked up at the start
// of each step; queries see the world as of the last step (plus colliders added since). Call
// SyncTransforms() to make a query see transform changes made since then.
//
// A ray that starts inside a collider does not report that collider. Queries refuse non-finite
// or degenerate input by reporting nothing. Contacts and overlaps that end because a collider is
// disabled or destroyed report their exits at once, except between two objects of a scene that is
// being unloaded.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/subsystem.h"
#include "engine/physics/physics_types.h"
#include "math/quat.h"
#include "math/vec3.h"

namespace math {
struct Ray;
}

namespace engine {

class Collider;
class Engine;
class GameObject;
class Scene;

namespace physics_detail {
struct JointLink;
struct VehicleLink;
struct WorldImpl;
}  // namespace physics_detail

class PhysicsWorld final : public Subsystem {
public:
    // Normally added before the first scene loads; added later, it takes in the enabled
    // colliders and bodies that are already there.
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    // The physics world of an engine, or nullptr when none was added.
    static PhysicsWorld* Of(const Engine& engine);

    math::Vec3 gravity() const { return gravity_; }
    void SetGravity(math::Vec3 gravity);  // non-finite values are refused

    // The nearest hit along the ray within max_distance (clamped to 100000 units), on layers in
    // `layer_mask`. Colliders of the objects in `ignore` and of their descendants are skipped.
    std::optional<RaycastHit> Raycast(math::Vec3 origin, math::Vec3 direction, float max_distance = 100000.0f,
                                      int layer_mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide,
                                      std::span<const GameObject* const> ignore = {});
    // The same for a ray as cameras hand them out (math/ray.h).
    std::optional<RaycastHit> Raycast(const math::Ray& ray, float max_distance = 100000.0f, int layer_mask = kAllLayers,
                                      QueryTriggers triggers = QueryTriggers::Collide,
                                      std::span<const GameObject* const> ignore = {});
    // Every hit along the ray, nearest first, at most one per collider.
    std::vector<RaycastHit> RaycastAll(math::Vec3 origin, math::Vec3 direction, float max_distance = 100000.0f,
                                       int layer_mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide,
                                       std::span<const GameObject* const> ignore = {});
    // The nearest hit on the segment from start to end.
    std::optional<RaycastHit> Linecast(math::Vec3 start, math::Vec3 end, int layer_mask = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::Collide,
                                       std::span<const GameObject* const> ignore = {});

    // Every collider touching or inside the sphere, each once.
    std::vector<Collider*> OverlapSphere(math::Vec3 center, float radius, int layer_mask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::Collide);
    // Every collider touching or inside the box (half extents along the rotated axes).
    std::vector<Collider*> OverlapBox(math::Vec3 center, math::Vec3 half_extents,
                                      math::Quat rotation = math::Quat::Identity(), int layer_mask = kAllLayers,
                                      QueryTriggers triggers = QueryTriggers::Collide);
    // Whether anything occupies the box or sphere.
    bool CheckBox(math::Vec3 center, math::Vec3 half_extents, math::Quat rotation = math::Quat::Identity(),
                  int layer_mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
    bool CheckSphere(math::Vec3 center, float radius, int layer_mask = kAllLayers,
                     QueryTriggers triggers = QueryTriggers::Collide);

    // Pushes every transform change made since the last step into the world now.
    void SyncTransforms();

    // Counts, for tests and the diagnostics overlay.
    int BodyCount() const;
    int AwakeBodyCount() const;
    int ColliderCount() const;

    void FixedStep(float step_seconds) override;
    void SceneLoaded(Scene& scene) override;
    void SceneUnloading(Scene& scene) override;

private:
    friend struct physics_detail::WorldImpl;
    friend struct physics_detail::JointLink;
    friend struct physics_detail::VehicleLink;
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterController;
    friend class FixedJoint;
    friend class CarController;

    physics_detail::WorldImpl& impl() { return *impl_; }

    math::Vec3 gravity_{0, -9.81f, 0};
    std::unique_ptr<physics_detail::WorldImpl> impl_;
};

}  // namespace engine
