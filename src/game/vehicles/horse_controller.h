// HorseController: a ridable animal's movement. On the owner, while the local player rides it
// (`control`), the stick turns the body towards the stick's direction in the rider's camera frame
// (yaw only) and runs it at `speed` on a character controller; gravity pulls it down when it is
// off the ground. Other copies turn towards the streamed heading. Every copy drives the run swing
// from `horse_move`. Stream: the body's rotation, then `horse_move`.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/network/network_stream.h"
#include "math/quat.h"

namespace engine {
class Animator;
class CharacterController;
class GameObject;
}  // namespace engine

namespace game {

class DeathAnimation;

class HorseController final : public engine::Component, public engine::NetworkStreamObserver {
public:
    static constexpr float kNetworkTurn = 9;

    bool control = false;
    float speed = 8;
    float rotation_speed = 2;
    float gravity = -9.81f;
    engine::Ref<engine::GameObject> horse;  // the body; this object when empty
    math::Quat horse_rotation_network = math::Quat::Identity();
    bool horse_move = false;
    engine::Ref<engine::CharacterController> character_controller;
    engine::Ref<engine::Animator> animator;
    // The rider's camera yaw source; the local player's camera when empty.
    engine::Ref<engine::GameObject> rider_camera;
    // Legs swung while running (the "run" pose), and how far they swing.
    std::vector<engine::Ref<engine::GameObject>> legs;
    float leg_phase = 0;

    // The death fall, on every copy (DeathAnimation on this object).
    void DeathAnimation();
    // One frame of movement with raw axes (h, k) (what Update does with "Horizontal"/"Vertical").
    void Move(float h, float k, float dt);

    void OnSerializeView(engine::NetworkStream& stream) override;

protected:
    void Created() override;
    void Update() override;

private:
    engine::Transform& Body();
    void SwingLegs(float dt);
};

}  // namespace game
