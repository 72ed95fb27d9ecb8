/*
 * Each frame, eases the object's yaw and height towards the car's, then places it at a fixed
 * horizontal distance and turns it to look at the car.
 */
#include "engine/physics/car_follow_camera.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "math/mathf.h"
#include "math/quat.h"

namespace engine {

Transform* CarFollowCamera::playerCar() const {
    GameObject* car = car_.Get();
    return car ? &car->transform() : nullptr;
}

void CarFollowCamera::SetPlayerCar(Transform* car) { car_ = Ref<GameObject>(car ? &car->gameObject() : nullptr); }

void CarFollowCamera::LateUpdate() {
    const Transform* target = playerCar();
    if (!target) return;
    const float dt = engine().time().Delta();
    Transform& self = transform();
    const math::Vec3 goal = target->position();
    // The blend factor grows with frame time: damping 3 at 0.02 s gives 0.06. Only yaw and height
    // lag; x and z follow at once.
    const float yaw = math::LerpAngle(self.eulerAngles().y, target->eulerAngles().y, rotation_damping * dt);
    const float y = math::Lerp(self.position().y, goal.y + height, height_damping * dt);
    math::Vec3 position = goal - math::Quat::Euler(0, yaw, 0) * math::Vec3::Forward() * distance;
    position.y = y;
    self.SetPosition(position);
    self.LookAt(goal + math::Vec3::Up() * look_height);
}

}  // namespace engine
