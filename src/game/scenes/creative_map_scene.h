// The play scene "CreativeMap": the game-manager object "GameManager" (GameManager and its
// network view with a fixed scene id, so remote calls reach it in every room), the three ground
// environments (the default "Map" with its ground plane "CreativeMap", "ConstructionSite" and
// "BuildersYard", the last two hidden), "SpawnPoint", the PvP waiting points, the overview camera
// "SceneCamera", the sun and the gradient sky with its day-night cycle "DayNightSky".
#pragma once

#include "net/protocol.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace game {

inline constexpr const char* kCreativeMapScene = "CreativeMap";
// The game-manager object's view id: the same in every room, below net::kIdBlockSize.
inline constexpr net::ObjectId kGameManagerViewId = 1;
static_assert(kGameManagerViewId < net::kIdBlockSize);

void BuildCreativeMap(engine::Engine& engine, engine::Scene& scene);

}  // namespace game
