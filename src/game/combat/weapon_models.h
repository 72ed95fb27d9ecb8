// The weapon models and effects of the player template, built from the weapon table: the
// first-person models (each with Weapon and its animator), the matching third-person models on
// the body's weapon holder, the bare hands' held block, door and sign, and the hit effects and
// thrown grenade as templates.
#pragma once

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace game {

class WeaponManager;

// Adds the WeaponManager to a player root and builds its models: first-person ones under
// `first_person_camera`, third-person ones under `holder`. Streams nothing by itself: the caller
// adds the manager to the view's observed list.
WeaponManager* BuildPlayerWeapons(engine::Engine& engine, engine::GameObject& root, engine::GameObject& first_person_camera,
                                  engine::GameObject& holder);

// "Particle/HitGun", "Particle/HitRpg", "Particle/HitPickAxe" and "Particle/Grenade".
void RegisterCombatTemplates(engine::Engine& engine);

}  // namespace game
