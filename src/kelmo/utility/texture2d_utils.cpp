// The stb codecs are compiled static into this file, so that they cannot clash with the renderer's.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "kelmo/utility/texture2d_utils.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/core/log.h"
#include "kelmo/debug/catched_exception.h"
#include "kelmo/services/kelmo_settings.h"

namespace Kelmo::Utility {
namespace {

// The stb writers hand over their output in pieces through this callback; context is the vector
// whose address the encoders pass, so each piece lands after the bytes already there.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// The stb writers get a bare pointer and rely on width and height, so a pixel buffer that is too
// short would be read past its end. Casting width first makes the product std::size_t rather than
// int. A 2 by 3 image needs 2 * 3 * 4 = 24 bytes.
bool Valid(const engine::Image& image) {
    return !image.Empty() && image.rgba.size() == static_cast<std::size_t>(image.width) * image.height * 4;
}

std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

std::optional<engine::Image> Texture2DUtils::Create(const std::vector<std::uint8_t>& data) {
    // stb takes the length as an int, so larger buffers are turned away before the cast below.
    if (data.empty() || data.size() > static_cast<std::size_t>(INT32_MAX)) return std::nullopt;
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the source holds, so the copy below can count on four
    // bytes per pixel; channels only receives the source's own count.
    stbi_uc* pixels = stbi_load_from_memory(data.data(), static_cast<int>(data.size()), &w, &h, &channels, 4);
    if (!pixels) return std::nullopt;
    engine::Image image("", w, h);
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    image.filter = engine::TextureFilter::Bilinear;
    // assign has copied the pixels, so stb's buffer can be released here.
    stbi_image_free(pixels);
    return image;
}

std::optional<engine::Image> Texture2DUtils::TryLoad(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::string error;
    auto bytes = ReadFile(path, error);
    if (!bytes) {
        CatchedException("Read texture", "IOException", error).Write();
        return std::nullopt;
    }
    return Create(*bytes);
}

std::vector<std::uint8_t> Texture2DUtils::EncodeToPNG(const engine::Image& texture) {
    std::vector<std::uint8_t> out;
    if (Valid(texture))
        stbi_write_png_to_func(AppendBytes, &out, texture.width, texture.height, 4, texture.rgba.data(), texture.width * 4);
    return out;
}

std::vector<std::uint8_t> Texture2DUtils::EncodeToJPG(const engine::Image& texture, int quality) {
    std::vector<std::uint8_t> out;
    // JPEG has no alpha channel, so the fourth byte of each pixel is dropped. An image that fails
    // Valid gives an empty vector.
    if (Valid(texture))
        stbi_write_jpg_to_func(AppendBytes, &out, texture.width, texture.height, 4, texture.rgba.data(), quality);
    return out;
}

bool Texture2DUtils::CacheLikeIconFor(std::string_view alias, const engine::Image& icon) {
    const std::optional<std::string> path = ConstSettings::GetStorageIconPath(alias);
    if (!path) return false;
    const std::vector<std::uint8_t> png = EncodeToPNG(icon);
    std::ofstream out(*path, std::ios::binary | std::ios::trunc);
    if (png.empty() || !out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()))) {
        CatchedException("Save Icon.", "IOException", "cannot write " + *path).Write();
        return false;
    }
    return true;
}

std::optional<Sprite> Texture2DUtils::TryLoadSprite(const std::string& path) {
    std::error_code ec;
    // Without this check a file that is simply absent would fall through TryLoad's nullopt into
    // the error report and deletion below.
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    if (auto image = TryLoad(path)) return Sprite{std::move(*image)};
    engine::Log::Error("Can't read content at " + path);
    // TryLoad gives nullopt for a failed read as well as a failed decode, so either one leads to
    // deletion. The error_code overload reports failure through ec instead of throwing.
    std::filesystem::remove(path, ec);
    if (ec) CatchedException("Delete corrupted cache", "IOException", ec.message()).Write();
    return std::nullopt;
}

std::optional<Sprite> Texture2DUtils::TryLoadIconFor(std::string_view alias) {
    const std::optional<std::string> path = ConstSettings::GetStorageIconPath(alias);
    if (!path) return std::nullopt;
    return TryLoadSprite(*path);
}

}  // namespace Kelmo::Utility
