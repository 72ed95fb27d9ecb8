/*
 * Runs a player's weapons on both sides of the network. On the owner's copy, Update reads the fire
 * button, times shots, casts the ray, and hands a hit to ApplyHit, which asks ResolveHit what to
 * do and carries it out. The owner streams weapon, attack, reload and hand object through
 * OnSerializeView; other copies use those values to pose and dress the body. Hit effects and
 * grenades travel as named calls, dispatched locally when there is no network view. The local_
 * fields hold the owner's choice, the network_ fields what the body shows.
 */
#include "game/combat/weapon_manager.h"

#include <cmath>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/network/network.h"
#include "engine/network/network_view.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh_renderer.h"
#include "game/building/block.h"
#include "game/building/mechanism.h"
#include "game/combat/hit_rules.h"
#include "game/combat/thrown_grenade.h"
#include "game/items/inventory.h"
#include "game/play_scene/area_damage.h"
#include "game/play_scene/player_manager.h"
#include "game/play_scene/player_properties.h"
#include "game/play_scene/room_properties.h"

namespace game {

namespace {

// Gives null for an index outside the list, so -1 for "no hand object" and weapon numbers without
// a model need no test of their own at the call sites.
template <class T>
T* At(const std::vector<engine::Ref<T>>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(index)].Get();
}

void WarnNoPvP(engine::Engine& e) {
    if (IChatManager* chat = FindChatManager(e)) chat->PostMassageNoPvP();
    engine::Log::Info("NoPvP");
}

std::string LocalNickname(engine::Engine& e) {
    engine::Network* network = engine::Network::Of(e);
    return network ? network->NickName() : std::string();
}

PlayerProperties::Team LocalTeam(engine::Engine& e) {
    engine::Network* network = engine::Network::Of(e);
    const net::Player* local = network && network->InRoom() ? network->LocalPlayer() : nullptr;
    return local ? PlayerProperties::GetTeam(*local) : PlayerProperties::Team::none;
}

}  // namespace

engine::NetworkView* WeaponManager::view() const { return GetComponent<engine::NetworkView>(); }

// A body without a network view counts as this client's own, which keeps input working without a
// network.
bool WeaponManager::IsMine() const {
    const engine::NetworkView* v = view();
    return !v || v->IsMine();
}

float WeaponManager::Now() const { return static_cast<float>(engine().time().Now()); }

Weapon* WeaponManager::CurrentWeapon() const { return At(local_weapons, current_local_weapon); }

// FinishReload and CheckFireRayCast write ammo counts through this pointer and then call
// RefreshSlot to update the hotbar. Null means no inventory or an empty one.
Item* WeaponManager::CurrentItem() const {
    Inventory* inv = Inventory::Instance.Get();
    if (!inv || inv->items.empty()) return nullptr;
    return &inv->GetCurrentItem();
}

void WeaponManager::RefreshSlot() const {
    if (Inventory* inv = Inventory::Instance.Get()) inv->UpdateCurrentSlot();
}

void WeaponManager::Created() {
    animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    audio_source = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
}

void WeaponManager::FirstActive() {
    // A new body (after a respawn or leaving a vehicle) starts bare-handed and takes its weapon
    // from the hotbar's selected slot.
    for (const auto& w : local_weapons)
        if (w) w->gameObject().SetActive(false);
    if (Weapon* hands = At(local_weapons, 0)) hands->gameObject().SetActive(true);
    current_local_weapon = 0;
    // Copies of other players stop here; their weapon arrives through OnSerializeView, not from
    // this client's hotbar.
    if (!IsMine()) return;
    if (Item* item = CurrentItem(); item && item->item_type == Item::ItemType::Weapon && !item->item_name.empty())
        ChangeLocalWeapon(item->weapon_number);
}

// ---- the hand -------------------------------------------------------------------------------

void WeaponManager::ChangeLocalWeapon(int num) {
    if (num == current_local_weapon) return;
    // Switching weapons abandons a running reload: with the flag cleared, FinishReload never runs
    // and no rounds move from the reserve.
    reload = false;
    current_local_weapon = num;
    for (const auto& w : local_weapons)
        if (w && w->gameObject().activeSelf()) w->gameObject().SetActive(false);
    if (Weapon* w = CurrentWeapon()) w->gameObject().SetActive(true);
}

void WeaponManager::SetHand() {
    current_local_hand_object = -1;
    // ChangeLocalWeapon returns at once for the weapon already in hand, so the draw animation has
    // to be played here when the hands were already bare.
    if (current_local_weapon != 0)
        ChangeLocalWeapon(0);
    else if (Weapon* w = CurrentWeapon())
        w->Draw();
    if (Weapon* w = CurrentWeapon())
        for (const auto& h : w->hand_objects)
            if (h) h->SetActive(false);
}

void WeaponManager::SetHandBlock(int hand_object, int block_texture) {
    current_local_hand_object = hand_object;
    // Only hand object 0, the block, has a texture; for the others the last block texture is kept.
    if (hand_object == 0) current_local_block = block_texture;
    if (current_local_weapon != 0)
        ChangeLocalWeapon(0);
    else if (Weapon* w = CurrentWeapon())
        w->Draw();
    Weapon* w = CurrentWeapon();
    // Read again after the possible switch, since the weapon held before it is not the one whose
    // hand objects must change.
    if (!w) return;
    for (const auto& h : w->hand_objects)
        if (h) h->SetActive(false);
    if (engine::GameObject* held = At(w->hand_objects, hand_object)) held->SetActive(true);
    if (hand_object == 0 && w->block_mesh_render)
        if (IBuildManager* build = CurrentHotbarParts().build)
            w->block_mesh_render->SetSharedMaterial(build->GetBlockMaterial(block_texture));
}

void WeaponManager::Reload() {
    Weapon* w = CurrentWeapon();
    if (!w) return;
    if (w->type_weapon != TypeWeapon::Gun && w->type_weapon != TypeWeapon::RPG) return;
    if (w->Is_Reloading()) return;
    const Item* item = CurrentItem();
    // Only files a request; InputUpdate starts the reload on the owner's next pass. A full clip
    // files none.
    if (item && item->ammo_in_clip != item->clip_size) need_reload = true;
}

void WeaponManager::UseBlock() {
    Weapon* w = CurrentWeapon();
    if (!w) return;
    // Placing a block counts as an attack for the body's animation and for the fire timer;
    // InputUpdate clears the flag once the interval has passed.
    attack = true;
    w->Fire();
    w->lastFired = Now();
}

void WeaponManager::Jump() {
    if (Weapon* w = CurrentWeapon()) w->Jump();
}

// ---- the owner's frame ------------------------------------------------------------------------

void WeaponManager::Update() {
    if (!IsMine()) return;
    // The owner's body is dressed and animated only while the third-person camera is active. The
    // two Change calls return early when nothing changed, so calling them every frame is cheap.
    if (auto* health = GetComponent<PlayerManager>())
        if (health->ThirdPersonCamera && health->ThirdPersonCamera->activeInHierarchy()) {
            ChangeNetworkWeapon(current_local_weapon);
            ChangeNetworkHandObject(current_local_hand_object);
            if (animator) {
                // With bare hands (weapon 0) the shooting flag is not written from here.
                if (current_local_weapon != 0) animator->SetBool("Shoot_b", attack);
                animator->SetBool("Reload_b", reload);
            }
        }
    if (IGuiManager* gui = FindGuiManager(engine())) gui->ActiveSniperZoom(current_local_weapon == kSniperWeapon);
    InputUpdate();
}

void WeaponManager::StartReload(Weapon& w) {
    w.Reload();
    // The flag blocks firing until FinishReload clears it, and is also streamed so that other
    // copies show the reload.
    reload = true;
}

void WeaponManager::FinishReload(Weapon& w) {
    // Cleared before the item is looked up, so an empty inventory cannot leave firing blocked.
    reload = false;
    Item* item = CurrentItem();
    if (!item) return;
    // With both clip sizes at 30 and 10 rounds left, 20 are missing. A reserve of 15 gives 25 in
    // the clip and 0 in reserve; a reserve of 50 gives a full 30 and leaves 30.
    const int missing = item->clip_size - item->ammo_in_clip;
    if (item->has_ammo < missing) {
        item->ammo_in_clip += item->has_ammo;
        item->has_ammo = 0;
    } else {
        item->has_ammo -= missing;
        item->ammo_in_clip = w.clip_size;
    }
    RefreshSlot();
}

void WeaponManager::InputUpdate() {
    Weapon* w = CurrentWeapon();
    const float now = Now();
    // The flag outlives the firing interval by 0.05 s so it does not flicker between shots of held
    // fire: at 10 shots per second the next shot may come after 0.1 s, and the flag drops only
    // after 0.15 s.
    if (w && attack && now - w->lastFired > 1 / w->fireRate + 0.05f) attack = false;
    // The request is consumed even with no weapon in hand. Returning after the start puts off the
    // finished test below to a later frame; otherwise it could run before the animator has entered
    // "Reload".
    if (need_reload) {
        need_reload = false;
        if (w) {
            StartReload(*w);
            return;
        }
    }
    // A reload ends when the animator is no longer in "Reload". A model that never enters that
    // state, such as the grenade, is refilled on the next frame.
    if (reload && w && !w->Is_Reloading()) FinishReload(*w);
    // GetButton is true for as long as the button is held, so holding it repeats the shot at the
    // weapon's rate.
    if (!engine().input().GetButton("Fire") || reload) return;
    if (!w || w->IsJumping()) return;
    // A fireRate of 4 asks for more than 0.25 s between shots.
    if (now - w->lastFired > 1 / w->fireRate) {
        // Sent to the others only, because the owner hears the shot from Weapon::Fire.
        if (engine::NetworkView* v = view()) v->RPC("FireSound", net::Target::Others);
        CheckFireRayCast(w->type_weapon);
    }
}

template <class... Args>
void WeaponManager::SendAll(const std::string& name, Args&&... args) {
    // With a view the call goes to every client. Without one the same arguments are packed and
    // dispatched to this object's registered handler, so effects take one code path either way.
    if (engine::NetworkView* v = view()) {
        v->RPC(name, net::Target::All, std::forward<Args>(args)...);
        return;
    }
    net::ValueArray values{engine::detail::ToValue(std::forward<Args>(args))...};
    engine::RemoteCallRegistry::Dispatch(gameObject(), name, values, {});
}

// The spawn point depends on the thrower alone, not on what the ray met: from the origin facing +z
// it is (0, 8, 10), and the grenade falls from there.
math::Vec3 WeaponManager::GrenadePosition(math::Vec3 player_position, math::Vec3 player_forward) {
    return player_position + player_forward * 10 + math::Vec3{0, 8, 0};
}

void WeaponManager::CheckFireRayCast(TypeWeapon type) {
    // Bare hands leave before the timer and the attack flag are touched; block placing goes
    // through UseBlock instead.
    if (type == TypeWeapon::Hands) return;
    Weapon* w = CurrentWeapon();
    if (!w) return;
    const float damage = type == TypeWeapon::PickAxe ? kPickAxeDamage : w->damage;
    const bool firearm = type == TypeWeapon::Gun || type == TypeWeapon::RPG;
    Item* item = CurrentItem();
    if (firearm) {
        // An empty clip fires nothing: it starts a reload when the reserve has rounds, and
        // otherwise does nothing. lastFired stays as it was, since no shot took place.
        if (!item || item->ammo_in_clip <= 0 || w->Is_Reloading()) {
            if (w->Is_Reloading()) return;
            if (item && item->has_ammo > 0) StartReload(*w);
            return;
        }
    }
    // Animation, sound and timer come before the ray, so a blow into empty air still counts and
    // waits out the full interval.
    attack = true;
    w->Fire();
    w->lastFired = Now();

    // Stays true when the ray meets nothing, so a miss costs a round; only the rule's answer in
    // ApplyHit can turn it off.
    bool spends = true;
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(engine());
    engine::GameObject* eye = camera.Get();
    if (physics && eye) {
        // Never the shooter's own colliders: in third person the camera sits behind the body.
        const engine::GameObject* self[] = {&gameObject()};
        const auto hit = physics->Raycast(eye->transform().position(), eye->transform().forward(), w->distance,
                                          engine::kAllLayers, engine::QueryTriggers::Ignore, self);
        if (hit) {
            if (w->IsGrenade()) {
                if (animator) {
                    animator->SetInteger("WeaponType_int", kGrenadeThrowPose);
                    if (animator->HasState("GrenadeThrow")) animator->Play("GrenadeThrow");
                }
                // Both values must be set before SendAll, because without a view GrenadeHit runs
                // inside that call and reads them.
                thrown_grenade_damage_ = w->damage;
                armed_grenade_pending_ = true;
                SendAll("GrenadeHit", GrenadePosition(transform().position(), transform().forward()), math::Quat::Identity());
            } else {
                // Sent before the rule is asked, so the impact shows even when the hit is then
                // refused.
                SendAll("ParticleHit", hit->point, hit->normal, static_cast<int>(type));
                ApplyHit(*hit, type, damage, spends);
            }
        }
    }
    if (firearm && spends && item) {
        item->ammo_in_clip -= 1;
        RefreshSlot();
    }
}

// Describes the hit, gets the verdict from ResolveHit and carries it out. If the tag promises a
// component that is not found, it returns with spends untouched, so the shot does no harm but
// still costs its round.
void WeaponManager::ApplyHit(const engine::RaycastHit& hit, TypeWeapon type, float damage, bool& spends) {
    engine::Engine& e = engine();
    engine::GameObject& target = hit.gameObject();
    HitSituation s;
    s.mode = CurrentRoomMode(e);
    s.pvp = s.mode != RoomMode::Offline && RoomProperties::GetPvP();
    s.kind = type;
    s.target = TargetFromTag(target.tag());

    // The tag is read from the collider that was struck, but the component and its network view
    // may sit higher up, so target_object moves to the object that owns them.
    engine::GameObject* target_object = &target;
    PlayerManager* player = nullptr;
    IVehicleTarget* vehicle = nullptr;
    Block* block = nullptr;
    Mechanism* mechanism = nullptr;
    IPropTarget* prop = nullptr;
    switch (s.target) {
        case HitTarget::Player:
            player = target.GetComponentInParent<PlayerManager>();
            if (!player) return;
            target_object = &player->gameObject();
            s.same_team = player->team == LocalTeam(e);
            break;
        case HitTarget::Vehicle:
            vehicle = target.GetComponentInParent<IVehicleTarget>();
            if (!vehicle) return;
            target_object = &vehicle->gameObject();
            break;
        case HitTarget::Block:
            block = target.GetComponentInParent<Block>();
            // A sword may go on without a Block, since its rule for this tag stops with no outcome
            // and never needs one.
            if (!block && type != TypeWeapon::Melle) return;
            if (block) target_object = &block->gameObject();
            break;
        case HitTarget::Mechanism:
            // Mechanisms are looked up on the root of the hit hierarchy, not on the nearest parent
            // as the other kinds are.
            mechanism = hit.root().gameObject().GetComponent<Mechanism>();
            if (!mechanism) return;
            target_object = &mechanism->gameObject();
            break;
        case HitTarget::Object:
            prop = target.GetComponentInParent<IPropTarget>();
            if (!prop) return;
            target_object = &prop->gameObject();
            break;
        case HitTarget::Other: break;
    }
    engine::NetworkView* target_view = target_object->GetComponent<engine::NetworkView>();
    s.target_mine = OwnsObject(target_view);

    const HitResult result = ResolveHit(s);
    spends = result.spends_round;
    const std::string nickname = LocalNickname(e);
    switch (result.outcome) {
        case HitOutcome::Nothing: break;
        case HitOutcome::WarnNoPvP: WarnNoPvP(e); break;
        case HitOutcome::WarnNotYourObject: WarnNotYourObject(e, OwnerNickname(e, target_view)); break;
        case HitOutcome::SendDamage:
            if (!target_view) break;
            // Player and vehicle handlers also receive the attacker's nickname; blocks and
            // mechanisms get the damage alone. The arguments must fit the handler registered for
            // the target.
            if (s.target == HitTarget::Player || s.target == HitTarget::Vehicle)
                target_view->RPC("TakeDamage", net::Target::All, damage, nickname);
            else
                target_view->RPC("TakeDamage", net::Target::All, damage);
            break;
        case HitOutcome::SendDestroy:
            // The rules give this outcome only for vehicles and props, so no vehicle means a prop.
            // It is chosen only when the target is not this client's, hence the call to the
            // others.
            if (target_view) target_view->RPC(vehicle ? "DestroyVehicle" : "DestroyProp", net::Target::Others);
            break;
        case HitOutcome::DirectDamage:
            // At most one of these pointers is set, by the switch on the target kind. The rules
            // choose direct damage only offline, where a fixed name stands in for the nickname.
            if (vehicle) vehicle->TakeDamage(damage, "Player");
            if (block) block->TakeDamage(damage);
            if (mechanism) mechanism->TakeDamage(damage);
            break;
        case HitOutcome::DirectDestroy:
            if (vehicle) vehicle->DestroyVehicle();
            if (prop) prop->DestroyProp();
            break;
    }
}

// ---- what every copy shows ------------------------------------------------------------------

void WeaponManager::ChangeNetworkWeapon(int num) {
    // Comparing with the shown number lets the owner's frame and each stream update call this
    // freely without restarting anything.
    if (num == current_network_weapon) return;
    current_network_weapon = num;
    for (const auto& n : network_weapons)
        if (n && n->activeSelf()) n->SetActive(false);
    engine::GameObject* shown = At(network_weapons, num);
    if (!shown) return;
    shown->SetActive(true);
    // The pose comes from the local model with the same index, so local_weapons and
    // network_weapons must keep the same order.
    if (Weapon* w = At(local_weapons, num); w && animator) {
        animator->SetFloat("Head_Horizontal_f", w->Head_Horizontal_f);
        animator->SetFloat("Body_Horizontal_f", w->Body_Horizontal_f);
        animator->SetInteger("WeaponType_int", w->WeaponType_int);
    }
}

void WeaponManager::ChangeNetworkHandObject(int num_object, int /*bloc_texture*/) {
    if (num_object == current_network_hand_object) return;
    current_network_hand_object = num_object;
    for (int i = 0; i < static_cast<int>(network_hand_objects.size()); ++i) {
        engine::GameObject* h = network_hand_objects[static_cast<std::size_t>(i)].Get();
        // The wanted object is skipped so it is not switched off and on again. With -1 everything
        // is hidden and At finds nothing to show.
        if (h && i != num_object && h->activeSelf()) h->SetActive(false);
    }
    if (engine::GameObject* shown = At(network_hand_objects, num_object)) shown->SetActive(true);
}

void WeaponManager::FireSound() {
    Weapon* w = At(local_weapons, current_network_weapon);
    if (w && w->fire_sound && audio_source) audio_source->PlayOneShot(w->fire_sound);
}

void WeaponManager::OnReloadNetworkWeapon() {
    // The owner has already heard the reload from Weapon::Reload.
    if (IsMine()) return;
    Weapon* w = At(local_weapons, current_network_weapon);
    if (w && w->reload_sound && audio_source) audio_source->PlayOneShot(w->reload_sound);
}

engine::GameObject* WeaponManager::Spawn(const std::string& path, math::Vec3 position, math::Quat rotation) {
    if (path.empty()) return nullptr;
    return engine().Instantiate(path, position, rotation);
}

void WeaponManager::ParticleHit(math::Vec3 point, math::Vec3 normal, int type) {
    // Any type other than Gun and RPG, the sword included, uses the pickaxe effect.
    const std::string& path = type == static_cast<int>(TypeWeapon::Gun)   ? hit_gun_particle
                              : type == static_cast<int>(TypeWeapon::RPG) ? hit_rpg_particle
                                                                          : hit_pickaxe_particle;
    // LookRotation needs an up vector that is not parallel to the view direction. On a floor with
    // normal (0, 1, 0) the usual up would be parallel, so z is used; a zero normal falls back to
    // no rotation.
    const math::Vec3 up = std::abs(normal.y) > 0.99f ? math::Vec3{0, 0, 1} : math::Vec3::Up();
    const math::Quat look = normal.Length() > 0 ? math::Quat::LookRotation(normal.Normalized(), up) : math::Quat::Identity();
    Spawn(path, point, look);
    // Runs on each client that receives the call, with a radius of 5 around the impact.
    if (type == static_cast<int>(TypeWeapon::RPG)) SetOffExplosiveProps(engine(), point, 5);
}

void WeaponManager::GrenadeHit(math::Vec3 position, math::Quat rotation) {
    // Only the thrower's copy arms the grenade's damage (see ThrownGrenade).
    const bool armed = IsMine() && armed_grenade_pending_;
    const float damage = thrown_grenade_damage_;
    // Consumed by the first grenade, so a later call without a new throw from here spawns an
    // unarmed one.
    armed_grenade_pending_ = false;
    if (hit_grenade_particle.empty()) return;
    // The values are handed over in the setup callback, so the grenade has them from the start
    // rather than after it begins to run.
    engine().Instantiate(hit_grenade_particle, position, rotation, nullptr, [armed, damage](engine::GameObject& go) {
        if (auto* grenade = go.GetComponent<ThrownGrenade>()) {
            grenade->armed = armed;
            grenade->damage = damage;
        }
        // Copies that are not armed get zero damage, so a victim is not hurt once per client.
        if (auto* area = go.GetComponent<AreaDamage>()) area->damage = armed ? damage : 0;
    });
}

void WeaponManager::OnSerializeView(engine::NetworkStream& stream) {
    if (stream.IsWriting()) {
        // Five values in a fixed order; the reading half below must take the same types in the
        // same order or every later value is misread.
        stream.SendNext(static_cast<std::int32_t>(current_local_weapon));
        stream.SendNext(attack);
        stream.SendNext(reload);
        stream.SendNext(static_cast<std::int32_t>(current_local_hand_object));
        stream.SendNext(static_cast<std::int32_t>(current_local_block));
        return;
    }
    const int weapon = stream.ReceiveInt();
    const bool shooting = stream.ReceiveBool();
    const bool reloading = stream.ReceiveBool();
    const int hand_object = stream.ReceiveInt();
    (void)stream.ReceiveInt();  // the held block's material: read, not shown
    // Checked after all reads and before any assignment, so a broken message leaves the shown
    // state as it was.
    if (stream.failed()) return;
    network_attack = shooting;
    // Detects the change from false to true, so it must be computed before network_reload is
    // overwritten. A flag that stays true over several updates sounds once.
    const bool reload_started = reloading && !network_reload;
    network_reload = reloading;
    if (animator) {
        animator->SetBool("Shoot_b", network_attack);
        animator->SetBool("Reload_b", network_reload);
    }
    // Done before the reload sound, which is chosen by current_network_weapon.
    ChangeNetworkWeapon(weapon);
    ChangeNetworkHandObject(hand_object);
    // The body's reload motion starts with the streamed flag; its sound goes with it.
    if (reload_started) OnReloadNetworkWeapon();
}

void RegisterWeaponManagerCalls() {
    // The static initialiser runs on the first call only, so repeated calls register nothing
    // twice. It has to run before any of these names is dispatched.
    static const bool registered = [] {
        engine::RemoteCallRegistry::Register("FireSound", &WeaponManager::FireSound);
        engine::RemoteCallRegistry::Register("ParticleHit", &WeaponManager::ParticleHit);
        engine::RemoteCallRegistry::Register("GrenadeHit", &WeaponManager::GrenadeHit);
        return true;
    }();
    (void)registered;
}

}  // namespace game
