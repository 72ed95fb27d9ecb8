// Textures of the demo scene, generated from a seed so that every run looks the same.
#pragma once

#include <memory>

#include "engine/core/image.h"

namespace app {

std::shared_ptr<const engine::Image> GrassTexture();
std::shared_ptr<const engine::Image> BrickTexture();
std::shared_ptr<const engine::Image> PlankTexture();
std::shared_ptr<const engine::Image> StoneTexture();
std::shared_ptr<const engine::Image> TileTexture();

}  // namespace app
