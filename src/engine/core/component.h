// Component: the unit of behaviour attached to a GameObject. A component overrides only the
// callbacks it needs; the engine calls them in the documented frame order.
//
// Lifecycle, which game code relies on:
//  - Created: synchronously inside instantiation or scene load, before Instantiate returns,
//    with creation data already readable. Objects that are inactive then get Created when first
//    activated.
//  - Enabled / Disabled: on every activation change of the object and on every toggle of the
//    component; Disabled also runs on destroy and on scene unload (if it was enabled).
//  - FirstActive: once, before the component's first Update, after the creating code has
//    continued; every Created of a scene (including objects instantiated inside Created)
//    finishes before any FirstActive of that scene.
//  - Update, FixedUpdate (per physics step), LateUpdate (after all Updates), AfterFrame
//    (overlay drawing, after LateUpdate).
//  - Destroyed: when the deferred destroy happens; the transform is still valid and the
//    callback may instantiate other objects.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

class Engine;
class GameObject;
class Transform;
class Collider;
struct Collision;
class Routine;
class RoutineHandle;

// Declared by a component type to have these added with it: using Requires = ComponentList<A, B>;
template <class... T>
struct ComponentList {};

class Component : public Object {
public:
    // Component type traits, shadowed by derived types that need them.
    static constexpr int kExecutionOrder = 0;        // lower runs earlier in each callback phase
    static constexpr bool kDisallowMultiple = false;  // at most one per object
    using Requires = ComponentList<>;

    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *game_object_; }
    Transform& transform() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    // Component lookups on the same object (shorthands for gameObject().GetComponent...).
    template <class T>
    T* GetComponent() const;

    // Starts a routine owned by this component. Its first step runs at once; it stops when
    // stopped by handle, by StopAllRoutines, or when this component is destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Calls fn after `delay` seconds of game time (0 = next frame); repeating when
    // `repeat_rate` > 0. Dropped when this component is destroyed. Returns an id for Cancel.
    std::uint64_t Invoke(std::function<void()> fn, float delay, float repeat_rate = 0);
    void CancelInvoke(std::uint64_t id);
    void CancelAllInvokes();

    int ExecutionOrder() const { return execution_order_; }
    bool HasStarted() const { return started_; }
    bool IsDestroyRequested() const { return destroy_requested_; }

protected:
    virtual void Created() {}
    virtual void Enabled() {}
    virtual void FirstActive() {}
    virtual void Update() { unused_callbacks_ |= kUpdateBit; }
    virtual void FixedUpdate() { unused_callbacks_ |= kFixedUpdateBit; }
    virtual void LateUpdate() { unused_callbacks_ |= kLateUpdateBit; }
    virtual void AfterFrame() { unused_callbacks_ |= kAfterFrameBit; }
    virtual void Disabled() {}
    virtual void Destroyed() {}

    virtual void TriggerEnter(Collider& other) { (void)other; }
    virtual void TriggerStay(Collider& other) { (void)other; }
    virtual void TriggerExit(Collider& other) { (void)other; }
    virtual void CollisionEnter(const Collision& collision) { (void)collision; }
    virtual void CollisionStay(const Collision& collision) { (void)collision; }
    virtual void CollisionExit(const Collision& collision) { (void)collision; }

    virtual void ApplicationPause(bool paused) { (void)paused; }
    virtual void ApplicationFocus(bool focused) { (void)focused; }
    virtual void ApplicationQuit() {}

private:
    friend class GameObject;
    friend class Engine;
    friend class Lifecycle;
    friend class CallbackList;
    friend class PhysicsEvents;

    // Set by the default callback bodies: the engine drops a component from a phase's list the
    // first time it finds that the component does not override that callback.
    static constexpr std::uint8_t kUpdateBit = 1, kFixedUpdateBit = 2, kLateUpdateBit = 4, kAfterFrameBit = 8;

    GameObject* game_object_ = nullptr;
    int execution_order_ = 0;
    std::uint64_t sequence_ = 0;  // creation order, ties broken by it
    bool enabled_ = true;
    bool awoken_ = false;     // Created has run
    bool on_ = false;         // Enabled has run without a matching Disabled
    bool started_ = false;    // FirstActive has run
    bool start_queued_ = false;
    bool destroy_requested_ = false;
    std::uint8_t unused_callbacks_ = 0;
    std::uint8_t listed_callbacks_ = 0;
};

}  // namespace engine
