// PhysicsEvents: delivers trigger and collision callbacks to every component of an object. The
// world calls it after each step; like the engine's other messages, the callbacks also reach
// components that are disabled (so that a callback may enable them), but not components that are
// not created yet or are being destroyed.
#pragma once

namespace engine {

class Collider;
class GameObject;
struct Collision;

class PhysicsEvents {
public:
    static void TriggerEnter(GameObject& receiver, Collider& other);
    static void TriggerStay(GameObject& receiver, Collider& other);
    static void TriggerExit(GameObject& receiver, Collider& other);
    static void CollisionEnter(GameObject& receiver, const Collision& collision);
    static void CollisionStay(GameObject& receiver, const Collision& collision);
    static void CollisionExit(GameObject& receiver, const Collision& collision);
};

}  // namespace engine
