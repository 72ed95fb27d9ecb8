/*
 * Input is split between two clocks: Update turns the view and latches the jump button each frame,
 * while FixedUpdate applies movement to the body each physics step. Created collects the
 * components, and FirstActive prepares the owner's body or shuts a copy down. Move then probes the
 * ground, builds a direction and either sets a flying velocity or adds forces for walking. Gravity
 * is applied by hand, so the body's own gravity stays off while this component drives it.
 */
#include "game/character/player_controller_rigidbody.h"

#include <algorithm>
#include <array>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/network/network_view.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/character/animation_sync.h"
#include "game/play_scene/player_manager.h"

namespace game {

namespace {
// Input and directions shorter than this count as none.
constexpr float kDeadLength = 0.00001f;

// Guards the division by length, so no input or zero gravity yields a zero vector.
math::Vec3 UnitOrZero(math::Vec3 v) { return v.Length() > kDeadLength ? v.Normalized() : math::Vec3{}; }
}  // namespace

// Without a network view the character counts as owned.
bool PlayerControllerRigidbody::IsMine() const {
    const auto* view = GetComponent<engine::NetworkView>();
    return !view || view->IsMine();
}

// The ownership test also rejects copies that have not yet run FirstActive and switched themselves
// off. Returns null when no character qualifies.
PlayerControllerRigidbody* PlayerControllerRigidbody::Local(engine::Engine& engine) {
    for (PlayerControllerRigidbody* c : engine.FindObjectsOfType<PlayerControllerRigidbody>())
        if (c->enabled() && c->IsMine() && !c->gameObject().IsDestroyRequested()) return c;
    return nullptr;
}

void PlayerControllerRigidbody::Created() {
    m_rigidbody = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    collider = engine::Ref<engine::CapsuleCollider>(GetComponent<engine::CapsuleCollider>());
    animSync = engine::Ref<AnimationSync>(GetComponent<AnimationSync>());
    player_manager = engine::Ref<PlayerManager>(GetComponent<PlayerManager>());
}

void PlayerControllerRigidbody::FirstActive() {
    if (!IsMine()) {
        // Made kinematic so that physics forces do not compete with the position set from outside.
        if (m_rigidbody) m_rigidbody->SetKinematic(true);
        SetEnabled(false);
        return;
    }
    if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(engine())) Gravity = physics->gravity();
    if (camera) {
        camera->SetActive(true);
        mouseLook.Init(transform(), camera->transform());
    }
    rotate = true;
    if (m_rigidbody) {
        m_rigidbody->SetFreezeRotation(true);
        // Move adds Gravity itself; with the body's own gravity left on, it would fall under both.
        m_rigidbody->SetUseGravity(false);
    }
    owner_started_ = true;
}

void PlayerControllerRigidbody::Update() {
    const engine::Input& input = engine().input();
    move = input.GetAxisRaw("Horizontal") != 0 || input.GetAxisRaw("Vertical") != 0;
    if (camera) mouseLook.LookRotation(transform(), camera->transform());
    // A button press lasts one frame and a frame may have no physics step, so the press is stored
    // for Move.
    if (input.GetButtonDown("Jump")) jump = true;
}

void PlayerControllerRigidbody::FixedUpdate() {
    // Physics steps that come before the owner's FirstActive must not move the body.
    if (!owner_started_ || !m_rigidbody) return;
    if (player_manager && player_manager->player_state == PlayerManager::PlayerState::Sit) {
        // A seated body is held out of the simulation; the first step after standing up makes it
        // dynamic again.
        m_rigidbody->SetKinematic(true);
        return;
    }
    m_rigidbody->SetKinematic(false);
    Move();
}

void PlayerControllerRigidbody::Move() {
    engine::Rigidbody& body = *m_rigidbody;
    const math::Vec3 down = UnitOrZero(Gravity);

    // The probe starts at the capsule's centre: the character's pivot is at its feet.
    math::Vec3 origin = body.position();
    // With the centre 1 unit above the feet, the default probe of 1.1 still finds ground 0.1 below
    // them.
    if (collider) origin = collider->transform().TransformPoint(collider->center());
    grounded = false;
    if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(engine()); physics && down.SqrLength() > 0) {
        // The probe starts inside the character's own capsule, so the character is left out of the
        // query.
        const std::array<const engine::GameObject*, 1> self{&gameObject()};
        grounded = physics->Raycast(origin, down, GroundHeight, engine::kAllLayers, engine::QueryTriggers::Ignore, self)
                       .has_value();
    }

    const engine::Input& input = engine().input();
    math::Vec3 i{input.GetAxisRaw("Horizontal"), 0, input.GetAxisRaw("Vertical")};
    // Unit length keeps diagonal movement, (1, 0, 1), from being about 1.41 times faster.
    i = UnitOrZero(i);

    math::Vec3 direction;
    if ((space || fly) && camera)
        direction = UnitOrZero(camera->transform().TransformDirection(i));
    else
        direction = transform().TransformDirection(i);

    if (fly) {
        math::Vec3 velocity = direction * fly_speed;
        // The flying capsule is a trigger and goes through walls, but not down through the floor:
        // under the floor there is nothing to stand on once flying stops.
        if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(engine()); physics && velocity.y < 0) {
            const float step = engine().time().FixedDelta();
            const float feet = origin.y - body.position().y;
            const std::array<const engine::GameObject*, 1> self{&gameObject()};
            // The ray reaches from the centre to the feet plus this step's descent. With the
            // centre 0.9 up, a speed of -10 and a 0.02 s step, it is 1.1 long; a floor at 1.0
            // leaves 0.1 to fall, so the speed becomes -5. The max prevents an upward push when
            // the floor is already above the feet.
            if (auto floor = physics->Raycast(origin, {0, -1, 0}, feet - velocity.y * step, engine::kAllLayers,
                                              engine::QueryTriggers::Ignore, self))
                velocity.y = -std::max(0.0f, floor->distance - feet) / step;
        }
        body.SetVelocity(velocity);
        return;
    }

    // Working in the body's frame lets x and z be limited while y is handled apart.
    const math::Vec3 target = transform().InverseTransformDirection(direction * playerSpeed);
    const math::Vec3 velocity = transform().InverseTransformDirection(body.velocity());
    math::Vec3 change = target - velocity;
    const float limit = grounded ? GroundControl : AirControl;
    const float length = change.Length();
    // From rest on level ground the wanted change is 5 and the limit 1, so one step adds 1 unit of
    // speed.
    if (length > limit) {
        change.x *= limit / length;
        change.z *= limit / length;
    }
    change.y = 0;
    if (jump && grounded) {
        // Cancels the present vertical speed: falling at -2 needs a change of 7 to leave at 5.
        change.y = JumpVelocity - velocity.y;
        if (animSync) animSync->Jump();
        Jumped.Invoke();
    }
    body.AddForce(transform().TransformDirection(change), engine::ForceMode::VelocityChange);
    // Multiplying by mass makes the acceleration equal Gravity whatever the body weighs.
    body.AddForce(Gravity * body.mass(), engine::ForceMode::Force);
    jump = false;
}

void PlayerControllerRigidbody::Fly() {
    fly = !fly;
    if (collider) collider->SetTrigger(fly);
}

// Without this, the next look step would turn body and camera back to the targets held from
// before.
void PlayerControllerRigidbody::ResetCamera() {
    if (camera) mouseLook.Init(transform(), camera->transform());
}

// Hands the body back to ordinary physics at rest. A kinematic body, such as a copy's, has its
// velocities left alone.
void PlayerControllerRigidbody::Disabled() {
    if (!m_rigidbody) return;
    m_rigidbody->SetUseGravity(true);
    if (!m_rigidbody->isKinematic()) {
        m_rigidbody->SetVelocity({});
        m_rigidbody->SetAngularVelocity({});
    }
}

}  // namespace game
