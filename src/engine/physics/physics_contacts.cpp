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
    // Objects that are not rigid bodies count as standing still.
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

// Pairs order their sides by slot address while a manifold has an order of its own. `swapped`
// exchanges the two so that side a of the data is side a of the pair; the normal then has to be
// negated to keep pointing from b towards a.
void CopyContacts(const btPersistentManifold& m, bool swapped, ContactData& d) {
    d.count = std::min(m.getNumContacts(), 4);
    for (int p = 0; p < d.count; ++p) {
        const btManifoldPoint& cp = m.getContactPoint(p);
        d.point_on_a[p] = swapped ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA();
        d.point_on_b[p] = swapped ? cp.getPositionWorldOnA() : cp.getPositionWorldOnB();
        d.normal_on_b[p] = swapped ? -cp.m_normalWorldOnB : cp.m_normalWorldOnB;
        d.distance[p] = cp.getDistance();
        d.impulse_of[p] = cp.getAppliedImpulse();
    }
    const btVector3 v0 = VelocityOf(m.getBody0()), v1 = VelocityOf(m.getBody1());
    // The velocity of b as seen from a. When swapped, body 0 is b, hence the reversed difference.
    d.relative_velocity = swapped ? v0 - v1 : v1 - v0;
}

Collision MakeCollision(Collider& other, Rigidbody* other_body, const ContactData& data, bool receiver_is_a,
                        Collider& self) {
    Collision c;
    c.collider = &other;
    c.rigidbody = other_body;
    // The data is stored from a's point of view; for b both the velocity and the normals are
    // negated, so each receiver gets normals pointing towards itself.
    const btVector3 rel = receiver_is_a ? data.relative_velocity : -data.relative_velocity;
    c.relative_velocity = FromBt(rel);
    c.contact_count = data.count;
    btVector3 impulse_sum(0, 0, 0);
    for (int i = 0; i < data.count; ++i) {
        ContactPoint& p = c.contact_points[static_cast<std::size_t>(i)];
        const btVector3 n = receiver_is_a ? data.normal_on_b[i] : -data.normal_on_b[i];
        // The two surfaces rarely meet exactly, so the reported point lies midway between them.
        p.point = FromBt((data.point_on_a[i] + data.point_on_b[i]) * 0.5f);
        p.normal = FromBt(n);
        p.separation = data.distance[i];
        p.this_collider = &self;
        p.other_collider = &other;
        // Four contacts of impulse 2 with normal (0, 1, 0) add up to (0, 8, 0) for a and (0, -8,
        // 0) for b.
        impulse_sum += n * data.impulse_of[i];
    }
    c.impulse = FromBt(impulse_sum);
    return c;
}

}  // namespace

ColliderSlot* WorldImpl::Resolve(const btCollisionObject* object, int child_index) const {
    if (!object) return nullptr;
    // The user index tells what the user pointer refers to, so it must be checked before the cast.
    if (object->getUserIndex() == static_cast<int>(ObjectKind::Collider))
        return static_cast<ColliderSlot*>(object->getUserPointer());
    if (object->getUserIndex() != static_cast<int>(ObjectKind::Body)) return nullptr;
    const auto* body = static_cast<const BodySlot*>(object->getUserPointer());
    if (body->parts.empty()) return nullptr;
    // Without a compound in use the child index has no meaning, and the first part stands for the
    // body.
    if (!body->compound || body->current_shape != body->compound.get()) return body->parts[0];
    // Parts keep the child index they were built with, also while a rebuild is pending.
    if (child_index >= 0) {
        for (ColliderSlot* part : body->parts)
            if (part->child_index == child_index) return part;
        return nullptr;
    }
    // Hits on a triangle mesh inside a compound carry the triangle, not the child, index.
    for (ColliderSlot* part : body->parts)
        if (part->geom.kind == ShapeGeom::TriangleMesh) return part;
    return body->parts[0];
}

// Runs after a step in two passes. The first goes through the manifolds, marks each touching pair
// with step_number and queues an enter or stay; the second turns awake pairs without that mark
// into exits or puts them to sleep. Events left from an earlier step are discarded.
void WorldImpl::CollectContacts() {
    events.clear();
    exits.clear();
    next_event = 0;
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        // Bullet keeps manifolds for pairs that are merely near each other, so having one does not
        // mean touching.
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // Sleeping pairs keep their state without being refreshed (see the exit pass).
        if (!o0->isActive() && !o1->isActive()) continue;
        // The indices of the first contact point choose the part for the whole manifold.
        ColliderSlot* s0 = Resolve(o0, m->getContactPoint(0).m_index0);
        ColliderSlot* s1 = Resolve(o1, m->getContactPoint(0).m_index1);
        if (!s0 || !s1 || s0 == s1) continue;
        if (s0->body && s0->body == s1->body) continue;  // a body's own parts and riders
        const bool trigger = s0->trigger || s1->trigger;
        float deepest = 1e30f;
        // Distances are negative when shapes penetrate, so the smallest is the deepest. A trigger
        // at -0.0005 is not yet an overlap, one at -0.002 is; solid colliders already count at
        // 0.008 apart.
        for (int p = 0; p < points; ++p) deepest = std::min(deepest, m->getContactPoint(p).getDistance());
        if (trigger ? deepest >= -kTriggerPenetration : deepest > kContactDistance) continue;

        // Ordering by address gives two colliders the same a and b whichever way round the
        // manifold lists them.
        const bool swap = s1 < s0;
        ColliderSlot* a = swap ? s1 : s0;
        ColliderSlot* b = swap ? s0 : s1;
        PairState* found = FindPair(a, b);
        const bool inserted = found == nullptr;
        if (!found) {
            found = NewPair(a, b);
            found->trigger = trigger;
        } else if (found->last_seen == step_number) {
            // Two colliders can share several manifolds; the first accepted in a step reports the
            // pair and the others add no event.
            continue;
        } else if (found->asleep) {
            WakePair(found);
        }
        PairState& pair = *found;
        pair.last_seen = step_number;
        PendingEvent e;
        e.type = inserted ? PendingEvent::Enter : PendingEvent::Stay;
        e.trigger = pair.trigger;
        e.swapped = swap;
        e.a = a;
        e.b = b;
        e.pair = &pair;
        // Pairs are reused from a pool, so the pointer alone cannot tell whether this contact
        // still stands; the serial can.
        e.pair_serial = pair.serial;
        // The contact points are read from the manifold only on delivery, unless ManifoldsMayGo
        // copies them first.
        if (!pair.trigger) e.manifold = m;
        events.push_back(std::move(e));
    }

    // Awake pairs not seen in this step have separated, unless both sides fell asleep.
    for (std::size_t i = 0; i < awake_pairs.size();) {
        PairState& pair = *awake_pairs[i];
        if (pair.last_seen == step_number) {
            ++i;
            continue;
        }
        const btCollisionObject* oa = ObjectOf(pair.a);
        const btCollisionObject* ob = ObjectOf(pair.b);
        if (oa && ob && !oa->isActive() && !ob->isActive()) {
            SleepPair(&pair);  // takes it out of awake_pairs: the same index now holds another
            continue;
        }
        // Taken before FreePair clears the pair, and as references, because a collider may be
        // destroyed before delivery.
        exits.push_back({pair.trigger, Ref<Collider>(pair.a->collider), Ref<Collider>(pair.b->collider),
                         Ref<Rigidbody>(BodyOf(pair.a)), Ref<Rigidbody>(BodyOf(pair.b))});
        // Also takes the pair out of awake_pairs and moves the last one into its place, so the
        // index must not advance.
        FreePair(&pair);
    }
}

// A pair is in awake_pairs exactly while `asleep` is false, and awake_index has meaning only then.
void WorldImpl::WakePair(PairState* pair) {
    if (!pair->asleep) return;
    pair->asleep = false;
    pair->awake_index = awake_pairs.size();
    awake_pairs.push_back(pair);
}

void WorldImpl::SleepPair(PairState* pair) {
    if (pair->asleep) return;
    // Removes in constant time by moving the last pair into the gap: putting p to sleep in [p, q,
    // r] leaves [r, q] with r at index 0. If the pair is itself the last, it is written over
    // itself and then popped.
    PairState* moved = awake_pairs.back();
    awake_pairs[pair->awake_index] = moved;
    moved->awake_index = pair->awake_index;
    awake_pairs.pop_back();
    pair->asleep = true;
}

// The exit pass looks only at awake pairs, so a sleeping pair has to be woken before its end can
// be noticed.
void WorldImpl::WakePairsOf(ColliderSlot* slot) {
    for (PairState* p : slot->pairs) WakePair(p);
}

void WorldImpl::WakePairsOf(BodySlot* body) {
    for (ColliderSlot* part : body->parts) WakePairsOf(part);
    for (ColliderSlot* trigger : body->triggers) WakePairsOf(trigger);
}

PairState* WorldImpl::FindPair(ColliderSlot* a, ColliderSlot* b) const {
    // Search the side with fewer pairs: a floor may touch thousands of boxes.
    const ColliderSlot* self = a->pairs.size() <= b->pairs.size() ? a : b;
    const ColliderSlot* other = self == a ? b : a;
    for (PairState* p : self->pairs)
        if (p->Other(self) == other) return p;
    return nullptr;
}

PairState* WorldImpl::NewPair(ColliderSlot* a, ColliderSlot* b) {
    PairState* p;
    if (!free_pairs.empty()) {
        p = free_pairs.back();
        free_pairs.pop_back();
    } else {
        // Slots, events and awake_pairs hold plain pointers to pairs, so the pool must not move
        // its elements as it grows.
        p = &pair_pool.emplace_back();
    }
    *p = PairState{};
    p->a = a;
    p->b = b;
    p->serial = next_serial++;
    p->index_in_a = a->pairs.size();
    a->pairs.push_back(p);
    p->index_in_b = b->pairs.size();
    b->pairs.push_back(p);
    // WakePair ignores a pair that is already awake; starting as asleep makes it enter the new
    // pair in awake_pairs.
    p->asleep = true;
    WakePair(p);
    return p;
}

void WorldImpl::FreePair(PairState* pair) {
    // Fills the gap with the slot's last pair and corrects the index which that pair keeps for
    // this slot, on whichever of its sides the slot is.
    auto unlink = [pair](ColliderSlot* slot, std::size_t index) {
        PairState* moved = slot->pairs.back();
        slot->pairs[index] = moved;
        slot->pairs.pop_back();
        if (moved != pair) (moved->a == slot ? moved->index_in_a : moved->index_in_b) = index;
    };
    unlink(pair->a, pair->index_in_a);
    unlink(pair->b, pair->index_in_b);
    SleepPair(pair);
    // Queued events compare this serial with their own, so clearing it cancels those still
    // waiting. No live pair may therefore carry 0.
    pair->serial = 0;
    pair->a = pair->b = nullptr;
    free_pairs.push_back(pair);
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
void Deliver(PendingEvent::Type type, bool trigger, Collider& a, Rigidbody* body_a, Collider& b, Rigidbody* body_b,
             const ContactData& contacts, Valid&& valid) {
    auto side = [&](Collider& self, Rigidbody* self_body, Collider& other, Rigidbody* other_body, bool is_a) {
        GameObject& own = self.gameObject();
        GameObject* body_object = self_body ? &self_body->gameObject() : nullptr;
        if (trigger) {
            Send(type, own, other);
            if (body_object && body_object != &own && valid()) Send(type, *body_object, other);
            return;
        }
        const Collision c = MakeCollision(other, other_body, contacts, is_a, self);
        Send(type, own, c);
        if (body_object && body_object != &own && valid()) Send(type, *body_object, c);
    };
    side(a, body_a, b, body_b, true);
    // When both bodies sit on other objects than their colliders, one event makes four calls: a's
    // object, a's body object, then the same for b.
    if (valid()) side(b, body_b, a, body_a, false);
}

const ContactData kNoContacts;

}  // namespace

// Has to run before manifolds are destroyed while events still wait. It starts at next_event
// because the event being delivered already has its own copy of the contacts.
void WorldImpl::ManifoldsMayGo() {
    for (std::size_t i = next_event; i < events.size(); ++i) {
        PendingEvent& e = events[i];
        if (!e.manifold) continue;
        e.copied = std::make_shared<ContactData>();
        CopyContacts(*e.manifold, e.swapped, *e.copied);
        e.manifold = nullptr;
    }
}

void WorldImpl::DispatchEvents() {
    // Callbacks may end pairs, remove colliders or add new ones; each event is checked again
    // right before it is delivered.
    ContactData contacts;
    for (next_event = 0; next_event < events.size();) {
        // next_event moves on before delivery, so ManifoldsMayGo leaves the current event alone.
        // `valid` reads `e` again after callbacks, so `events` must not grow or be cleared during
        // this loop.
        const PendingEvent& e = events[next_event++];
        auto valid = [&] { return e.pair->serial == e.pair_serial; };
        if (!valid()) continue;
        const ContactData* data = &kNoContacts;
        if (e.manifold) {
            CopyContacts(*e.manifold, e.swapped, contacts);
            data = &contacts;
        } else if (e.copied) {
            data = e.copied.get();
        }
        Deliver(e.type, e.trigger, *e.a->collider, BodyOf(e.a), *e.b->collider, BodyOf(e.b), *data, valid);
    }
    events.clear();
    next_event = 0;
    std::vector<PendingExit> list;
    // Swapping into a local list keeps the loop steady even if a callback leads to changes in
    // `exits`.
    list.swap(exits);
    for (const PendingExit& x : list) {
        Collider* a = x.a.Get();
        Collider* b = x.b.Get();
        // An exit needs both colliders; if one has been destroyed, neither side is told.
        if (!a || !b) continue;
        Deliver(PendingEvent::Exit, x.trigger, *a, x.body_a.Get(), *b, x.body_b.Get(), kNoContacts,
                [&] { return x.a && x.b; });
    }
    list.clear();
    if (exits.empty()) exits.swap(list);  // keep the capacity for the next step
}

// Ends the pairs without any callback. Each FreePair shortens the list, and working from the back
// means no other pair of this slot has to move.
void WorldImpl::ForgetPairsOf(ColliderSlot* slot) {
    while (!slot->pairs.empty()) FreePair(slot->pairs.back());
}

void WorldImpl::DropPairsOf(ColliderSlot* slot) {
    if (slot->pairs.empty()) return;
    auto unloading = [this](const ColliderSlot* s) {
        const Scene* scene = s->collider->gameObject().scene();
        return std::find(unloading_scenes.begin(), unloading_scenes.end(), scene) != unloading_scenes.end();
    };
    // Exits are gathered, then the pairs freed, and only then are callbacks made, since these may
    // change the slot's pairs or remove the slot. Nothing after ForgetPairsOf may touch `slot`.
    std::vector<PendingExit> list;
    for (PairState* pair : slot->pairs) {
        // A pair ends silently only if both sides are in scenes being unloaded; a collider in a
        // scene that stays is still told.
        if (!unloading_scenes.empty() && unloading(pair->a) && unloading(pair->b)) continue;
        list.push_back({pair->trigger, Ref<Collider>(pair->a->collider), Ref<Collider>(pair->b->collider),
                        Ref<Rigidbody>(BodyOf(pair->a)), Ref<Rigidbody>(BodyOf(pair->b))});
    }
    ForgetPairsOf(slot);
    for (const PendingExit& x : list) {
        Collider* a = x.a.Get();
        Collider* b = x.b.Get();
        if (!a || !b) continue;
        Deliver(PendingEvent::Exit, x.trigger, *a, x.body_a.Get(), *b, x.body_b.Get(), kNoContacts,
                [&] { return x.a && x.b; });
    }
}

}  // namespace engine::physics_detail
