// The player character "MyPlayer": a person built of boxes, its cameras, its animator and the
// components that move, animate, hurt and dress it.
//
//   MyPlayer (tag "Player", pivot at the feet, facing +z; Rigidbody, CapsuleCollider, NetworkView
//   streaming NetworkTransform, AnimationSync then WeaponManager, Animator, AudioSource, PlayerManager,
//   PlayerControllerRigidbody, AnimationSync, SkinManager, WeaponManager with its models)
//     Skin                 the body, hidden until shown (other players, third person, corpse)
//       Hips/LeftLeg, Hips/RightLeg, Torso, Torso/Head (NickName: the name tag), Torso/LeftArm,
//       Torso/RightArm (Hand: WeaponHolder, the third-person weapon holder)
//     FirstPersonCamera    the eyes, with the first-person arm in view
//     ThirdPersonCamera    a rig at the shoulders the look pitches; its Camera sits behind and above
//     DeathCamera          looking down at the corpse
//
// Every camera starts switched off: the owner's PlayerManager switches its live camera on.
// The animator's states are the poses Idle, Walk, Run, Jump, Fly, Sit, Hit and Death.
#pragma once

#include <memory>

#include "game/scenes/player_templates.h"

namespace engine {
struct AnimatorController;
class Engine;
class GameObject;
}  // namespace engine

namespace game {

struct PlayerSkinsDataBase;

inline constexpr const char* kMyPlayerPath = "MyPlayer";

// Proportions, in units from the feet.
inline constexpr float kPlayerHeight = 1.85f;
inline constexpr float kPlayerEyeHeight = 1.62f;

// The skin table: shirt materials by skin number (blue, red, green).
std::shared_ptr<const PlayerSkinsDataBase> PlayerSkins();
// The character's state machine, shared by every character.
std::shared_ptr<const engine::AnimatorController> PlayerAnimatorController();
// Builds one character (the template's builder; RegisterPlayerTemplate registers it).
engine::GameObject* BuildMyPlayer(engine::Engine& engine);

}  // namespace game
