// Contact and trigger bookkeeping: after each step the contact manifolds are turned into
// enter/stay/exit pairs of colliders, and the callbacks are delivered.
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_events.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigidbody.h"

namespace engine::physics_detail {
namespace {

// A trigger overlaps only when the shapes really intersect: a preview block resting flush
// against a placed block does not.
constexpr float kTriggerPenetration = 1e-3f;
// Solid colliders count as touching slightly before they meet, as contacts are kept by Bullet.
constexpr float kContactDistance = 0.01f;

btVector3 VelocityOf(const btCollisionObject* object) {
    if (const btRigidBody* body = btRigidBody::upcast(object)) return body->getLinearVelocity();
    return {0, 0, 0};
}

// The collision object a slot is represented by now (nullptr when it has none).
const btCollisionObject* ObjectOf(const ColliderSlot* slot) {
    if (!slot->registered) return nullptr;
    if (slot->object) return slot->object.get();
    if (slot->body && slot->body->in_world) return slot->body->body.get();
    return nullptr;
}

Rigidbody* BodyOf(const ColliderSlot* slot) { return slot->body ? slot->body->rigidbody : nullptr; }

Collision MakeCollision(Collider& other, Rigidbody* other_body, const ContactData& data, bool receiver_is_a,
                        Collider& self) {
    Collision c;
    c.collider = &other;
    c.rigidbody = other_body;
    const btVector3 rel = receiver_is_a ? data.relative_velocity : -data.relative_velocity;
    c.relative_velocity = FromBt(rel);
    c.contact_count = data.count;
    btVector3 impulse_sum(0, 0, 0);
    for (int i = 0; i < data.count; ++i) {
        ContactPoint& p = c.contact_points[static_cast<std::size_t>(i)];
        const btVector3 n = receiver_is_a ? data.normal_on_b[i] : -data.normal_on_b[i];
        p.point = FromBt((data.point_on_a[i] + data.point_on_b[i]) * 0.5f);
        p.normal = FromBt(n);
        p.separation = data.distance[i];
        p.this_collider = &self;
        p.other_collider = &other;
        impulse_sum += n * data.impulse_of[i];
    }
    c.impulse = FromBt(impulse_sum);
    return c;
}

}  // namespace

ColliderSlot* WorldImpl::Resolve(const btCollisionObject* object, int child_index) const {
    if (!object) return nullptr;
    if (object->getUserIndex() == static_cast<int>(ObjectKind::Collider))
        return static_cast<ColliderSlot*>(object->getUserPointer());
    if (object->getUserIndex() != static_cast<int>(ObjectKind::Body)) return nullptr;
    const auto* body = static_cast<const BodySlot*>(object->getUserPointer());
    if (body->parts.empty()) return nullptr;
    if (!body->compound || body->current_shape != body->compound.get()) return body->parts[0];
    if (child_index >= 0 && static_cast<std::size_t>(child_index) < body->parts.size()) return body->parts[child_index];
    // Hits on a triangle mesh inside a compound carry the triangle, not the child, index.
    for (ColliderSlot* part : body->parts)
        if (part->geom.kind == ShapeGeom::TriangleMesh) return part;
    return body->parts[0];
}

void WorldImpl::CollectContacts() {
    events.clear();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // Sleeping pairs keep their state without being refreshed (see the exit pass).
        if (!o0->isActive() && !o1->isActive()) continue;
        ColliderSlot* s0 = Resolve(o0, m->getContactPoint(0).m_index0);
        ColliderSlot* s1 = Resolve(o1, m->getContactPoint(0).m_index1);
        if (!s0 || !s1 || s0 == s1) continue;
        if (s0->body && s0->body == s1->body) continue;  // a body's own parts and riders
        const bool trigger = s0->trigger || s1->trigger;
        float deepest = 1e30f;
        for (int p = 0; p < points; ++p) deepest = std::min(deepest, m->getContactPoint(p).getDistance());
        if (trigger ? deepest >= -kTriggerPenetration : deepest > kContactDistance) continue;

        const bool swap = s1 < s0;
        ColliderSlot* a = swap ? s1 : s0;
        ColliderSlot* b = swap ? s0 : s1;
        auto [it, inserted] = pairs.try_emplace(PairKey{a, b});
        PairState& pair = it->second;
        if (!inserted && pair.last_seen == step_number) continue;
        PendingEvent e;
        e.type = inserted ? PendingEvent::Enter : PendingEvent::Stay;
        if (inserted) {
            pair.a = a;
            pair.b = b;
            pair.serial = next_serial++;
            pair.trigger = trigger;
            a->pairs.push_back(&pair);
            b->pairs.push_back(&pair);
        }
        pair.last_seen = step_number;
        e.trigger = pair.trigger;
        e.a = a;
        e.b = b;
        e.pair_serial = pair.serial;
        if (!pair.trigger) {
            ContactData& d = e.contacts;
            d.count = std::min(points, 4);
            for (int p = 0; p < d.count; ++p) {
                const btManifoldPoint& cp = m->getContactPoint(p);
                // Manifold body 0 is `a` unless the pair was swapped.
                d.point_on_a[p] = swap ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA();
                d.point_on_b[p] = swap ? cp.getPositionWorldOnA() : cp.getPositionWorldOnB();
                d.normal_on_b[p] = swap ? -cp.m_normalWorldOnB : cp.m_normalWorldOnB;
                d.distance[p] = cp.getDistance();
                d.impulse_of[p] = cp.getAppliedImpulse();
            }
            const btVector3 v0 = VelocityOf(o0), v1 = VelocityOf(o1);
            d.relative_velocity = swap ? v0 - v1 : v1 - v0;
        }
        events.push_back(std::move(e));
    }

    // Pairs not seen in this step have separated, unless both sides sleep (or do not move).
    for (auto it = pairs.begin(); it != pairs.end();) {
        PairState& pair = it->second;
        if (pair.last_seen == step_number) {
            ++it;
            continue;
        }
        const btCollisionObject* oa = ObjectOf(pair.a);
        const btCollisionObject* ob = ObjectOf(pair.b);
        if (oa && ob && !oa->isActive() && !ob->isActive()) {
            pair.last_seen = step_number;
            ++it;
            continue;
        }
        PendingEvent e;
        e.type = PendingEvent::Exit;
        e.trigger = pair.trigger;
        e.exit_a = Ref<Collider>(pair.a->collider);
        e.exit_b = Ref<Collider>(pair.b->collider);
        e.exit_body_a = Ref<Rigidbody>(BodyOf(pair.a));
        e.exit_body_b = Ref<Rigidbody>(BodyOf(pair.b));
        std::erase(pair.a->pairs, &pair);
        std::erase(pair.b->pairs, &pair);
        events.push_back(std::move(e));
        it = pairs.erase(it);
    }
}

namespace {

void Send(PendingEvent::Type type, GameObject& receiver, Collider& other) {
    switch (type) {
        case PendingEvent::Enter: PhysicsEvents::TriggerEnter(receiver, other); break;
        case PendingEvent::Stay: PhysicsEvents::TriggerStay(receiver, other); break;
        case PendingEvent::Exit: PhysicsEvents::TriggerExit(receiver, other); break;
    }
}

void Send(PendingEvent::Type type, GameObject& receiver, const Collision& c) {
    switch (type) {
        case PendingEvent::Enter: PhysicsEvents::CollisionEnter(receiver, c); break;
        case PendingEvent::Stay: PhysicsEvents::CollisionStay(receiver, c); break;
        case PendingEvent::Exit: PhysicsEvents::CollisionExit(receiver, c); break;
    }
}

// Delivers one event to the collider's object and to its body's object (when different), for both
// sides. `valid` tells whether the pair still stands; a callback that ended it stops the rest.
template <class Valid>
void Deliver(const PendingEvent& e, Collider& a, Rigidbody* body_a, Collider& b, Rigidbody* body_b, Valid&& valid) {
    auto side = [&](Collider& self, Rigidbody* self_body, Collider& other, Rigidbody* other_body, bool is_a) {
        GameObject& own = self.gameObject();
        GameObject* body_object = self_body ? &self_body->gameObject() : nullptr;
        if (e.trigger) {
            Send(e.type, own, other);
            if (body_object && body_object != &own && valid()) Send(e.type, *body_object, other);
            return;
        }
        const Collision c = MakeCollision(other, other_body, e.contacts, is_a, self);
        Send(e.type, own, c);
        if (body_object && body_object != &own && valid()) Send(e.type, *body_object, c);
    };
    side(a, body_a, b, body_b, true);
    if (valid()) side(b, body_b, a, body_a, false);
}

}  // namespace

void WorldImpl::DispatchEvents() {
    // Callbacks may end pairs, remove colliders or add new ones; each event is checked again
    // right before it is delivered.
    std::vector<PendingEvent> list;
    list.swap(events);
    for (PendingEvent& e : list) {
        if (e.type == PendingEvent::Exit) {
            Collider* a = e.exit_a.Get();
            Collider* b = e.exit_b.Get();
            if (!a || !b) continue;
            Deliver(e, *a, e.exit_body_a.Get(), *b, e.exit_body_b.Get(), [&] { return e.exit_a && e.exit_b; });
            continue;
        }
        auto valid = [&] {
            auto it = pairs.find(PairKey{e.a, e.b});
            return it != pairs.end() && it->second.serial == e.pair_serial;
        };
        if (!valid()) continue;
        Deliver(e, *e.a->collider, BodyOf(e.a), *e.b->collider, BodyOf(e.b), valid);
    }
    list.clear();
    if (events.empty()) events.swap(list);  // keep the capacity for the next step
}

void WorldImpl::ForgetPairsOf(ColliderSlot* slot) {
    auto list = std::move(slot->pairs);
    slot->pairs.clear();
    for (PairState* pair : list) {
        ColliderSlot* other = pair->a == slot ? pair->b : pair->a;
        std::erase(other->pairs, pair);
        pairs.erase(PairKey{pair->a, pair->b});
    }
}

void WorldImpl::DropPairsOf(ColliderSlot* slot) {
    if (slot->pairs.empty()) return;
    std::vector<PendingEvent> exits;
    for (PairState* pair : slot->pairs) {
        PendingEvent e;
        e.type = PendingEvent::Exit;
        e.trigger = pair->trigger;
        e.exit_a = Ref<Collider>(pair->a->collider);
        e.exit_b = Ref<Collider>(pair->b->collider);
        e.exit_body_a = Ref<Rigidbody>(BodyOf(pair->a));
        e.exit_body_b = Ref<Rigidbody>(BodyOf(pair->b));
        exits.push_back(std::move(e));
    }
    ForgetPairsOf(slot);
    for (PendingEvent& e : exits) {
        Collider* a = e.exit_a.Get();
        Collider* b = e.exit_b.Get();
        if (!a || !b) continue;
        Deliver(e, *a, e.exit_body_a.Get(), *b, e.exit_body_b.Get(), [&] { return e.exit_a && e.exit_b; });
    }
}

}  // namespace engine::physics_detail
