// Generated content as engine resources. After RegisterContent:
//  - "Materials/<number>" and "Materials/<name>" (e.g. "Materials/0", "Materials/brick1") are
//    the 109 block material textures (engine::Image), the same image under both paths;
//  - "Icons/<item name>" loads the icon of any catalogue entry (rendered on first use, then
//    kept); names that are not in the catalogue load nothing.
#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace game {

// The resource path of a block material number: "Materials/" + number.
std::string MaterialPath(int number);

// Registers the materials and the icon loader with the engine's resources. Calling it again
// for the same engine changes nothing. A table that cannot be read is logged as an error and
// registers nothing from it.
void RegisterContent(engine::Engine& engine);

}  // namespace game
