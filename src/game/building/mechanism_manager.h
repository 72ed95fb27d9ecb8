// MechanismManager: the scene's finder of the door or sign the local player looks at. The HUD's
// use button aims a ray of 8 units from the player's camera and uses the door it hits; the sign
// editor forwards text and colour to the sign last aimed at. It holds the sign colours.
#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_instance.h"
#include "game/play_scene/play_scene_interfaces.h"
#include "math/color.h"

namespace engine {
class GameObject;
}

namespace game {

class Mechanism;

class MechanismManager final : public IMechanismManager {
public:
    static constexpr bool kDisallowMultiple = true;
    static constexpr float kUseRange = 8.0f;
    static engine::SceneInstance<MechanismManager> Instance;

    // White, black, red, orange, yellow, green, blue, purple.
    static std::vector<math::Color> DefaultSignColors();

    std::vector<math::Color> sign_colors = DefaultSignColors();
    engine::Ref<Mechanism> current_mechanism;
    // A camera to aim from instead of the local player's (free camera, tests); empty normally.
    engine::Ref<engine::GameObject> camera;

    void UseMechanism() override;
    void SetMechanism(Mechanism* mech);
    void SetSignText(const std::string& text) override;
    void SetSignColor(int color) override { SetSingColor(color); }
    void SetSingColor(int color);
    // The entry for a colour number, clamped into the table (white for an empty table).
    math::Color GetSignColor(int number) const;

    // The colour of `number` from the engine's manager, or from the default table without one.
    static math::Color ColorFor(engine::Engine& engine, int number);
    // The aiming camera: `camera` when set, else the local player's.
    engine::GameObject* AimCamera() const;

protected:
    void Created() override;
    void Update() override;  // the virtual button "Use" (the HUD's use button, a desktop key)
    void Destroyed() override;
};

}  // namespace game
