// WeaponHoldPose: how the third-person body holds the weapon in its hand, laid over whatever the
// body animator's state posed this frame (the animator has one layer, so the legs walk and the
// upper body holds on top of it).
//
// It reads the body animator's "WeaponType_int" (the hold kind, below), "Head_Horizontal_f" and
// "Body_Horizontal_f" (head and torso turn, -1..1 of kHorizontalDegrees), "Body_Vertical_f" (the
// look pitch: the arms and the weapon follow it), "Reload_b" (the weapon lowered) and "Shoot_b"
// (a small kick). A hold kind outside the table, the grenade throw among them, leaves the pose to
// the animator, as do the states in which the body holds nothing (dead, seated, flying). Bare
// hands that show one of the `carried` objects (a block, a door, a sign) hold it before the chest
// with both hands.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "math/vec3.h"

namespace engine {
class Animator;
}

namespace game {

// The hold kinds of "WeaponType_int".
enum class HoldKind { None = 0, Rifle = 1, Pistol = 2, Shoulder = 3, Grenade = 4, Melee = 5 };

// One arm's swing from hanging: `pitch` degrees about the shoulder's x axis (negative raises it
// forward), then `yaw` degrees about the torso's vertical (positive turns it to the right).
struct ArmSwing {
    float pitch = 0, yaw = 0;
};

struct ArmHold {
    ArmSwing right, left;
    float weapon_pitch = 0;  // the weapon's tilt from the look direction (negative points it up)
    // Where the weapon sits from the hand, along the aim (right, up, forward): back
    // along the arm brings a stock or a tube to the shoulder.
    math::Vec3 weapon_shift{};
};

// The hold of a "WeaponType_int"; none for bare hands and for kinds outside the table.
std::optional<ArmHold> HoldFor(int weapon_type);

class WeaponHoldPose final : public engine::Component {
public:
    // After the animator has posed the body and the look pitch has tilted it.
    static constexpr int kExecutionOrder = 20000;
    static constexpr float kHorizontalDegrees = 45;
    static constexpr float kMaxAimPitch = 60;      // the arms follow the look this far up or down
    static constexpr float kReloadDrop = 40;       // arms lowered while reloading
    static constexpr float kReloadWeaponDrop = 35;

    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::GameObject> root;  // the character: the weapon aims along its forward
    engine::Ref<engine::GameObject> torso, head, left_arm, right_arm;
    engine::Ref<engine::GameObject> holder;  // the third-person weapon models' parent
    // What bare hands can show under the holder; while one of them is shown the body carries it.
    std::vector<engine::Ref<engine::GameObject>> carried;

protected:
    void LateUpdate() override;
};

}  // namespace game
