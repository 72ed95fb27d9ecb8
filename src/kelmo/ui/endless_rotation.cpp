/*
 * Turns the object by a quaternion cached in SetSpeed, so assigning current_speed directly after
 * creation changes nothing on screen.
 */
#include "kelmo/ui/endless_rotation.h"

#include "engine/core/transform.h"

namespace Kelmo::UI {

void EndlessRotation::SetSpeed(math::Vec3 value) {
    current_speed = value;
    rotate_per_frame = math::Quat::Euler(value);
}

void EndlessRotation::Update() { transform().SetLocalRotation(transform().localRotation() * rotate_per_frame); }

}  // namespace Kelmo::UI
