// TextureArray: images of one size and sampling drawn as the layers of a single texture, so that
// surfaces whose materials differ only in their main texture draw together in one call. A mesh
// drawn with a material holding an array picks each vertex's layer from Mesh::layers.
//
// Devices upload an array the first time it is drawn and again when `version` or a layer
// image's version changes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/image.h"

namespace engine {

struct TextureArray {
    int width = 0;
    int height = 0;
    TextureFilter filter = TextureFilter::Bilinear;
    TextureWrap wrap = TextureWrap::Repeat;
    std::vector<std::shared_ptr<const Image>> layers;  // each width x height
    std::uint64_t version = 1;                         // bump after adding or replacing a layer

    // Layers a device can hold in one array (the least OpenGL 3.3 promises).
    static constexpr std::size_t kMaxLayers = 256;
};

using TextureArrayPtr = std::shared_ptr<const TextureArray>;

}  // namespace engine
