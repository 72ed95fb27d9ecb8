// Templates "Objects/<name>" for every object of the item catalogue, made on first use: a simple
// prop of boxes and cylinders whose look follows the item's icon recipe (its pictogram kind and
// colour), tagged "Object", with a NetworkView that streams its NetworkTransform. Names that are
// no catalogue object have no template.
#pragma once

#include <span>
#include <string_view>

#include "engine/render/mesh_builder.h"
#include "math/color.h"

namespace engine {
class Engine;
}

namespace game {

// The parts of a prop of pictogram kind `shape` in colour `body` (a crate for kinds without a
// drawing of their own). Parts sit on y = 0 and are centred on x and z.
std::vector<engine::ShapePart> PropParts(std::string_view shape, math::Color body);

// Adds the loader of "Objects/<name>" templates to the engine's resources (once per engine).
void RegisterObjectTemplates(engine::Engine& engine);

}  // namespace game
