// AnimationSync: streams the owner's movement, jump, look pitch, death, seated and flying state
// and drives the body's animator on every copy of a player character.
//
// The stream, written by the owner and read in the same order elsewhere, two bytes: the values
//   1 moving  2 jumped since the last write  3 look pitch (+1 straight up, -1 straight down)
//   4 dead  5 seated  6 flying
// travel as one byte of flags (bit 0 moving, bit 1 jumped, bit 2 dead, bit 3 seated, bit 4
// flying; the other bits are zero), then the pitch in steps of 1/127 (about 0.7 degrees). A
// player who stands still writes the same two bytes, which the view does not send again.
//
// Animator parameters: "Speed_f" (0.5 moving, 0 still), "Jump_b", "Body_Vertical_f" (the pitch,
// eased on copies), "Sit", "Death_b" (set once, never cleared on the same body), "Fly_b".
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/network/network_stream.h"

namespace engine {
class Animator;
}

namespace game {

class PlayerControllerRigidbody;
class PlayerManager;

class AnimationSync final : public engine::Component, public engine::NetworkStreamObserver {
public:
    static constexpr float kMovingSpeed = 0.5f;
    // How fast copies ease towards the received pitch (per second).
    static constexpr float kPitchEasing = 9;

    engine::Ref<engine::GameObject> camera;  // whose pitch is streamed
    bool move_network = false;
    bool jump_network = false;
    float look_angel_network = 0;
    float look_angel_lerp = 0;
    bool local_jump = false;  // a jump happened since the last stream write
    bool death_network = false;
    bool sit_network = false;
    bool fly_network = false;
    engine::Ref<PlayerControllerRigidbody> player_controller;
    engine::Ref<engine::Animator> animator;
    engine::Ref<PlayerManager> player_manager;

    // Marks a jump for the stream (the movement calls it).
    void Jump() { local_jump = true; }

    // The streamed pitch of a camera whose Euler x angle is `euler_x` degrees.
    static float LookPitch(float euler_x);

    // The flag bits of the stream's first byte.
    enum Flag : std::uint8_t { kMoving = 1, kJumped = 2, kDead = 4, kSeated = 8, kFlying = 16 };

    void OnSerializeView(engine::NetworkStream& stream) override;

protected:
    void Created() override;
    void Update() override;

private:
    bool IsMine() const;
    bool ThirdPersonOn() const;
};

}  // namespace game
