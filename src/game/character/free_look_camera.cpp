/*
 * Each late frame follows a fixed order: the pivot eases towards the target, takes the new yaw and
 * pitch, and then its forward axis gives the line on which the camera is placed. WantedOffset
 * shortens that line where something blocks it, and LateUpdate eases the camera to the result. The
 * camera's position is set here, but not its rotation.
 */
#include "game/character/free_look_camera.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "game/character/mouse_look.h"
#include "math/mathf.h"

namespace game {

namespace {
bool IsVehicle(const engine::RaycastHit& hit) {
    return hit.gameObject().CompareTag("Vehicle") || hit.transform().gameObject().CompareTag("Vehicle");
}
}  // namespace

// The offset is negative because the camera sits behind the pivot. With distance 5, a wall hit at
// 3 units gives 0.3 - 3 = -2.7.
float FreeLookCamera::WantedOffset() const {
    float d = -distance;
    if (pivot) {
        const engine::Transform& p = pivot->transform();
        if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(engine())) {
            const math::Vec3 start = p.position();
            const math::Vec3 end = start + p.forward() * d;
            if (auto hit = physics->Linecast(start, end, engine::kAllLayers, engine::QueryTriggers::Ignore);
                hit && !IsVehicle(*hit))
                d = kWallGap - hit->distance;
        }
    }
    return math::Clamp(d, -1000.0f, min_dist);
}

void FreeLookCamera::LateUpdate() {
    if (!pivot || !m_Camera) return;
    const float dt = engine().time().Delta();
    engine::Transform& p = pivot->transform();
    if (target) {
        const math::Vec3 wanted = target->transform().position() + pivot_vector;
        // The clamp stops a long frame from overshooting: 0.2 s * 6.83 = 1.366 becomes 1, which
        // lands on the goal.
        p.SetPosition(math::Vec3::Lerp(p.position(), wanted, math::Clamp01(dt * follow_speed)));
    }
    const float s = LookSensitivity();
    const engine::Input& input = engine().input();
    x += input.GetAxis("Mouse X") * s;
    y -= input.GetAxis("Mouse Y") * s;
    y = math::Clamp(y, -maxY, maxY);
    p.SetLocalEulerAngles({y, x, 0});

    const math::Vec3 goal = p.position() + p.forward() * WantedOffset();
    engine::Transform& cam = m_Camera->transform();
    cam.SetPosition(math::Vec3::Lerp(cam.position(), goal, math::Clamp01(follow_speed * dt)));
}

}  // namespace game
