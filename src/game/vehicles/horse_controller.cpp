/*
 * Each frame the owner turns raw axes into a heading and a run through Move, while other copies
 * ease towards the last streamed rotation. Both paths leave horse_move set for the animator and
 * the leg swing, so the pose looks the same everywhere. Body() decides which object turns, and the
 * stream carries its rotation.
 */
#include "game/vehicles/horse_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/network/network_view.h"
#include "engine/physics/character_controller.h"
#include "game/building/room_rules.h"
#include "game/play_scene/player_manager.h"
#include "game/vehicles/death_animation.h"

namespace game {

void HorseController::Created() {
    if (!character_controller)
        character_controller = engine::Ref<engine::CharacterController>(GetComponent<engine::CharacterController>());
    if (!animator) animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    // Starting from the present heading keeps a remote copy from turning to the identity rotation
    // before its first packet.
    horse_rotation_network = Body().rotation();
    if (auto* v = GetComponent<engine::NetworkView>()) {
        // Registers for streaming once; a second entry would send the same state twice.
        if (std::none_of(v->observed.begin(), v->observed.end(), [&](const auto& r) { return r.Get() == this; }))
            v->observed.emplace_back(this);
    }
}

engine::Transform& HorseController::Body() { return horse ? horse->transform() : transform(); }

void HorseController::Move(float h, float k, float dt) {
    math::Vec3 u{0, 0, 0};
    // Without a rider the horizontal velocity stays zero and horse_move is left alone, but the
    // fall below still applies.
    if (control) {
        // Normalising makes speed independent of how far the stick is pushed: (0.3, 0.4) becomes
        // (0.6, 0.8). The threshold avoids dividing by zero.
        float len = std::sqrt(h * h + k * k);
        if (len <= 0.00001f) h = k = len = 0;
        else h /= len, k /= len;
        const bool moving = h * h + k * k >= 1e-10f;
        if (moving) {
            engine::GameObject* cam = rider_camera.Get();
            if (!cam) {
                PlayerManager* pm = PlayerManager::Local(engine());
                cam = pm ? pm->camera.Get() : nullptr;
            }
            const float cam_yaw = cam ? cam->transform().eulerAngles().y : 0.0f;
            // With h as the first argument, forward (0, 1) gives 0 degrees and right (1, 0) gives
            // 90, measured from the camera's yaw.
            const float stick_yaw = std::atan2(h, k) * 57.29578f;
            const math::Quat want = math::Quat::Euler(0, cam_yaw + stick_yaw, 0);
            // Turns by a share of the remaining angle, about 1/30 per frame at 60 frames per
            // second. The run follows the body's own forward, so a change of direction is a curve.
            Body().SetRotation(math::Quat::Slerp(Body().rotation(), want, dt * rotation_speed));
            u = Body().forward() * speed;
        }
        horse_move = moving;
    }
    engine::CharacterController* cc = character_controller.Get();
    if (cc && !cc->isGrounded()) u.y = gravity * dt;
    if (cc) cc->Move(u * dt);
}

void HorseController::SwingLegs(float dt) {
    // Stopping resets the phase, so the legs return to rest and the next run starts from there.
    leg_phase = horse_move ? leg_phase + dt * 10 : 0;
    const float swing = horse_move ? std::sin(leg_phase) * 35 : 0;
    // Neighbouring legs in the list swing in opposite directions, up to 35 degrees.
    for (std::size_t i = 0; i < legs.size(); ++i)
        if (engine::GameObject* leg = legs[i].Get())
            leg->transform().SetLocalRotation(math::Quat::Euler((i % 2 ? swing : -swing), 0, 0));
}

void HorseController::Update() {
    const float dt = engine().time().Delta();
    if (OwnsObject(GetComponent<engine::NetworkView>())) {
        engine::Input& in = engine().input();
        Move(in.GetAxisRaw("Horizontal"), in.GetAxisRaw("Vertical"), dt);
    } else {
        Body().SetRotation(math::Quat::Slerp(Body().rotation(), horse_rotation_network, dt * kNetworkTurn));
    }
    if (engine::Animator* a = animator.Get()) a->SetBool("run", horse_move);
    SwingLegs(dt);
}

void HorseController::DeathAnimation() {
    // The qualified name is needed because this method hides the class of the same name.
    auto* fall = GetComponent<game::DeathAnimation>();
    if (!fall) fall = gameObject().AddComponent<game::DeathAnimation>();
    if (!fall->horse) fall->horse = horse ? horse : engine::Ref<engine::GameObject>(&gameObject());
    fall->Play();
}

void HorseController::OnSerializeView(engine::NetworkStream& stream) {
    if (stream.IsWriting()) {
        stream.SendRotation(Body().rotation());
        stream.SendNext(horse_move);
        return;
    }
    // Read in the order written. Both values are taken before the check, so a broken packet
    // changes neither.
    const math::Quat q = stream.ReceiveRotation();
    const bool move = stream.ReceiveBool();
    if (stream.failed()) return;
    horse_rotation_network = q;
    horse_move = move;
}

}  // namespace game
