// GraviGun: the gravity gun on weapon 9's first-person model. "Fire" grabs the prop under the
// crosshair (tag "Object", within `max_distance`, when the prop `CanGet`) and carries it at
// `distance` in front of the camera through a weightless point joined to it; "Fire" again drops
// it, "Freeze" leaves it still in the air, "Plus"/"Minus" move it out and in, and "Rotate" turns
// rotation mode on and off (the look input then turns the prop and the player controller rests).
//
// Grabbing a prop owned by another client asks for its ownership and waits at most a second;
// only one grab routine runs at a time. When the held prop goes (destroyed, or no longer this
// client's), the joint is let go at once and the hold state cleared on the next frame.
#pragma once

#include <optional>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "math/vec3.h"

namespace engine {
class FixedJoint;
class GameObject;
class Rigidbody;
}  // namespace engine

namespace game {

class Prop;

class GraviGun final : public engine::Component {
public:
    static constexpr float kStep = 0.1f;          // distance change per frame of "Plus"/"Minus"
    static constexpr float kFollow = 3.0f;        // point speed per unit of lag
    static constexpr float kOwnershipWait = 1.0f; // seconds a grab waits for ownership

    // ---- template data ----
    float max_distance = 20;
    engine::Ref<engine::GameObject> camera;  // rays and carrying start here; the holder's eye by default

    // ---- state ----
    float distance = 5;
    bool rotation_mode = false;
    bool take_process = false;  // a grab routine waits for ownership
    engine::Ref<Prop> prop;     // the held prop
    engine::Ref<engine::GameObject> point;  // "GraviGunPoint"

    bool Holding() const { return static_cast<bool>(prop); }

    // HUD bindings: moves the held prop out (positive) or in, clamped to [0, max_distance]; and
    // toggles rotation mode.
    void DistancePlus(float amount);
    void SetRotation();

    // Tries to grab what the camera looks at; false when nothing graspable is there.
    bool Grab();
    // Lets go; the prop falls.
    void Drop();
    // Lets go and keeps the prop still where it is.
    void Freeze();

protected:
    void Created() override;
    void Enabled() override;
    void Update() override;
    void Disabled() override;
    void Destroyed() override;

private:
    engine::Routine GrabRoutine(engine::Ref<Prop> target, math::Vec3 hit, float hit_distance);
    void Attach(Prop& target, math::Vec3 hit, float hit_distance);
    void Release(bool keep_still);
    void ExtraDrop();
    void SetControllerEnabled(bool enabled);
    bool Local();
    void ShowButtons(bool show);
    engine::GameObject* Eye();
    engine::FixedJoint* Joint() const;
    engine::Rigidbody* PointBody() const;

    bool lost_ = false;  // the held prop went: clear the hold on the next frame
};

}  // namespace game
