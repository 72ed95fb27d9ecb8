// The ground environments of the play scene, built from blocks and boxes. The play scene shows
// one of them by its map texture number (GameManager): the default map is a flat ground plane
// whose material follows the number; 1000 shows the construction site, 2000 the builders' yard.
#pragma once

#include "engine/render/mesh_renderer.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class SceneKit;

// Half the side of every environment's ground, in units.
inline constexpr float kGroundHalfSize = 100;
// The block material of the ground until the map texture number is applied.
inline constexpr int kDefaultGroundMaterial = 0;

// The default map: "Map" with its ground plane "CreativeMap" (returned through `ground`).
engine::GameObject* BuildDefaultMap(SceneKit& kit, engine::MeshRenderer*& ground);
// A dirt site with a concrete foundation, half-built brick walls, scaffolding along one of them,
// a tower crane with a load on its hook, stacked materials and a fence round it.
engine::GameObject* BuildConstructionSite(SceneKit& kit);
// A builders' yard on concrete paving: pallets of bricks, stacks of planks and stone, a pile of
// pipes, sand heaps, a site hut, a cement mixer and a forklift.
engine::GameObject* BuildBuildersYard(SceneKit& kit);

}  // namespace game
