// The play scene's day-night cycle as the scene carries it: a "DayNightSky" object whose
// SkyManager3 drives the given gradient sky material and sun light with the scene's cycle
// lengths, fade speed and colours (or the lengths of the development override, when set).
#pragma once

#include "engine/render/light.h"
#include "engine/render/material.h"

namespace engine {
class Engine;
}

namespace game {

class SkyManager3;

SkyManager3& AddDayNightSky(engine::Engine& engine, engine::MaterialPtr sky, engine::Light& sun);

}  // namespace game
