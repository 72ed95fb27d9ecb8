/*
 * Passes a fixed damage and cause to the PlayerManager found on or above a tagged collider's
 * object, and ignores colliders that lack the tag or that component.
 */
#include "game/play_scene/death_collider.h"

#include "engine/physics/collider.h"
#include "game/play_scene/player_manager.h"

namespace game {

void DeathCollider::TriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Player")) return;
    if (auto* player = other.gameObject().GetComponentInParent<PlayerManager>())
        player->TakeDamage(PlayerManager::kDeathColliderDamage, PlayerManager::kDeathColliderCause);
}

}  // namespace game
