// CarFollowCamera: moves its object (a camera) behind and above a car, following its heading
// with some lag. Switched on and off by enabling the component.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class GameObject;
class Transform;

class CarFollowCamera final : public Component {
public:
    // The car followed; nullptr (or a destroyed car) leaves the camera where it is.
    Transform* playerCar() const;
    void SetPlayerCar(Transform* car);

    float distance = 6.0f;          // behind the car
    float height = 2.5f;            // above the car
    float look_height = 1.0f;       // the point above the car looked at
    float height_damping = 2.0f;    // per second
    float rotation_damping = 3.0f;  // per second

protected:
    void LateUpdate() override;

private:
    Ref<GameObject> car_;
};

}  // namespace engine
