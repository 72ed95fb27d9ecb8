/*
 * Finds the mechanism in front of the player and passes uses and sign edits to it. Each frame
 * Update polls the "Use" button; UseMechanism casts a ray from AimCamera, remembers what it hit in
 * current_mechanism and works it if it is a door. SetSignText and SetSingColor act on that
 * remembered mechanism, so an aim or a SetMechanism call has to come first. The sign colour table
 * is kept here too, with a static way in for code that may run without a manager.
 */
#include "game/building/mechanism_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/network/network_view.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/building/mechanism.h"
#include "game/building/room_rules.h"
#include "game/play_scene/game_manager.h"
#include "game/play_scene/player_manager.h"

namespace game {

engine::SceneInstance<MechanismManager> MechanismManager::Instance;

std::vector<math::Color> MechanismManager::DefaultSignColors() {
    return {
        {1, 1, 1, 1},          {0.08f, 0.08f, 0.08f, 1}, {0.86f, 0.16f, 0.14f, 1}, {0.98f, 0.55f, 0.1f, 1},
        {0.98f, 0.88f, 0.2f, 1}, {0.2f, 0.7f, 0.25f, 1},  {0.18f, 0.4f, 0.9f, 1},  {0.55f, 0.25f, 0.75f, 1},
    };
}

void MechanismManager::Created() { Instance.Set(this); }
void MechanismManager::Destroyed() { Instance.Clear(this); }

void MechanismManager::Update() {
    if (engine().input().GetButtonDown("Use")) UseMechanism();
}

math::Color MechanismManager::GetSignColor(int number) const {
    if (sign_colors.empty()) return math::Color::White();
    const int last = static_cast<int>(sign_colors.size()) - 1;
    // With the eight default colours, -1 gives entry 0 and 12 gives entry 7.
    return sign_colors[static_cast<std::size_t>(std::clamp(number, 0, last))];
}

math::Color MechanismManager::ColorFor(engine::Engine& engine, int number) {
    if (auto* m = engine.FindObjectOfType<MechanismManager>()) return m->GetSignColor(number);
    // Built once and kept, so signs in a scene without a manager do not rebuild the table for each
    // lookup.
    static const std::vector<math::Color> defaults = DefaultSignColors();
    return defaults[static_cast<std::size_t>(std::clamp(number, 0, static_cast<int>(defaults.size()) - 1))];
}

// An explicitly set camera wins. Otherwise the path runs through GameManager to its player; a
// missing manager or a player of another type gives null, which UseMechanism takes as nothing to
// aim from.
engine::GameObject* MechanismManager::AimCamera() const {
    if (engine::GameObject* c = camera.Get()) return c;
    engine::Engine::Scope scope(engine());
    if (GameManager* gm = GameManager::Instance.Get())
        if (auto* pm = dynamic_cast<PlayerManager*>(gm->player_data.player_manager.Get()))
            return pm->camera.Get();
    return nullptr;
}

void MechanismManager::SetMechanism(Mechanism* mech) { current_mechanism = engine::Ref<Mechanism>(mech); }

void MechanismManager::UseMechanism() {
    engine::GameObject* cam = AimCamera();
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(engine());
    if (!cam || !physics) return;
    // Triggers are ignored, so a trigger volume in front of a door does not stop the ray. The
    // nearest solid hit decides, and a wall before the door blocks its use.
    const auto hit = physics->Raycast(cam->transform().position(), cam->transform().forward(), kUseRange,
                                      engine::kAllLayers, engine::QueryTriggers::Ignore);
    if (!hit || !hit->collider->CompareTag("Mechanism")) return;
    // The collider may sit on a child, such as a door's leaf, while the Mechanism is on the root.
    Mechanism* mech = hit->root().gameObject().GetComponent<Mechanism>();
    if (!mech) return;
    // Remembered before the ownership test and for signs too, as the sign editor relies on it. A
    // later ray that misses leaves the previous target in place.
    current_mechanism = engine::Ref<Mechanism>(mech);
    auto* view = mech->GetComponent<engine::NetworkView>();
    if (CurrentRoomMode(engine()) != RoomMode::Private || OwnsObject(view)) {
        // A sign needs no action beyond being remembered. A door in a PvP room gets this far, and
        // Use then ignores it.
        if (mech->type == Mechanism::MechanismType::Door) mech->Use();
    } else {
        WarnNotYourObject(engine(), OwnerNickname(engine(), view));
    }
}

void MechanismManager::SetSignText(const std::string& text) {
    Mechanism* m = current_mechanism.Get();
    // The reference can be empty, or the target may be destroyed but not yet gone. Empty text is
    // dropped, so a sign cannot be blanked this way.
    if (!m || m->destroyed || text.empty()) return;
    m->SetSignText(text);
}

void MechanismManager::SetSingColor(int color) {
    Mechanism* m = current_mechanism.Get();
    if (!m || m->destroyed) return;
    m->SetColor(color);
}

}  // namespace game
