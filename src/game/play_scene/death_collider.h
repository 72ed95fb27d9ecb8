// DeathCollider: a trigger volume that kills any player character entering it (falling off the
// map, lava): 1000 damage named "DeathCollider", applied on the client that owns the character.
#pragma once

#include "engine/core/component.h"

namespace game {

class DeathCollider final : public engine::Component {
protected:
    void TriggerEnter(engine::Collider& other) override;
};

}  // namespace game
