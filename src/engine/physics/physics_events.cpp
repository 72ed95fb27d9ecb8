#include "engine/physics/physics_events.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"

namespace engine {
namespace {

// Index-based so that callbacks may add components to the receiver while it is being served;
// components added during the loop get the message too, which is harmless.
template <class Fn>
void ForEachReceiver(GameObject& receiver, Fn&& fn) {
    const auto& components = receiver.components();
    for (std::size_t i = 0; i < components.size(); ++i) fn(*components[i]);
}

}  // namespace

#define ORVIK_PHYSICS_SEND(Callback, Arg)                                        \
    ForEachReceiver(receiver, [&](Component& c) {                                 \
        if (c.awoken_ && !c.destroy_requested_) c.Callback(Arg);                  \
    })

void PhysicsEvents::TriggerEnter(GameObject& receiver, Collider& other) { ORVIK_PHYSICS_SEND(TriggerEnter, other); }
void PhysicsEvents::TriggerStay(GameObject& receiver, Collider& other) { ORVIK_PHYSICS_SEND(TriggerStay, other); }
void PhysicsEvents::TriggerExit(GameObject& receiver, Collider& other) { ORVIK_PHYSICS_SEND(TriggerExit, other); }
void PhysicsEvents::CollisionEnter(GameObject& receiver, const Collision& collision) {
    ORVIK_PHYSICS_SEND(CollisionEnter, collision);
}
void PhysicsEvents::CollisionStay(GameObject& receiver, const Collision& collision) {
    ORVIK_PHYSICS_SEND(CollisionStay, collision);
}
void PhysicsEvents::CollisionExit(GameObject& receiver, const Collision& collision) {
    ORVIK_PHYSICS_SEND(CollisionExit, collision);
}

#undef ORVIK_PHYSICS_SEND

}  // namespace engine
