/*
 * Turns the first contact of a character with the volume into one damage message. The strength
 * depends on how far the volume lies from the explosion's centre, not on where the character
 * stands, so two characters entering an unmoved volume are dealt the same.
 */
#include "game/play_scene/area_damage.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/network/network.h"
#include "engine/network/network_view.h"
#include "engine/physics/collider.h"
#include "game/play_scene/player_manager.h"
#include "math/vec3.h"

namespace game {

namespace {
// A character at (or near) the very centre would divide by zero: nearer than this counts as this.
constexpr float kNearestDistance = 1.0f;
}  // namespace

float AreaDamage::DamageAt(float distance) const {
    // A NaN would pass through std::max unchanged and reach the character's health. With damage
    // 100, distance 4 gives 25 and 0.5 gives 100.
    if (!std::isfinite(distance)) return 0;
    return damage / std::max(distance, kNearestDistance);
}

void AreaDamage::TriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Player")) return;
    auto* player = other.gameObject().GetComponentInParent<PlayerManager>();
    if (!player) return;
    if (std::find(hurt_.begin(), hurt_.end(), player) != hurt_.end()) return;
    hurt_.push_back(player);
    auto* view = player->GetComponent<engine::NetworkView>();
    // Without a centre the distance is 0, so the full damage is dealt.
    const math::Vec3 middle = center ? center->transform().position() : transform().position();
    const float dealt = DamageAt(math::Vec3::Distance(transform().position(), middle));
    engine::Network* network = engine::Network::Of(engine());
    const std::string attacker = network ? network->NickName() : std::string();
    if (view)
        view->RPC("TakeDamage", net::Target::All, dealt, attacker);
    else
        player->TakeDamage(dealt, attacker);
}

}  // namespace game
