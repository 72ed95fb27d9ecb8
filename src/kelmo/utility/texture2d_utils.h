// Texture2DUtils: reading and writing images (PNG, JPEG) for the framework's cached icons.
// Failures are logged and give an empty result.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/image.h"
#include "math/vec2.h"

namespace Kelmo::Utility {

// A whole image shown as a sprite, pivot at its centre.
struct Sprite {
    engine::Image image;
    math::Vec2 pivot{0.5f, 0.5f};
};

class Texture2DUtils {
public:
    // An RGBA image decoded from PNG or JPEG bytes; nullopt when they do not decode.
    static std::optional<engine::Image> Create(const std::vector<std::uint8_t>& data);
    // nullopt when the file does not exist; a read or decode failure is logged ("Read texture").
    static std::optional<engine::Image> TryLoad(const std::string& path);
    static std::vector<std::uint8_t> EncodeToPNG(const engine::Image& texture);
    static std::vector<std::uint8_t> EncodeToJPG(const engine::Image& texture, int quality = 75);
    // Writes the icon as PNG to the icon storage path of alias ("Save Icon." on failure).
    static bool CacheLikeIconFor(std::string_view alias, const engine::Image& icon);
    // nullopt when the file does not exist; a file that does not decode is reported
    // ("Can't read content at <path>") and deleted.
    static std::optional<Sprite> TryLoadSprite(const std::string& path);
    static std::optional<Sprite> TryLoadIconFor(std::string_view alias);
};

}  // namespace Kelmo::Utility
