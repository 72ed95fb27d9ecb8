// Camera users: the components that aim from the player's camera (block placement, the weapons,
// the vehicle probe, the gravity gun). The camera toggle points every one of them at the camera
// in use, so rays leave from what the player sees.
#pragma once

#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/physics/physics_types.h"
#include "math/ray.h"

namespace engine {
class Engine;
}

namespace game {

class ICameraUser {
public:
    virtual ~ICameraUser() = default;
    virtual void SetCamera(engine::Ref<engine::GameObject> camera) = 0;
};

// Points every camera user of the scene at `camera`, except those on other players' characters.
// Returns how many were pointed.
int PointCameraUsers(engine::Engine& engine, const engine::Ref<engine::GameObject>& camera);

// The aiming ray of a camera: from its position along its forward axis.
math::Ray CameraRay(const engine::GameObject& camera);
// The nearest thing the camera looks at within `max_distance`, skipping the player's own
// colliders (`self` and its children) and triggers.
std::optional<engine::RaycastHit> CameraRaycast(const engine::GameObject& camera, float max_distance,
                                                const engine::GameObject* self, int layer_mask = engine::kAllLayers);

}  // namespace game
