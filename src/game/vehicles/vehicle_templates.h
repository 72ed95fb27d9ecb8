// The "Vehicles/" templates: one builder makes every catalogue vehicle from its row of the
// vehicle table (assets/vehicles/vehicles.json): body shapes, collider, wheels, seats and the
// drivetrain's limits.
#pragma once

#include <string>
#include <vector>

#include "math/vec3.h"

namespace engine {
class Engine;
}

namespace game {

struct VehicleRow {
    std::string name;
    bool animal = false;
    int seats = 1;
    float mass = 1000, engine_force = 6000, brake_force = 9000, steer_angle = 30, max_speed = 120, max_rpm = 6000;
    float hp = 500;
    float speed = 0;  // animals
    int wheel_count = 0;
};

// The rows of the table, in table order; empty (with an error logged) when it cannot be read.
const std::vector<VehicleRow>& VehicleTable();
const VehicleRow* FindVehicleRow(const std::string& name);

// Adds the loader of "Vehicles/" templates (once per engine).
void RegisterVehicleTemplates(engine::Engine& engine);

}  // namespace game
