// Bullet side of a car: the ray-cast vehicle of a CarController. Internal to the module.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/physics/physics_internal.h"

namespace engine {

class CarController;
class WheelCollider;

namespace physics_detail {

class CarVehicle final : public btRaycastVehicle {
public:
    using btRaycastVehicle::btRaycastVehicle;
    void updateAction(btCollisionWorld* world, btScalar step) override;
};

struct VehicleLink final : BodyDependent {
    explicit VehicleLink(CarController& c) : car(c) {}
    ~VehicleLink() override { Drop(); }

    CarController& car;
    WorldImpl* world = nullptr;
    BodySlot* body = nullptr;
    std::unique_ptr<btVehicleRaycaster> raycaster;
    std::unique_ptr<CarVehicle> vehicle;
    std::vector<Ref<WheelCollider>> wheels;  // in Bullet's wheel order

    // Makes the vehicle from the car's body and enabled wheels; false when either is missing.
    bool Build();
    void Drop();
    void BodyRemoved(BodySlot& body) override;
    const btWheelInfo* Info(int index) const;
};

}  // namespace physics_detail
}  // namespace engine
