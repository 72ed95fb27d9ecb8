/*
 * Carries a prop by joining it to a helper body, the point, which Update steers to a spot in front
 * of the camera. Grab casts a ray and starts GrabRoutine, which waits for ownership and the hold
 * and then calls Attach to connect the joint. Drop and Freeze both end the hold through Release,
 * while ExtraDrop clears up after a prop that was lost. take_process blocks a second grab during
 * the wait, and lost_ carries a detected loss over to the next frame.
 */
#include "game/combat/gravi_gun.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/network/network_view.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/building/prop.h"
#include "game/building/room_rules.h"
#include "game/combat/weapon_manager.h"
#include "game/play_scene/play_scene_interfaces.h"
#include "math/quat.h"

namespace game {

void GraviGun::Created() {
    // The gun's own object carries a kinematic body, so that a frozen prop always becomes
    // simulated again when grabbed.
    auto* own = gameObject().GetComponent<engine::Rigidbody>();
    if (!own) own = gameObject().AddComponent<engine::Rigidbody>();
    own->SetKinematic(true);
    own->SetUseGravity(false);
    engine::GameObject* p = engine().CreateGameObject("GraviGunPoint");
    auto* body = p->AddComponent<engine::Rigidbody>();
    // Without gravity and with rotation frozen, the point does not sag or spin by itself; Update
    // sets its velocity and rotation.
    body->SetUseGravity(false);
    body->SetFreezeRotation(true);
    body->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
    // A threshold of zero keeps the point from falling asleep while it hangs still.
    body->SetSleepThreshold(0);
    // The joint starts unconnected; Attach and the release methods set and clear its connected
    // body.
    p->AddComponent<engine::FixedJoint>();
    point = engine::Ref<engine::GameObject>(p);
}

void GraviGun::Destroyed() {
    // Must come before the point is destroyed, because Release detaches the prop through the joint
    // on the point.
    Release(false);
    if (point) engine().Destroy(point.Get());
}

bool GraviGun::Local() {
    // The first-person models of other players' copies do not take this client's input.
    auto* manager = gameObject().GetComponentInParent<WeaponManager>(true);
    // A gun with no WeaponManager above it counts as local.
    return !manager || manager->IsMine();
}

void GraviGun::ShowButtons(bool show) {
    if (!Local()) return;
    if (IGuiManager* gui = FindGuiManager(engine())) {
        gui->ActiveGravityGunButtons(show);
        gui->ActiveRotateButton(show);
    }
}

void GraviGun::Enabled() { ShowButtons(true); }

void GraviGun::Disabled() {
    if (Holding()) Drop();
    // Cleared even if a GrabRoutine is still waiting, so that Grab is not blocked once the gun is
    // enabled again.
    take_process = false;
    ShowButtons(false);
}

// A camera set on the gun itself takes precedence over the manager's.
engine::GameObject* GraviGun::Eye() {
    if (camera) return camera.Get();
    if (auto* manager = gameObject().GetComponentInParent<WeaponManager>(true)) return manager->camera.Get();
    return nullptr;
}

engine::FixedJoint* GraviGun::Joint() const { return point ? point->GetComponent<engine::FixedJoint>() : nullptr; }
engine::Rigidbody* GraviGun::PointBody() const { return point ? point->GetComponent<engine::Rigidbody>() : nullptr; }

void GraviGun::DistancePlus(float amount) { distance = std::clamp(distance + amount, 0.0f, max_distance); }

// A toggle: while rotation mode is on, the player controller is off, so the mouse turns the prop
// instead of the player. Release and ExtraDrop call it to leave the mode, otherwise the controller
// would stay off after the prop is gone.
void GraviGun::SetRotation() {
    rotation_mode = !rotation_mode;
    SetControllerEnabled(!rotation_mode);
}

void GraviGun::SetControllerEnabled(bool enabled) {
    if (auto* controller = gameObject().GetComponentInParent<IPlayerController>(true)) controller->SetEnabled(enabled);
}

// True means only that a grab was started; the prop is held once GrabRoutine has reached Attach.
bool GraviGun::Grab() {
    if (take_process || Holding()) return false;
    engine::GameObject* eye = Eye();
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(engine());
    if (!eye || !physics) return false;
    // The ray must not hit the player carrying the gun, so the whole manager object is ignored, or
    // just the gun when there is no manager.
    engine::GameObject* holder = &gameObject();
    if (auto* manager = gameObject().GetComponentInParent<WeaponManager>(true)) holder = &manager->gameObject();
    const engine::GameObject* ignore[] = {holder};
    const auto hit = physics->Raycast(eye->transform().position(), eye->transform().forward(), max_distance, engine::kAllLayers,
                                      engine::QueryTriggers::Ignore, ignore);
    if (!hit || hit->gameObject().tag() != "Object") return false;
    // Searched upwards from the hit object, so a hit on a child part still finds its prop.
    Prop* target = hit->gameObject().GetComponentInParent<Prop>();
    if (!target || !target->rb || !target->CanGet()) return false;
    StartRoutine(GrabRoutine(engine::Ref<Prop>(target), hit->point, hit->distance));
    return true;
}

// Takes a Ref rather than a pointer because the prop may be destroyed while the routine waits; the
// wait conditions test it first.
engine::Routine GraviGun::GrabRoutine(engine::Ref<Prop> target, math::Vec3 hit, float hit_distance) {
    take_process = true;
    engine::NetworkView* view = target->GetComponent<engine::NetworkView>();
    const net::ActorId me = LocalActor(engine());
    // Online the service grants ownership and the hold in one step, so that two players never
    // hold one prop; offline (actor 0) the prop is already this client's.
    const auto granted = [&] { return target && target->IsMine() && (me == 0 || !view || view->HolderActor() == me); };
    if (!granted()) {
        if (view) view->RequestHold();
        // The deadline ends the wait when no grant arrives, so take_process cannot stay set for
        // good.
        const double until = engine().time().Now() + kOwnershipWait;
        co_await engine::WaitUntil([&] { return !target || granted() || engine().time().Now() >= until; });
    } else if (view && me != 0) {
        view->RequestHold();
        const double until = engine().time().Now() + kOwnershipWait;
        co_await engine::WaitUntil([&] { return !target || view->HolderActor() == me || engine().time().Now() >= until; });
    }
    take_process = false;
    // Everything is tested again, since the prop may have gone, changed owner or become
    // unavailable during the wait, and the gun may have been disabled. If the grab fails and the
    // prop still exists, the hold is given back.
    if (target && granted() && target->CanGet() && IsActiveAndEnabled()) Attach(*target, hit, hit_distance);
    else if (target && view) view->ReleaseHold();
}

// The order matters: the point is moved to the hit and the body made dynamic before the joint
// connects, so the prop is held by the spot the ray struck and does not jump.
void GraviGun::Attach(Prop& target, math::Vec3 hit, float hit_distance) {
    engine::Rigidbody* body = target.rb.Get();
    engine::Rigidbody* point_body = PointBody();
    engine::FixedJoint* joint = Joint();
    if (!body || !point_body || !joint) return;
    point->transform().SetPosition(hit);
    point->transform().SetRotation(math::Quat::Identity());
    point_body->SetMass(body->mass());
    // Removes any speed left over from steering the previous prop.
    point_body->SetVelocity({});
    target.is_kinematic = false;
    target.local_take = true;
    body->SetKinematic(false);
    // The joint keeps the poses it finds: the point must be at the hit in the physics world too.
    if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(engine())) physics->SyncTransforms();
    joint->SetConnectedBody(body);
    // Starting from the hit distance keeps the prop where it was grabbed until the player moves
    // it.
    distance = std::clamp(hit_distance, 0.0f, max_distance);
    prop = engine::Ref<Prop>(&target);
    lost_ = false;
}

// With keep_still the prop becomes kinematic and stays where it is; otherwise it is simulated
// again and falls. Without a held prop, only the joint and rotation mode are reset, so Destroyed
// can call this at any time.
void GraviGun::Release(bool keep_still) {
    if (engine::FixedJoint* joint = Joint()) joint->SetConnectedBody(nullptr);
    if (Prop* held = prop.Get()) {
        if (auto* view = held->GetComponent<engine::NetworkView>()) view->ReleaseHold();
        held->local_take = false;
        held->take = false;
        held->is_kinematic = keep_still;
        if (engine::Rigidbody* body = held->rb.Get()) {
            body->SetKinematic(keep_still);
            // A body that was hanging motionless may be asleep and would otherwise stay in the
            // air.
            if (!keep_still) body->WakeUp();
        }
    }
    prop = {};
    if (rotation_mode) SetRotation();
}

void GraviGun::Drop() { Release(false); }

void GraviGun::Freeze() { Release(true); }

void GraviGun::ExtraDrop() {
    // The prop went or is no longer ours: nothing of it is touched, the hold just ends.
    if (engine::FixedJoint* joint = Joint()) joint->SetConnectedBody(nullptr);
    if (Prop* held = prop.Get()) {
        held->local_take = false;
        if (auto* view = held->GetComponent<engine::NetworkView>()) view->ReleaseHold();
    }
    prop = {};
    lost_ = false;
    if (rotation_mode) SetRotation();
}

void GraviGun::Update() {
    if (!Local()) return;
    engine::Input& input = engine().input();
    Prop* held = prop.Get();
    // Covers a loss noted on an earlier frame and a prop that vanished while the joint still had a
    // connected body.
    if (lost_ || (prop == nullptr && Joint() && Joint()->connectedBody())) ExtraDrop();
    if (held && (!held->IsMine() || !held->rb)) {
        // Detach now so that no constraint points at a body that goes; clear on the next frame.
        if (engine::FixedJoint* joint = Joint()) joint->SetConnectedBody(nullptr);
        lost_ = true;
        return;
    }
    if (!held && lost_) return;

    if (input.GetButtonDown("Rotate")) SetRotation();
    // Returns at once, since the steering below would go on using the prop just released.
    if (held && input.GetButtonDown("Freeze")) {
        Freeze();
        return;
    }
    if (input.GetButtonDown("Fire")) {
        if (held) {
            Drop();
            return;
        }
        // held was read at the start of the frame, so a prop grabbed here is not steered until a
        // later Update.
        Grab();
    }
    if (input.GetButton("Plus")) DistancePlus(kStep);
    if (input.GetButton("Minus")) DistancePlus(-kStep);
    if (!held) return;

    engine::GameObject* eye = Eye();
    engine::Rigidbody* point_body = PointBody();
    if (!eye || !point_body) return;
    const engine::Transform& cam = eye->transform();
    const math::Vec3 target = cam.position() + cam.forward() * distance;
    // The speed is proportional to the gap: twice as far off means twice as fast, dropping to zero
    // on arrival. Setting velocity instead of position lets the physics step carry the joined prop
    // along.
    point_body->SetVelocity((target - point->transform().position()) * kFollow);
    const float x = input.GetAxis("Mouse X"), y = input.GetAxis("Mouse Y");
    math::Quat turn = math::Quat::Identity();
    // In rotation mode the mouse turns the prop about the camera's own axes: vertical movement
    // about its right, then horizontal about its up. The length tests avoid normalizing a vector
    // that is practically zero.
    if (rotation_mode) {
        const math::Vec3 right = cam.right(), up = cam.up();
        if (right.Length() > 0.00001f) turn = math::Quat::AngleAxis(5 * y, right.Normalized()) * turn;
        if (up.Length() > 0.00001f) turn = math::Quat::AngleAxis(-5 * x, up.Normalized()) * turn;
    } else {
        // Outside rotation mode only sideways mouse movement counts, turning the prop about the
        // world's vertical axis.
        turn = math::Quat::AngleAxis(2 * x, math::Vec3::Up());
    }
    // The turn is multiplied on the left, so it applies about world-space axes and not the point's
    // own.
    point->transform().SetRotation(turn * point->transform().rotation());
}

}  // namespace game
