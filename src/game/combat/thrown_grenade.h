// ThrownGrenade: the grenade a throw spawns on every client. It falls from where it appears and
// explodes shortly after it lands (or when its fuse runs out): a burst, the explosion sound, and
// the call that sets off explosive props. Only the copy on the thrower's client is armed: its
// AreaDamage volume switches on at the explosion, so each victim is hurt once, by the thrower's
// client, named after the thrower. Every other copy is only a picture.
#pragma once

#include "engine/core/component.h"

namespace game {

class ThrownGrenade final : public engine::Component {
public:
    static constexpr const char* kPath = "Particle/Grenade";
    float fuse = 3.0f;          // seconds from the throw to the explosion at the latest
    float after_landing = 0.6f; // seconds from touching the ground to the explosion
    float radius = 4.0f;        // of the damage volume and of the props it sets off
    bool armed = false;         // set by the thrower's copy before it is created
    float damage = 0;           // the grenade's damage at the throw
    bool exploded = false;

    void Explode();

protected:
    void Created() override;
    void Update() override;
    void CollisionEnter(const engine::Collision& collision) override;

private:
    float age_ = 0;
    float landed_at_ = -1;
};

}  // namespace game
