/*
 * Carries a character's health from hit to corpse, with the ownership test deciding how much of
 * that a client's copy does. Created looks up the parts; a copy owned elsewhere stops after the
 * animator, the audio source and the team, so its other looked-up refs stay empty. A hit enters
 * through TakeDamage, which filters other players' shots, lowers the health and, when that reaches
 * zero on a living character, calls Death and then announces the kill. Code that reads room
 * properties or adds or raises player events opens an engine scope first, because both go by the
 * engine currently running.
 */
#include "game/play_scene/player_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/network/network.h"
#include "engine/network/network_view.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/play_scene/game_manager.h"
#include "game/play_scene/room_properties.h"
#include "game/play_scene/skin_manager.h"
#include "kelmo/ads/ads_manager.h"

namespace game {

namespace {

engine::Network* RoomNetwork(engine::Engine& e) {
    engine::Network* network = engine::Network::Of(e);
    return network && network->InRoom() ? network : nullptr;
}

// The HUD of this character's engine (also when called from outside its frames).
IGuiManager* Hud(engine::Engine& e) {
    engine::Engine::Scope scope(e);
    return FindGuiManager(e);
}

}  // namespace

engine::NetworkView* PlayerManager::view() const { return GetComponent<engine::NetworkView>(); }

bool PlayerManager::IsMine() const {
    const engine::NetworkView* v = view();
    return !v || v->IsMine();
}

// With a hub present its answer is final: no player, or one being destroyed, gives nullptr and the
// scene is not searched. Without a hub the search returns the first living owned character at once
// and remembers the first dead one, so a corpse comes back just when no living character
// qualifies.
PlayerManager* PlayerManager::Local(engine::Engine& engine) {
    GameManager* hub = nullptr;
    {
        engine::Engine::Scope scope(engine);
        hub = GameManager::Instance.Get();
    }
    if (hub) {
        engine::GameObject* player = hub->player.Get();
        return player && !player->IsDestroyRequested() ? player->GetComponent<PlayerManager>() : nullptr;
    }
    PlayerManager* found = nullptr;
    for (PlayerManager* p : engine.FindObjectsOfType<PlayerManager>()) {
        if (!p->IsMine() || p->IsDestroyRequested() || p->gameObject().IsDestroyRequested()) continue;
        if (!p->death) return p;
        if (!found) found = p;
    }
    return found;
}

void PlayerManager::Created() {
    animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    audio_source = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());

    // The team is read before the ownership test below because TakeDamage compares it on copies
    // owned elsewhere too. It travels as the second instantiation value: 1 gives red, 2 blue, and
    // 3 or more falls back to none.
    engine::Network* network = RoomNetwork(engine());
    if (network && !network->OfflineMode() && engine().scenes().ActiveSceneName() != "Menu") {
        engine::Engine::Scope scope(engine());
        if (RoomProperties::GetGameMode() == RoomProperties::GameMode::PvP10x10 && view()) {
            const net::ValueArray& data = view()->InstantiationData();
            if (data.size() > 1) {
                const int t = data[1].AsByte(0);
                team = t <= 2 ? static_cast<PlayerProperties::Team>(t) : PlayerProperties::Team::none;
            }
        }
    }
    if (!IsMine()) return;

    skin_manager = engine::Ref<SkinManager>(GetComponent<SkinManager>());
    weapon_manager = engine::Ref<IWeaponManager>(GetComponent<IWeaponManager>());
    rigidbody = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    player_controller = engine::Ref<IPlayerController>(GetComponent<IPlayerController>());
    capsule_collider = engine::Ref<engine::CapsuleCollider>(GetComponent<engine::CapsuleCollider>());
    if (camera) camera->SetActive(true);
    ShowHp();
}

void PlayerManager::Enabled() {
    if (!IsMine() || listening_) return;
    engine::Engine::Scope scope(engine());
    // The listener is stored under the engine in scope and the id remembers that engine, so
    // Disabled can remove it without a scope. The lambda holds a bare `this`, so it must be
    // removed before the component goes away.
    state_listener_ = PlayerEvents::OnPlayerChangeState.Add([this](PlayerState state) { OnPlayerChangeState(state); });
    listening_ = true;
}

void PlayerManager::Disabled() {
    if (!listening_) return;
    PlayerEvents::OnPlayerChangeState.Remove(state_listener_);
    listening_ = false;
}

void PlayerManager::ShowHp() {
    // The cast drops the fraction: a health of 0.4 shows as 0 although the character still lives.
    if (IGuiManager* gui = Hud(engine())) gui->ShowHp(static_cast<int>(hp));
}

void PlayerManager::PlaySound(const std::shared_ptr<const engine::AudioClip>& clip) {
    if (clip && audio_source) audio_source->PlayOneShot(clip);
}

std::string PlayerManager::LocalNickname() const {
    engine::Network* network = engine::Network::Of(engine());
    return network ? network->NickName() : std::string();
}

void PlayerManager::TakeDamage(float damage, std::string fromPlayerId, const engine::RemoteCallInfo& info) {
    // NaN would pass through the clamp below unchanged and make `hp <= 0` false from then on,
    // leaving a character that cannot die.
    if (!std::isfinite(damage)) return;
    if (engine::Network* network = RoomNetwork(engine()); network && info.sender != 0) {
        const net::Player* local = network->LocalPlayer();
        if (!local || info.sender != local->actor) {
            // Another player's shot: the shooter's rules are not to be taken on trust.
            if (damage < 0) return;
            engine::Engine::Scope scope(engine());
            if (!RoomProperties::GetPvP()) return;
            const net::Player* sender = network->FindPlayer(info.sender);
            // The comparison also matches none with none, so in this mode two players without a
            // team count as teammates.
            if (RoomProperties::GetGameMode() == RoomProperties::GameMode::PvP10x10 && sender &&
                PlayerProperties::GetTeam(*sender) == team)
                return;
            if (sender) fromPlayerId = sender->nickname;
        }
    }
    if (IsMine()) {
        if (god) return;
        // Health 20 with damage 30 gives -10, stored as 0. A negative damage that gets this far
        // heals, up to 100.
        hp = std::clamp(hp - damage, 0.0f, kMaxHp);
        ShowHp();
        // Later hits on a corpse find the health at 0 again; testing `death` keeps them from
        // repeating the kill message and the event.
        if (hp <= 0 && !death) {
            Death();
            engine::Engine::Scope scope(engine());
            if (IChatManager* chat = FindChatManager(engine()))
                if (auto* chat_view = chat->GetComponent<engine::NetworkView>())
                    chat_view->RPC("KillMessage", net::Target::All, fromPlayerId, LocalNickname());
            if (engine::Network* network = RoomNetwork(engine()))
                if (const net::Player* local = network->LocalPlayer()) PlayerProperties::SetDeathBool(*local, true);
            // Raised last, so listeners find `death` set and the body already switched off.
            PlayerEvents::OnPlayerDeadEvent();
        }
    } else if (animator) {
        animator->SetTrigger("Damaged");
    }
    PlaySound(hit_sound);
}

void PlayerManager::AddHp(int amount) {
    if (!IsMine()) return;
    hp = std::clamp(hp + static_cast<float>(amount), 0.0f, kMaxHp);
    ShowHp();
    PlaySound(eat_sound);
    // Sent to the others because this client has just played the sound itself; sending to all
    // would play it twice here.
    if (engine::NetworkView* v = view()) v->RPC("EatSound", net::Target::Others);
}

void PlayerManager::EatSound() { PlaySound(eat_sound); }

void PlayerManager::Death() {
    death = true;
    {
        engine::Engine::Scope scope(engine());
        if (GameManager* hub = GameManager::Instance.Get())
            if (auto* build = hub->GetComponent<IBuildManager>()) build->StopBuild();
    }
    if (camera) camera->SetActive(false);
    if (death_camera) death_camera->SetActive(true);
    if (skin_manager) skin_manager->ActiveSkin();
    if (player_controller) player_controller->SetEnabled(false);
    // Made kinematic before the collider goes: a dynamic body without its collider would fall
    // through the ground.
    if (rigidbody) rigidbody->SetKinematic(true);
    if (capsule_collider) capsule_collider->SetEnabled(false);
    if (animator) animator->SetBool("Death_b", true);
    if (weapon_manager) weapon_manager->SetEnabled(false);
    // The request comes at 1.9 seconds, 0.1 before the respawn button starts to work.
    Invoke([this] { ShowAdOnDeath(); }, kAdDelay);
    if (IGuiManager* gui = Hud(engine())) gui->ActiveRespawnButton(kRespawnButtonDelay);
}

void PlayerManager::ShowAdOnDeath() { Kelmo::Ads::AdsManager::ShowInterstitial(); }

void PlayerManager::ChangeSize(float size) { transform().SetLocalScale({size, size, size}); }

void PlayerManager::OnPlayerChangeState(PlayerState state) { player_state = state; }

void RegisterPlayerManagerCalls() {
    static const bool registered = [] {
        // The names must equal the strings given to RPC, such as "EatSound" in AddHp. The static's
        // initialiser runs on the first call and is skipped afterwards.
        engine::RemoteCallRegistry::Register("TakeDamage", &PlayerManager::TakeDamage);
        engine::RemoteCallRegistry::Register("EatSound", &PlayerManager::EatSound);
        return true;
    }();
    (void)registered;
}

}  // namespace game
