// MyCharacterController: the player's movement on a character controller instead of a physics
// body (the body template carries one of the two). It walks relative to the body with eased
// input, jumps with the Space key while grounded, keeps its momentum in the air and falls with
// its own `gravity`. Only the owner moves; other copies switch it off.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/character/mouse_look.h"
#include "math/vec2.h"
#include "math/vec3.h"

namespace engine {
class CharacterController;
}

namespace game {

class AnimationSync;
class PlayerManager;

class MyCharacterController final : public engine::Component {
public:
    static constexpr bool kDisallowMultiple = true;

    engine::Ref<engine::GameObject> camera;
    float playerSpeed = 5;
    float JumpVelocity = 5;
    MouseLook mouseLook;
    bool jump = false;
    bool move = false;
    float gravity = 20;
    math::Vec3 moveDirection{};
    engine::Ref<engine::CharacterController> controller;
    math::Vec2 movementInput{};
    float forwardVelocity = 0, sidewaysVelocity = 0;  // not used
    float movementSmoothing = 0.15f;
    engine::Ref<AnimationSync> animSync;
    engine::Ref<PlayerManager> player_manager;

protected:
    void FirstActive() override;
    void Update() override;

private:
    void Move(float dt);
};

}  // namespace game
