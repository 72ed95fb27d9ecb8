// PNG files of Images (screenshots, generated textures, cached icons): the program's one PNG
// writer and reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/image.h"
#include "math/result.h"

namespace engine {

// Writes the image as an RGBA PNG. Returns an empty string on success, otherwise why it failed
// (an empty image, a folder that does not exist, a full disk); a failed write leaves no
// partial file behind.
std::string SavePng(const Image& image, const std::string& path);
// The PNG bytes of the image; empty for an empty image.
std::vector<std::uint8_t> EncodePng(const Image& image);

// The RGBA pixels of a PNG file or of PNG bytes (row 0 at the top); an error for a missing,
// unreadable or malformed file.
math::Result<Image> LoadPng(const std::string& path);
math::Result<Image> DecodePng(const std::vector<std::uint8_t>& bytes);

}  // namespace engine
