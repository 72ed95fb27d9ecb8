// PngFile: a PNG read back into RGBA8 pixels (row 0 at the top), for tests that check what the
// client drew.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct PngFile {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;

    // False when the file is missing or not an image.
    bool Load(const std::string& path);
    const unsigned char* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

}  // namespace testing_support
