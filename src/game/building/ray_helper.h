// RayHelper: the interaction probe on the player object. For the local player only, every 0.25 s
// it looks up to 8 units along the camera's view and shows or hides the HUD's sit-down button
// (vehicles), use button (doors) and sign editor (signs this player may edit; in a private room
// only the player's own), making the sign the one the editor changes.
#pragma once

#include <optional>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/physics/physics_types.h"

namespace engine {
class GameObject;
}

namespace game {

class IGuiManager;

class RayHelper final : public engine::Component {
public:
    static constexpr float kInterval = 0.25f;
    static constexpr float kRange = 8.0f;

    engine::Ref<engine::GameObject> camera;
    std::optional<engine::RaycastHit> hit;
    engine::Ref<IGuiManager> gui_manager;

    // One look: runs every kInterval seconds, callable directly.
    void Probe();

protected:
    void FirstActive() override;

private:
    engine::Routine ProbeLoop();
};

}  // namespace game
