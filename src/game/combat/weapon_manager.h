// WeaponManager: what a player holds in the hands, on every copy of the player. The owning side
// reads "Fire", reloads, resolves every shot or blow (HitRules) and streams the weapon in use; the
// other copies show the streamed weapon on the body and play the effects the owner sends
// ("FireSound", "ParticleHit", "GrenadeHit").
//
// Firearm ammunition lives on the hotbar's selected item (clip_size, ammo_in_clip, has_ammo);
// every change refreshes that slot. Game time drives every gate, so a paused game fires nothing.
#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/network/network_stream.h"
#include "engine/network/remote_call_registry.h"
#include "game/combat/weapon.h"
#include "game/play_scene/play_scene_interfaces.h"
#include "math/quat.h"
#include "math/vec3.h"

namespace engine {
class Animator;
class AudioSource;
class NetworkView;
struct RaycastHit;
}  // namespace engine

namespace game {

class Item;

class WeaponManager final : public IWeaponManager, public engine::NetworkStreamObserver {
public:
    static constexpr bool kDisallowMultiple = true;
    static constexpr int kSniperWeapon = 6;
    static constexpr float kPickAxeDamage = 800;
    static constexpr int kGrenadeThrowPose = 12;  // "WeaponType_int" of the body's throw

    std::vector<engine::Ref<Weapon>> local_weapons;              // first-person models by number
    std::vector<engine::Ref<engine::GameObject>> network_weapons;  // the body's models, same numbers
    int current_local_weapon = 0;
    int current_network_weapon = -1;
    int current_local_hand_object = -1;
    int current_network_hand_object = -1;
    int current_local_block = -1;
    int current_network_block = -1;
    bool attack = false;
    bool reload = false;
    bool network_attack = false;
    bool network_reload = false;
    engine::Ref<engine::GameObject> camera;  // every shot ray starts here, along its forward
    std::vector<engine::Ref<engine::GameObject>> network_hand_objects;
    // Effect templates (resource paths).
    std::string hit_gun_particle, hit_rpg_particle, hit_grenade_particle, hit_pickaxe_particle;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::AudioSource> audio_source;
    bool need_reload = false;

    // ---- IWeaponManager ----
    void SetHand() override;
    void SetHandBlock(int hand_object, int block_texture) override;
    void Reload() override;
    void ChangeLocalWeapon(int num) override;
    int CurrentLocalWeapon() const override { return current_local_weapon; }
    void UseBlock() override;
    void Jump();

    // The model in use on the owning side; nullptr for -1 or a number outside the models.
    Weapon* CurrentWeapon() const;
    bool IsMine() const;

    // The owner's frame steps (public so that tests can drive them one by one).
    void InputUpdate();
    void CheckFireRayCast(TypeWeapon type);
    // The body's weapon and hand object. Numbers outside the arrays (also -1) hide everything.
    void ChangeNetworkWeapon(int num);
    void ChangeNetworkHandObject(int num_object, int bloc_texture = -1);

    // Remote-call targets.
    void FireSound();
    void ParticleHit(math::Vec3 point, math::Vec3 normal, int type);
    void GrenadeHit(math::Vec3 position, math::Quat rotation);
    // The body's reload: plays the reload sound on copies that are not the owner's.
    void OnReloadNetworkWeapon();

    void OnSerializeView(engine::NetworkStream& stream) override;

    // Where a thrown grenade appears: 10 units ahead of the player and 8 up.
    static math::Vec3 GrenadePosition(math::Vec3 player_position, math::Vec3 player_forward);

protected:
    void Created() override;
    void FirstActive() override;
    void Update() override;

private:
    engine::NetworkView* view() const;
    float Now() const;
    Item* CurrentItem() const;
    void RefreshSlot() const;
    void StartReload(Weapon& w);
    void FinishReload(Weapon& w);
    template <class... Args>
    void SendAll(const std::string& name, Args&&... args);
    void ApplyHit(const engine::RaycastHit& hit, TypeWeapon type, float damage, bool& spends);
    engine::GameObject* Spawn(const std::string& path, math::Vec3 position, math::Quat rotation);

    float thrown_grenade_damage_ = 0;  // the grenade's damage at the throw, for its area damage
    bool armed_grenade_pending_ = false;
};

// Registers "FireSound", "ParticleHit" and "GrenadeHit"; once per process.
void RegisterWeaponManagerCalls();

}  // namespace game
