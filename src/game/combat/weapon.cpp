/*
 * Plays the animations and sounds of one weapon model and reports its animator state. Created
 * collects the components on the model, FirstActive finds the inventory, and the public actions go
 * through Play and Sound, which skip what the model lacks. Ammunition and fire rate are not
 * checked here, so the caller must do that before Fire or Reload.
 */
#include "game/combat/weapon.h"

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "game/items/inventory.h"

namespace game {

void Weapon::Created() {
    animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    audio_source = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
    if (!block_mesh_render && type_weapon == TypeWeapon::Hands && !hand_objects.empty() && hand_objects[0])
        block_mesh_render = engine::Ref<engine::MeshRenderer>(hand_objects[0]->GetComponentInChildren<engine::MeshRenderer>(true));
}

void Weapon::FirstActive() {
    if (engine::GameObject* canvas = engine().Find("PlayerCanvas(Clone)"))
        inventory = engine::Ref<Inventory>(canvas->GetComponent<Inventory>());
}

bool Weapon::IsGrenade() const { return gameObject().name() == kGrenadeName; }

// An empty inventory is ruled out before GetCurrentItem is asked for an entry.
bool Weapon::HoldsBuildingItem() const {
    Inventory* inv = inventory.Get();
    if (!inv || inv->items.empty()) return false;
    const Item::ItemType type = inv->GetCurrentItem().item_type;
    return type == Item::ItemType::Block || type == Item::ItemType::Mechanism;
}

void Weapon::Fire() {
    switch (type_weapon) {
        case TypeWeapon::Hands:
        case TypeWeapon::Melle:
        case TypeWeapon::PickAxe:
            // With a block or mechanism in hand the swing is left out, but the fire sound below
            // still plays.
            if (!HoldsBuildingItem()) Play("Attack 2");
            break;
        case TypeWeapon::Gun:
        case TypeWeapon::RPG:
            Play(IsGrenade() ? "Hold" : "Fire");
            break;
    }
    Sound(fire_sound);
}

void Weapon::Reload() {
    Play(IsGrenade() ? "Reload Grenade" : "Reload");
    Sound(reload_sound);
}

void Weapon::Jump() { Play("Jump"); }
void Weapon::Draw() { Play("Draw"); }

// A grenade plays "Reload Grenade", which does not count here, so its reload reads as finished
// straight away.
bool Weapon::Is_Reloading() const { return animator && animator->IsInState("Reload"); }
bool Weapon::IsJumping() const { return animator && animator->IsInState("Jump"); }
bool Weapon::IsDrawing() const { return animator && animator->IsInState("Draw"); }

void Weapon::Play(const char* state) {
    // A model without the state keeps its current animation.
    if (animator && animator->HasState(state)) animator->Play(state);
}

void Weapon::Sound(const std::shared_ptr<const engine::AudioClip>& clip) {
    if (clip && audio_source) audio_source->PlayOneShot(clip);
}

}  // namespace game
