// PlayerManager: the health of a player character ("MyPlayer"). Damage arrives as the remote
// call "TakeDamage" (damage, the attacker's nickname or a cause such as "DeathCollider") sent to
// every client, and directly from death volumes and explosions; only the client that owns the
// character applies it: it lowers `hp` (clamped to 0..100), shows it on the HUD's heart bar and,
// when health runs out, turns the character into a corpse, announces the kill to everybody
// ("KillMessage" through the chat), sets its player property "Death" and shows the respawn
// button. Other clients only play the hit reaction ("Damaged") and sound.
//
// A corpse stays dead (`death` never clears); the respawn makes a new character.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/network/remote_call_registry.h"
#include "game/play_scene/play_scene_interfaces.h"
#include "game/play_scene/player_events.h"
#include "game/play_scene/player_properties.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class CapsuleCollider;
class NetworkView;
class Rigidbody;
}  // namespace engine

namespace game {

class SkinManager;

class PlayerManager final : public IPlayerManager {
public:
    static constexpr bool kDisallowMultiple = true;

    static constexpr float kMaxHp = 100;
    // The damage a death volume deals, and the cause it names.
    static constexpr float kDeathColliderDamage = 1000;
    static constexpr const char* kDeathColliderCause = "DeathCollider";
    // Seconds from death to the advert request, and until the respawn button works.
    static constexpr float kAdDelay = 1.9f;
    static constexpr float kRespawnButtonDelay = 2;

    PlayerState player_state = PlayerState::Stand;
    float hp = kMaxHp;
    bool death = false;
    bool god = false;  // damage is ignored while set; nothing in the game sets it
    PlayerProperties::Team team = PlayerProperties::Team::none;
    // ---- template data ----
    engine::Ref<engine::GameObject> camera;        // the live camera (also the aiming origin)
    engine::Ref<engine::GameObject> death_camera;  // shown after death
    std::shared_ptr<const engine::AudioClip> hit_sound;
    std::shared_ptr<const engine::AudioClip> eat_sound;
    engine::Ref<engine::GameObject> ThirdPersonCamera;
    engine::Ref<engine::GameObject> FirstPersonCamera;
    // ---- looked up ----
    engine::Ref<engine::Animator> animator;
    engine::Ref<SkinManager> skin_manager;
    engine::Ref<IWeaponManager> weapon_manager;
    engine::Ref<engine::AudioSource> audio_source;
    engine::Ref<engine::Rigidbody> rigidbody;
    engine::Ref<engine::CapsuleCollider> capsule_collider;
    engine::Ref<IPlayerController> player_controller;

    // True when this client owns the character (always for characters that are not networked).
    bool IsMine() const;
    // The character this client plays: the hub's player when the scene has a hub, else an owned
    // character not being destroyed, the living one first; nullptr when there is none.
    static PlayerManager* Local(engine::Engine& engine);

    // Remote-call target "TakeDamage"; also called directly (death volumes, explosions). A call
    // from another player (`info` carries the server-stamped sender) is checked again here: it
    // counts only with the room's PvP on, never from a teammate in PvP10x10, never with a
    // negative damage, and the kill line names the sender's nickname, whatever the payload says.
    void TakeDamage(float damage, std::string fromPlayerId, const engine::RemoteCallInfo& info = {});
    float Hp() const override { return hp; }
    // Restores health (food), never above 100, and plays the eat sound here and elsewhere.
    void AddHp(int amount) override;
    // Remote-call target "EatSound".
    void EatSound();
    // Turns the owned character into a corpse (see the header comment).
    void Death();
    // Asks the advertising glue for a full-screen advert; it shows none in this build.
    void ShowAdOnDeath();
    void ChangeSize(float size);
    // Listens to PlayerEvents::OnPlayerChangeState while the owned character is enabled.
    void OnPlayerChangeState(PlayerState state);

protected:
    void Created() override;
    void Enabled() override;
    void Disabled() override;

private:
    engine::NetworkView* view() const;
    void PlaySound(const std::shared_ptr<const engine::AudioClip>& clip);
    void ShowHp();
    std::string LocalNickname() const;

    PerEngineEvent<PlayerState>::Id state_listener_;
    bool listening_ = false;
};

// Registers the remote calls of player characters ("TakeDamage", "EatSound"); once per process.
void RegisterPlayerManagerCalls();

}  // namespace game
