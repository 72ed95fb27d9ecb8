// AreaDamage: the trigger volume of an explosion. A player character entering it is sent
// "TakeDamage" (to every client, applied by its owner) with `damage` divided by the distance
// between this volume and the explosion's `center` (a distance under 1 counts as 1, so a volume
// never deals more than `damage`), named after the local player. Each character is hurt at most
// once per volume, however many of its colliders enter.
//
// `damage` is the template's value: the weapon that made the explosion sets it when it creates
// the volume.
#pragma once

#include <vector>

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

private:
    std::vector<const engine::Component*> hurt_;  // the characters this volume has hurt
};

}  // namespace game
