#include "game/character/weapon_hold_pose.h"

#include <array>
#include <cmath>
#include <string_view>

#include "engine/animation/animator.h"
#include "engine/core/engine.h"
#include "math/mathf.h"
#include "math/quat.h"

namespace game {
namespace {

// By hold kind. The rifle and the pistol take both hands, the support hand reaching across to
// the fore-end; the rocket tube rests at the shoulder; the grenade is held high, ready to throw;
// a melee weapon is raised in the right hand, its head up.
constexpr std::array<std::optional<ArmHold>, 6> kHolds = {
    std::nullopt,
    ArmHold{{-78, -8}, {-82, 38}, 0, {}},
    ArmHold{{-88, -12}, {-84, 28}, 0, {}},
    ArmHold{{-84, -4}, {-88, 26}, 0, {0, 0.16f, -0.45f}},
    ArmHold{{-135, 8}, {-35, 6}, 0, {}},
    ArmHold{{-45, -6}, {-15, 0}, -55, {}},
};

// Both forearms reach forward and a little inward, the hands about a block apart; the holder
// sits at the right hand, so the thing moves left to the middle and back to the hands.
constexpr ArmHold kCarry{{-55, -20}, {-55, 20}, 0, {-0.17f, 0.04f, -0.13f}};

bool HoldsNothing(const engine::Animator& a) {
    static constexpr std::array<std::string_view, 4> kStates = {"Death", "Sit", "Fly", "GrenadeThrow"};
    for (std::string_view s : kStates)
        if (a.IsInState(s)) return true;
    return false;
}

math::Quat Swing(ArmSwing s, float extra_pitch) { return math::Quat::Euler(0, s.yaw, 0) * math::Quat::Euler(s.pitch + extra_pitch, 0, 0); }

}  // namespace

std::optional<ArmHold> HoldFor(int weapon_type) {
    if (weapon_type < 0 || weapon_type >= static_cast<int>(kHolds.size())) return std::nullopt;
    return kHolds[static_cast<std::size_t>(weapon_type)];
}

void WeaponHoldPose::LateUpdate() {
    std::optional<ArmHold> hold;
    if (animator && animator->IsActiveAndEnabled() && animator->isPlaying() && !HoldsNothing(*animator)) {
        const int kind = animator->GetInteger("WeaponType_int");
        hold = HoldFor(kind);
        if (kind == static_cast<int>(HoldKind::None))
            for (const auto& c : carried)
                if (c && c->activeSelf()) hold = kCarry;
    }
    if (!hold) {
        // The animator's pose stands; the weapon hangs in the hand as built.
        if (holder) {
            holder->transform().SetLocalPosition({});
            holder->transform().SetLocalRotation(math::Quat::Identity());
        }
        return;
    }

    // +1 looks straight up; the world's positive pitch looks down.
    const float look = math::Clamp(-animator->GetFloat("Body_Vertical_f") * 90, -kMaxAimPitch, kMaxAimPitch);
    const bool reloading = animator->GetBool("Reload_b");
    const float kick = animator->GetBool("Shoot_b") ? -4 * std::fabs(std::sin(static_cast<float>(engine().time().Now()) * 30)) : 0;
    const float arm_pitch = look + (reloading ? kReloadDrop : 0);

    const auto turn = [](float v) { return math::Clamp(std::isfinite(v) ? v : 0.0f, -1.0f, 1.0f) * kHorizontalDegrees; };
    if (torso) {
        engine::Transform& t = torso->transform();
        t.SetLocalRotation(math::Quat::Euler(0, turn(animator->GetFloat("Body_Horizontal_f")), 0) * t.localRotation());
    }
    if (head) {
        engine::Transform& t = head->transform();
        t.SetLocalRotation(math::Quat::Euler(0, turn(animator->GetFloat("Head_Horizontal_f")), 0) * t.localRotation());
    }
    if (right_arm) right_arm->transform().SetLocalRotation(Swing(hold->right, arm_pitch + kick));
    if (left_arm) left_arm->transform().SetLocalRotation(Swing(hold->left, arm_pitch + kick));
    if (holder && root) {
        const float pitch = look + hold->weapon_pitch + kick + (reloading ? kReloadWeaponDrop : 0);
        const math::Quat aim = root->transform().rotation() * math::Quat::Euler(pitch, 0, 0);
        holder->transform().SetLocalPosition({});
        holder->transform().SetPositionAndRotation(holder->transform().position() + aim * hold->weapon_shift, aim);
    }
}

}  // namespace game
