// Prop: a physical catalogue object ("Objects/<name>"), on the template's root beside its network
// view and body. The owner simulates the body; every other client holds it kinematic and follows
// the network. Explosive props (fuel barrels, gas bottles) go off when damaged, hurt players in
// reach, push other props and can set each other off.
//
// Explosion: `TakeDamageProp` (owner only, once) runs "PropExplode" here and sends it to the
// others, who accept it only from the prop's current owner. On every client the effect comes
// after 0.5 s (type Explode) or 0.1 s (Default) and the destroy 0.1 s later; whichever client owns
// the prop at that moment destroys it, so a prop whose owner left still goes.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/network/network_stream.h"
#include "engine/network/remote_call_registry.h"
#include "game/play_scene/play_scene_interfaces.h"
#include "math/vec3.h"
#include "net/client_types.h"

namespace engine {
class Engine;
class NetworkView;
class Rigidbody;
}  // namespace engine

namespace game {

class Prop final : public IPropTarget, public engine::NetworkStreamObserver {
public:
    enum class PropType { Default, Explode };

    // Seconds from "PropExplode" to the effect, and from the effect to the destroy.
    static constexpr float kExplodeDelay = 0.5f;
    static constexpr float kDefaultDelay = 0.1f;
    static constexpr float kDestroyDelay = 0.1f;
    // The push an explosion gives the props in reach (newtons for one physics step).
    static constexpr float kExplosionPush = 5000.0f;

    // ---- template data ----
    PropType type = PropType::Default;
    float damage = 0;
    float radius = 0;
    bool chain_reaction = false;
    float repulsion_force_player = 0;  // kept in the template data; nothing reads it
    std::string explosion_particle = "Particle/Explosion";
    engine::Ref<engine::Rigidbody> rb;  // none for static structures

    // ---- state ----
    bool explode = false;       // the explosion has started here
    bool local_take = false;    // the local gravity gun holds it
    bool take = false;          // someone holds it (streamed from the owner)
    bool is_kinematic = false;  // the owner keeps the body still (frozen in the air)

    // True when the local gravity gun may grab it: not exploding, nobody holds it, and no other
    // actor holds it in the service's hold.
    bool CanGet() const;

    // Starts the explosion on the owner (once) and tells the others.
    void TakeDamageProp();
    // Remote-call target "PropExplode": starts the timers; from anyone but the owner, ignored.
    void PropExplode(const engine::RemoteCallInfo& info);
    // Offline at once; online the owner network-destroys it (IPropTarget, the pickaxe's hit).
    void DestroyProp() override;
    // Remote-call target "DestroyProp" (sent to the others by any player's pickaxe).
    void DestroyPropRpc(const engine::RemoteCallInfo& info);

    // On the owner only: one physics step of `force` away from `centre`, falling off linearly to
    // nothing at `radius`. Props without a body, or kinematic, are not changed.
    void AddForce(float force, math::Vec3 centre, float radius);
    // Damage to every collider in `radius` (but the prop's own): players take it (each applied by
    // its own client), props are pushed and, with chain_reaction, explosive ones set off.
    void ExplodeDamage();
    // Damage at a distance: full within 1 unit, else damage / distance.
    static float DamageAt(float damage, float distance);

    void OnSerializeView(engine::NetworkStream& stream) override;
    bool IsMine() const;

protected:
    void Created() override;
    void Update() override;
    void Destroyed() override;

private:
    engine::NetworkView* view() const;
    engine::Routine ExplodeTimer();
    void OnPlayerLeft();

    // What the stream last said, so that a resting prop sends nothing.
    bool sent_once_ = false;
    bool sent_take_ = false;
    bool sent_kinematic_ = false;
    bool repeat_pending_ = false;
    bool timer_started_ = false;
    bool leaver_check_ = false;
    std::uint64_t left_listener_ = 0;
};

// The reach of an outside explosion (the rocket's hit, the grenade): every prop in reach is
// pushed and explosive ones are set off; each prop's owner acts. Installed as the combat hook.
void SetOffExplosivePropsInReach(engine::Engine& engine, math::Vec3 centre, float radius);

// Registers "PropExplode" and "DestroyProp", and installs the explosion hook; once per process.
void RegisterPropCalls();

}  // namespace game
