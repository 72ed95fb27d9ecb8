/*
 * Counts the grenade's age each frame, notes the age at its first contact and explodes once when
 * either limit is reached. Explode shows and sounds the blast and sets off nearby props on every
 * copy, while the damage volume is made only on the armed one.
 */
#include "game/combat/thrown_grenade.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_burst.h"
#include "game/play_scene/area_damage.h"
#include "game/play_scene/play_scene_interfaces.h"

namespace game {

void ThrownGrenade::Created() {}

void ThrownGrenade::Update() {
    if (exploded) return;
    age_ += engine().time().Delta();
    // With the defaults, landing at age 1.0 explodes at 1.6, but landing at 2.8 explodes at 3.0
    // because the fuse ends first. A negative landed_at_ means no contact yet.
    if (age_ >= fuse || (landed_at_ >= 0 && age_ - landed_at_ >= after_landing)) Explode();
}

void ThrownGrenade::CollisionEnter(const engine::Collision& /*collision*/) {
    // Only the first contact counts; later bounces do not restart the landing delay.
    if (landed_at_ < 0) landed_at_ = age_;
}

void ThrownGrenade::Explode() {
    if (exploded) return;
    exploded = true;
    const math::Vec3 centre = transform().position();
    if (auto* burst = gameObject().GetComponentInChildren<engine::ParticleBurst>(true)) burst->gameObject().SetActive(true);
    if (auto* audio = GetComponent<engine::AudioSource>()) audio->Play();
    SetOffExplosiveProps(engine(), centre, radius);
    if (auto* body = GetComponent<engine::Rigidbody>()) body->SetKinematic(true);
    if (auto* shell = transform().Find("Shell")) shell->gameObject().SetActive(false);
    // Only the thrower's copy hurts: its damage volume appears where the grenade went off.
    if (armed) {
        engine::GameObject* blast = engine().CreateGameObject("GrenadeBlast");
        blast->transform().SetPosition(centre);
        auto* area = blast->AddComponent<AreaDamage>();
        area->damage = damage;
        auto* sphere = blast->AddComponent<engine::SphereCollider>();
        sphere->SetRadius(radius);
        sphere->SetTrigger(true);
        engine().Destroy(blast, 0.5f);
    }
    // The object outlives its explosion by two seconds because the audio source sits on it and
    // would go with it.
    engine().Destroy(&gameObject(), 2.0f);
}

}  // namespace game
