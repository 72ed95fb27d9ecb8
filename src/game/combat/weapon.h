// Weapon: one first-person weapon model of the local player (an entry of WeaponManager's
// local_weapons). It carries the weapon's settings, plays the model's animations and sounds and
// answers which animation state the model is in; the weapon manager drives it, it reads no input.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class MeshRenderer;
}  // namespace engine

namespace game {

class Inventory;

// The kind of a weapon; decides the hit rules and the animations.
enum class TypeWeapon : int { Hands = 0, Gun = 1, Melle = 2, PickAxe = 3, RPG = 4 };

class Weapon final : public engine::Component {
public:
    static constexpr bool kDisallowMultiple = true;
    // The first-person object of the thrown weapon; it fires with "Hold" and reloads with
    // "Reload Grenade".
    static constexpr const char* kGrenadeName = "Grenade";

    TypeWeapon type_weapon = TypeWeapon::Hands;
    // The model's own numbers; only clip_size is used in play (a finished reload fills to it).
    int has_ammo = 0;
    int clip_size = 0;
    int ammo_in_clip = 0;
    float damage = 0;
    float fireRate = 1;  // shots or blows per second
    float distance = 4;  // length of the shot ray
    std::shared_ptr<const engine::AudioClip> fire_sound;
    std::shared_ptr<const engine::AudioClip> reload_sound;
    // Objects held by the model's hands (bare hands only: 0 the block, then door and sign).
    std::vector<engine::Ref<engine::GameObject>> hand_objects;
    // The pose the body animator takes for this weapon.
    int WeaponType_int = 0;
    float Head_Horizontal_f = 0;
    float Body_Horizontal_f = 0;
    float lastFired = 0;  // game time of the last shot or blow
    engine::Ref<engine::AudioSource> audio_source;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::MeshRenderer> block_mesh_render;  // bare hands: the held block's mesh
    engine::Ref<Inventory> inventory;

    bool IsGrenade() const;
    // The shot or blow: its animation (none with a block or mechanism in bare hands, see Weapon
    // Fire in the header) and the fire sound.
    void Fire();
    void Reload();
    void Jump();
    void Draw();
    // The state of animator layer 0: only "Reload" counts as a running reload.
    bool Is_Reloading() const;
    bool IsJumping() const;
    bool IsDrawing() const;
    bool CLIP_EMPTY() const { return ammo_in_clip <= 0; }
    bool HAS_AMMO_BOOL() const { return has_ammo > 0; }
    bool CLIP_FULL() const { return clip_size == ammo_in_clip; }

protected:
    void Created() override;
    void FirstActive() override;

private:
    void Play(const char* state);
    void Sound(const std::shared_ptr<const engine::AudioClip>& clip);
    bool HoldsBuildingItem() const;
};

}  // namespace game
