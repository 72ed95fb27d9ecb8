// The templates of building: the thirteen blocks under "Blocks/", the ten placement previews
// under "VisualObjects/", the door and sign under "Mechanism/", and the block debris
// "Particle/BlockParticle" with its piece. Also the layers building uses.
#pragma once

namespace engine {
class Engine;
}

namespace game {

// Player characters; the aiming ray skips them.
inline constexpr int kPlayerLayer = 8;
// Previews and debris; the aiming ray skips them too.
inline constexpr int kPreviewLayer = 9;

void RegisterBuildingTemplates(engine::Engine& engine);

}  // namespace game
