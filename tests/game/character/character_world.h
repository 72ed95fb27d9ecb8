// CharacterWorld: a headless world for the player character: physics, a flat ground whose top is
// y = 0, an event system, the game's character templates and, when asked, the HUD. Frames of 20 ms
// make one physics step each, so tests can count steps.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/network/network_view.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/event_system.h"
#include "game/character/character_registration.h"
#include "game/hud/gui_manager_hud.h"
#include "game/scenes/my_player.h"
#include "game/hud/gui_manager.h"
#include "game/hud/gui_manager_hud.h"
#include "support/test_world.h"

namespace character_test {

inline constexpr float kStep = 0.02f;

// Adds the ground box and the event system to the scene being built.
inline void BuildGround(engine::Engine& e, engine::Scene&) {
    engine::GameObject* ground = e.CreateGameObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});
    e.CreateGameObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
}

// Prepares a world: physics, the game's character templates, the look and movement axes (as the
// keyboard bindings register them on desktop), and the scene "Ground".
inline void PrepareWorld(testing_support::TestWorld& w) {
    w.engine().AddSubsystem<engine::PhysicsWorld>();
    game::RegisterCharacter(w.engine());
    game::RegisterHud(w.engine());
    game::RegisterPlayerTemplate(w.engine());
    for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"})
        if (!w.input().AxisExists(axis)) w.input().RegisterAxis(axis);
    w.RegisterScene("Ground", BuildGround);
}

struct CharacterWorld {
    testing_support::TestWorld w;

    explicit CharacterWorld(bool with_hud = true) {
        PrepareWorld(w);
        w.Start("Ground");
        if (with_hud) w.engine().Instantiate(game::kPlayerHudPath);
    }
    engine::Engine& engine() { return w.engine(); }

    engine::GameObject* Spawn(math::Vec3 position = {}, math::Quat rotation = {}) {
        return w.engine().Instantiate(game::kMyPlayerPath, position, rotation);
    }
    // Frames of one physics step each.
    void Steps(int n) { w.Step(n, kStep); }
    void SetAxes(float horizontal, float vertical) {
        w.input().SetAxis("Horizontal", horizontal);
        w.input().SetAxis("Vertical", vertical);
    }
};

}  // namespace character_test
