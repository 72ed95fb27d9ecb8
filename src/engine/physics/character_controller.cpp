// The character controller's movement: capsule sweeps with sliding, a step-up/step-down pass for
// stairs and slopes, and a push out of anything that moved into the capsule.
#include "engine/physics/character_controller.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"

namespace engine {

using namespace physics_detail;

namespace {

constexpr int kSlideIterations = 4;
constexpr int kRecoverIterations = 4;

struct SweepHit {
    float distance;
    btVector3 normal;
    btVector3 point;
};

bool Blocks(const ColliderSlot* slot, const Transform& self) { return BlocksOutside(slot, self); }

class SweepCallback final : public btCollisionWorld::ClosestConvexResultCallback {
public:
    SweepCallback(const WorldImpl& world, const btCollisionObject* self_object, const Transform& self,
                  const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), world_(world), self_object_(self_object), self_(self), dir_(to - from) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object != self_object_ && object->hasContactResponse();
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
        if (!Blocks(world_.Resolve(r.m_hitCollisionObject, ChildIndexOf(r.m_localShapeInfo)), self_)) return m_closestHitFraction;
        const btVector3 normal = normal_in_world ? r.m_hitNormalLocal
                                                 : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces we are leaving or sliding along do not stop the move.
        if (normal.dot(dir_) >= 0) return m_closestHitFraction;
        r.m_hitNormalLocal = normal;
        return ClosestConvexResultCallback::addSingleResult(r, true);
    }

private:
    const WorldImpl& world_;
    const btCollisionObject* self_object_;
    const Transform& self_;
    btVector3 dir_;
};

class PenetrationCallback final : public btCollisionWorld::ContactResultCallback {
public:
    PenetrationCallback(const WorldImpl& world, const btCollisionObject* self_object, const Transform& self)
        : world_(world), self_object_(self_object), self_(self) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object != self_object_ && object->hasContactResponse();
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        const float depth = -cp.getDistance();
        if (depth <= 0) return 0;
        const bool self_is_0 = w0->getCollisionObject() == self_object_;
        const btCollisionObject* other = self_is_0 ? w1->getCollisionObject() : w0->getCollisionObject();
        if (!Blocks(world_.Resolve(other, self_is_0 ? index1 : index0), self_)) return 0;
        // The normal points from body 1 towards body 0.
        const btVector3 out = self_is_0 ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        if (depth > deepest) {
            deepest = depth;
            push = out * depth;
        }
        return 0;
    }

    float deepest = 0;
    btVector3 push{0, 0, 0};

private:
    const WorldImpl& world_;
    const btCollisionObject* self_object_;
    const Transform& self_;
};

}  // namespace

void CharacterController::SetRadius(float radius) {
    if (!std::isfinite(radius) || radius <= 0) {
        Log::Warning("CharacterController on '" + name() + "': radius refused");
        return;
    }
    radius_ = radius;
    height_ = std::max(height_, 2 * radius_);
    ShapeChanged();
}

void CharacterController::SetHeight(float height) {
    if (!std::isfinite(height)) {
        Log::Warning("CharacterController on '" + name() + "': height refused");
        return;
    }
    height_ = std::max(height, 2 * radius_);
    ShapeChanged();
}

CollisionFlags CharacterController::Move(math::Vec3 motion) {
    flags_ = kCollidedNone;
    if (!Finite(motion)) return flags_;
    Transform& t = transform();
    const float dt = engine().time().Delta();
    if (!world_ || !slot_) {
        // Not in a world: nothing can block it.
        t.SetPosition(t.position() + motion);
        velocity_ = dt > 0 ? motion / dt : math::Vec3{};
        grounded_ = false;
        return flags_;
    }
    WorldImpl& w = world_->impl();
    w.Flush();
    if (!slot_->registered || !slot_->object) return flags_;
    btCollisionObject& object = *slot_->object;
    const auto* shape = static_cast<const btConvexShape*>(slot_->shape.get());

    // Where the capsule is now: the transform may have moved since the last step.
    btVector3 pos = w.ColliderPose(*this, slot_->scale).getOrigin();
    const btVector3 start = pos;
    const btQuaternion upright = btQuaternion::getIdentity();
    auto place = [&](const btVector3& p) { object.setWorldTransform(btTransform(upright, p)); };

    auto sweep = [&](const btVector3& from, const btVector3& to) -> std::optional<SweepHit> {
        const btVector3 d = to - from;
        if (d.length2() < 1e-12f) return std::nullopt;
        SweepCallback cb(w, &object, t, from, to);
        w.world.convexSweepTest(shape, btTransform(upright, from), btTransform(upright, to), cb, 0);
        if (!cb.hasHit()) return std::nullopt;
        btVector3 n = cb.m_hitNormalWorld;
        if (n.length2() > 1e-12f) n.normalize();
        return SweepHit{cb.m_closestHitFraction * d.length(), n, cb.m_hitPointWorld};
    };

    // Something may have moved into the capsule since the last move: step out of it first.
    for (int i = 0; i < kRecoverIterations; ++i) {
        place(pos);
        PenetrationCallback cb(w, &object, t);
        w.world.contactTest(&object, cb);
        if (cb.deepest <= 0) break;
        pos += cb.push + cb.push.normalized() * skin_width * 0.5f;
    }

    const float skin = std::max(skin_width, 1e-4f);
    const float min_walkable_y = std::cos(std::clamp(slope_limit, 0.0f, 90.0f) * math::kDeg2Rad) - 1e-4f;
    const btVector3 up(0, 1, 0);
    auto walkable = [&](const btVector3& n) { return n.y() >= min_walkable_y; };
    // Something to stand on: a walkable surface, or the edge of one (the rounded bottom of the
    // capsule meets a step's edge with a steep normal, though the step's top is flat).
    const float feet = start.y() - slot_->geom.half_segment - slot_->geom.radius;
    auto ground = [&](const SweepHit& hit) {
        if (walkable(hit.normal)) return true;
        // Only edges within a step of where the feet were: a rounded capsule must not creep up
        // a higher ledge one frame at a time.
        if (hit.normal.y() <= 0 || hit.point.y() - feet > std::max(step_offset, 0.0f) + skin) return false;
        btVector3 inward(hit.point.x() - pos.x(), 0, hit.point.z() - pos.z());
        if (inward.length2() < 1e-10f) return false;
        inward.normalize();
        const btVector3 from = hit.point + inward * 0.02f + up * 0.05f;
        SolidRayCallback ray(w, &object, t, from, from - up * 0.1f);
        w.world.rayTest(from, from - up * 0.1f, ray);
        return ray.hasHit() && walkable(ray.m_hitNormalWorld.normalized());
    };
    auto add_flag = [&](CollisionFlags f) { flags_ = static_cast<CollisionFlags>(flags_ | f); };

    // Moves along `move`, sliding along what it meets. On the horizontal pass, steep surfaces are
    // treated as vertical walls so that sliding never climbs them.
    auto slide = [&](btVector3 move, bool horizontal) {
        const btVector3 wanted = move;
        for (int i = 0; i < kSlideIterations; ++i) {
            const float len = move.length();
            if (len < 1e-6f) break;
            const btVector3 dir = move / len;
            const auto hit = sweep(pos, pos + dir * (len + skin));
            if (!hit) {
                pos += move;
                break;
            }
            const float approach = std::max(-dir.dot(hit->normal), 0.2f);
            const float travel = std::clamp(hit->distance - skin / approach, 0.0f, len);
            pos += dir * travel;
            if (ground(*hit)) {
                add_flag(kCollidedBelow);
            } else if (hit->normal.y() < -0.5f) {
                add_flag(kCollidedAbove);
            } else {
                add_flag(kCollidedSides);
            }
            move -= dir * travel;
            btVector3 plane = hit->normal;
            if (horizontal && !walkable(plane)) {
                plane.setY(0);
                if (plane.length2() < 1e-8f) break;
                plane.normalize();
            }
            move -= plane * move.dot(plane);
            if (horizontal) move.setY(std::max(move.y(), 0.0f));
            if (move.dot(wanted) <= 0) break;  // would turn back: stuck in a corner
        }
    };

    const float rise = std::max(motion.y, 0.0f);
    const float fall = std::max(-motion.y, 0.0f);
    const btVector3 horizontal(motion.x, 0, motion.z);
    const bool moving_sideways = horizontal.length2() > 1e-12f;
    const bool long_enough = btVector3(motion.x, motion.y, motion.z).length() >= min_move_distance;

    if (long_enough) {
        // 1. Up: the upward part of the move, plus the step height when walking on the ground.
        const float step = (grounded_ && moving_sideways) ? std::max(step_offset, 0.0f) : 0.0f;
        float stepped = 0;
        if (rise + step > 0) {
            const auto hit = sweep(pos, pos + up * (rise + step + skin));
            const float moved = hit ? std::clamp(hit->distance - skin, 0.0f, rise + step) : rise + step;
            pos += up * moved;
            if (hit && rise > 0 && moved < rise + skin) add_flag(kCollidedAbove);
            stepped = std::max(moved - rise, 0.0f);
        }
        // 2. Across, sliding along walls.
        if (moving_sideways) slide(horizontal, true);
        // 3. Down: back down the step, plus the downward part of the move.
        const float down = stepped + fall;
        if (down > 0) {
            const auto hit = sweep(pos, pos - up * (down + skin));
            if (!hit) {
                pos -= up * down;
            } else if (ground(*hit)) {
                pos -= up * std::clamp(hit->distance - skin, 0.0f, down);
                add_flag(kCollidedBelow);
            } else {
                slide(-up * down, false);
            }
        }
    }

    // Grounded: touched walkable ground below, or stands on it within a small gap.
    grounded_ = (flags_ & kCollidedBelow) != 0;
    if (!grounded_ && motion.y <= 0) {
        const auto hit = sweep(pos, pos - up * (skin * 2 + 0.02f));
        grounded_ = hit && ground(*hit);
    }

    place(pos);
    w.world.updateSingleAabb(&object);
    const btVector3 delta = pos - start;
    t.SetPosition(t.position() + FromBt(delta));
    slot_->version = t.Version();
    velocity_ = dt > 0 ? FromBt(delta) / dt : math::Vec3{};
    return flags_;
}

}  // namespace engine
