// BlockMaterial: the shared engine::Material of a block material number, made from the
// generated texture "Materials/<number>" on first use and kept with the engine's resources
// (type engine::Material, same path), so every block, debris piece and ground plane of that
// number shares one material.
#pragma once

#include "engine/render/material.h"

namespace engine {
class Engine;
}

namespace game {

// The material of `number`; nullptr for a number that has no texture (outside 0..108).
engine::MaterialPtr BlockMaterial(engine::Engine& engine, int number);

}  // namespace game
