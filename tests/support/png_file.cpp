/*
 * Takes the size and moves the pixels out of the engine's decoded image; a failed load leaves
 * earlier contents untouched.
 */
#include "support/png_file.h"

#include "engine/render/png.h"

namespace testing_support {

bool PngFile::Load(const std::string& path) {
    math::Result<engine::Image> image = engine::LoadPng(path);
    if (!image) return false;
    width = image->width;
    height = image->height;
    rgba = std::move(image->rgba);
    return true;
}

}  // namespace testing_support
