// "Other/FreeCamera": the spectator camera a player gets when it dies in a match — a main camera
// with ears, flown by FreeFlyCamera through a small character controller so it stays out of walls.
#pragma once

namespace engine {
class Engine;
}

namespace game {

inline constexpr const char* kFreeCameraPath = "Other/FreeCamera";

// Registers the template with the engine's resources (again for the same engine changes nothing).
void RegisterFreeCameraTemplate(engine::Engine& engine);

}  // namespace game
