// PNG files of Images (screenshots, generated textures).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/image.h"

namespace engine {

// Writes the image as an RGBA PNG. Returns an empty string on success, otherwise why it failed
// (an empty image, a folder that does not exist, a full disk); a failed write leaves no
// partial file behind.
std::string SavePng(const Image& image, const std::string& path);
// The PNG bytes of the image; empty for an empty image.
std::vector<std::uint8_t> EncodePng(const Image& image);

}  // namespace engine
