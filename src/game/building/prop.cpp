/*
 * Runs movable props: who may hold them, their streamed state, their explosion and their removal.
 * The owner decides and the others follow: TakeDamageProp on the owner calls PropExplode locally
 * and on the other clients, and each then runs its own ExplodeTimer. That timer shows the
 * particles, calls ExplodeDamage and lets whoever owns the prop by then destroy it. Blasts from
 * elsewhere enter through SetOffExplosivePropsInReach, and RegisterPropCalls must run before the
 * remote calls can be received.
 */
#include "game/building/prop.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_set>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/network/network.h"
#include "engine/network/network_view.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/building/room_rules.h"
#include "game/play_scene/player_manager.h"

namespace game {

namespace {

// The collider may be on a child, so the search goes up to the object that carries the Prop.
Prop* PropOf(engine::Collider& collider) { return collider.gameObject().GetComponentInParent<Prop>(); }

}  // namespace

engine::NetworkView* Prop::view() const { return GetComponent<engine::NetworkView>(); }

bool Prop::IsMine() const { return OwnsObject(view()); }

// Holder 0 means nobody holds it. The local player also passes as the recorded holder, so a grab
// already granted to this client is not refused.
bool Prop::CanGet() const {
    if (take || explode) return false;
    const engine::NetworkView* v = view();
    const net::ActorId holder = v ? v->HolderActor() : 0;
    return holder == 0 || holder == LocalActor(const_cast<Prop*>(this)->engine());
}

void Prop::Created() {
    if (engine::Network* n = engine::Network::Of(engine()))
        left_listener_ = n->PlayerLeft.Add([this](const net::Player&) { OnPlayerLeft(); });
}

void Prop::Destroyed() {
    // The listener captures `this`, so it has to be removed before the prop goes, or a later leave
    // would call into a dead object.
    if (left_listener_)
        if (engine::Network* n = engine::Network::Of(engine())) n->PlayerLeft.Remove(left_listener_);
    left_listener_ = 0;
}

void Prop::OnPlayerLeft() {
    // A holder that left cannot release: the owner clears the mark. The ownership fall-back
    // comes just after the leave, so the owner is asked on the next frame.
    leaver_check_ = true;
}

void Prop::Update() {
    if (leaver_check_) {
        leaver_check_ = false;
        // A prop the owner itself is holding keeps its mark, since that holder has not left.
        if (IsMine() && !local_take) take = false;
    }
    // A new owner states its view once, whatever an earlier spell of ownership sent.
    if (!IsMine()) sent_once_ = false;
    engine::Rigidbody* body = rb.Get();
    // During a local hold the body is left alone, so this per-frame setting does not override the
    // holding code.
    if (!body || local_take) return;
    // On clients that do not own the prop the body is kinematic, so forces and gravity do not pull
    // it away from the owner's version.
    body->SetKinematic(IsMine() ? is_kinematic : true);
}

void Prop::OnSerializeView(engine::NetworkStream& stream) {
    if (stream.IsWriting()) {
        // A resting prop says nothing after its state changed and was sent once more (the
        // channel may lose one datagram); the room keeps the last state for late joiners.
        const bool changed = !sent_once_ || sent_take_ != local_take || sent_kinematic_ != is_kinematic;
        // A change is written and sets repeat_pending_; the next call finds no change, writes the
        // same state again and clears it; the third writes nothing. The comparison must come
        // before the sent_ fields are updated.
        if (!changed && !repeat_pending_) return;
        repeat_pending_ = changed;
        sent_once_ = true;
        sent_take_ = local_take;
        sent_kinematic_ = is_kinematic;
        stream.SendNext(local_take);
        stream.SendNext(is_kinematic);
    } else {
        const bool held = stream.ReceiveBool();
        const bool kinematic = stream.ReceiveBool();
        // Both values are read before this test, so a short message changes neither. The owner's
        // local_take arrives as `take` here, which makes CanGet refuse the prop.
        if (stream.failed()) return;
        take = held;
        is_kinematic = kinematic;
    }
}

void Prop::TakeDamageProp() {
    // There is no hit count: the first hit on the owner sets the prop off, and `explode` makes
    // later ones do nothing.
    if (!IsMine() || explode) return;
    PropExplode({});
    if (engine::NetworkView* v = view()) v->RPC("PropExplode", net::Target::Others);
}

void Prop::PropExplode(const engine::RemoteCallInfo& info) {
    // A sender of 0 marks a local call, as made by TakeDamageProp, and skips the ownership test.
    // Other senders must control the prop.
    if (info.sender != 0 && !SentByController(engine(), view(), info)) {
        engine::Log::Warning("Prop: \"PropExplode\" from actor " + std::to_string(info.sender) + ", who does not own " +
                             gameObject().name() + ", ignored");
        return;
    }
    explode = true;
    // A repeated call may set `explode` again but must not start a second timer, which would deal
    // the damage twice.
    if (timer_started_) return;
    timer_started_ = true;
    StartRoutine(ExplodeTimer());
}

// Runs on every client that accepted PropExplode. The delay after the blast keeps the object alive
// for a while, and only then does the owner remove it for everyone.
engine::Routine Prop::ExplodeTimer() {
    co_await engine::WaitSeconds(type == PropType::Explode ? kExplodeDelay : kDefaultDelay);
    if (!explosion_particle.empty()) engine().Instantiate(explosion_particle, transform().position(), math::Quat::Identity());
    ExplodeDamage();
    co_await engine::WaitSeconds(kDestroyDelay);
    // Whoever owns it now: the owner that started it may have left meanwhile.
    if (IsMine()) DestroyEverywhere(gameObject());
}

// Within one unit the damage stays full, which also avoids dividing by zero or raising it. A
// damage of 100 gives 100 at 0.5 units and 25 at 4.
float Prop::DamageAt(float damage, float distance) { return distance <= 1.0f ? damage : damage / distance; }

void Prop::ExplodeDamage() {
    engine::PhysicsWorld* world = engine::PhysicsWorld::Of(engine());
    if (!world) return;
    const math::Vec3 centre = transform().position();
    // An object with several colliders appears several times in the overlap; the set lets it be
    // hit once. For a player, the first collider returned then fixes the distance used.
    std::unordered_set<const engine::Component*> reached;
    for (engine::Collider* collider : world->OverlapSphere(centre, radius, engine::kAllLayers, engine::QueryTriggers::Collide)) {
        engine::GameObject& object = collider->gameObject();
        // The blast also overlaps the exploding prop's own colliders, which are passed over.
        if (object.GetComponentInParent<Prop>() == this) continue;
        const std::string& tag = object.tag();
        const float d = (object.transform().position() - centre).Length();
        if (tag == "Player") {
            PlayerManager* player = object.GetComponentInParent<PlayerManager>();
            if (player && reached.insert(player).second) player->TakeDamage(DamageAt(damage, d), "Explosion");
        } else if (tag == "Prop") {
            Prop* other = PropOf(*collider);
            if (!other || !reached.insert(other).second) continue;
            // Every client makes these calls, but AddForce and TakeDamageProp act only on the
            // prop's owner, so each prop is affected once. The push also reaches props that do not
            // explode.
            other->AddForce(kExplosionPush, centre, radius);
            // The `explode` test ends chains: when A sets off B, B's later blast finds A already
            // exploding and does not trigger it again.
            if (chain_reaction && other->type == PropType::Explode && !other->explode) other->TakeDamageProp();
        }
    }
}

void Prop::AddForce(float force, math::Vec3 centre, float reach) {
    engine::Rigidbody* body = rb.Get();
    // A kinematic body would not respond to the force, and on clients that do not own the prop
    // Update keeps it kinematic.
    if (!body || body->isKinematic() || !IsMine()) return;
    body->AddExplosionForce(force, centre, reach, 0, engine::ForceMode::Force);
}

void Prop::DestroyProp() {
    if (IsMine()) DestroyEverywhere(gameObject());
}

void Prop::DestroyPropRpc(const engine::RemoteCallInfo&) {
    // Any player's pickaxe counts, in every room mode; the owner carries it out.
    DestroyProp();
}

// The prop half of a blast that has no Prop as its source. Players are left out, no prop is
// excluded, and explosive props go off whatever their chain_reaction says.
void SetOffExplosivePropsInReach(engine::Engine& engine, math::Vec3 centre, float radius) {
    engine::PhysicsWorld* world = engine::PhysicsWorld::Of(engine);
    // A NaN, infinite, zero or negative radius ends here, before it reaches the physics query.
    if (!world || !std::isfinite(radius) || radius <= 0) return;
    std::unordered_set<Prop*> reached;
    for (engine::Collider* collider : world->OverlapSphere(centre, radius, engine::kAllLayers, engine::QueryTriggers::Collide)) {
        if (collider->gameObject().tag() != "Prop") continue;
        Prop* prop = PropOf(*collider);
        if (!prop || !reached.insert(prop).second) continue;
        prop->AddForce(Prop::kExplosionPush, centre, radius);
        if (prop->type == Prop::PropType::Explode && !prop->explode) prop->TakeDamageProp();
    }
}

// Repeated calls do nothing after the first. The names must match those given to RPC, and
// "DestroyProp" leads to DestroyPropRpc, not to the method of that name.
void RegisterPropCalls() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::RemoteCallRegistry::Register("PropExplode", &Prop::PropExplode);
        engine::RemoteCallRegistry::Register("DestroyProp", &Prop::DestroyPropRpc);
        SetExplosivePropsHook(&SetOffExplosivePropsInReach);
    });
}

}  // namespace game
