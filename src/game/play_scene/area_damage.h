// AreaDamage: the trigger volume of an explosion. A player character entering it is sent
// "TakeDamage" (to every client, applied by its owner) with `damage` divided by the distance
// between this volume and the explosion's `center`, named after the local player.
//
// `damage` is the template's value: the weapon that made the explosion sets it when it creates
// the volume.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

class AreaDamage final : public engine::Component {
public:
    engine::Ref<engine::GameObject> center;
    float damage = 0;

    // The damage one entering character is sent.
    float DamageAt(float distance) const;

protected:
    void TriggerEnter(engine::Collider& other) override;
};

}  // namespace game
