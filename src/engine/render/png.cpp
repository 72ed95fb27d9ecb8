/*
 * Converts between Images and PNG data through stb, always with four bytes per pixel. Both readers
 * hand stb's buffer to FromStb, which turns it into an Image or an error. SavePng encodes in
 * memory first, then writes the bytes to a temporary file and renames it, so the target path is
 * touched only by the rename.
 */
#include "engine/render/png.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// The only definitions of stb_image_write and stb_image in the program; static so that they
// cannot clash with another copy linked in by a library.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image.h>
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {
namespace {

// stb's write callback; `context` is the output vector that EncodePng passes, and each chunk goes
// on its end.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// Widening before multiplying keeps large dimensions from overflowing int. A 2 x 2 image needs at
// least 16 bytes; a longer buffer also passes.
bool Valid(const Image& image) {
    return !image.Empty() &&
           image.rgba.size() >= static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
}

// Takes ownership of `data`: the pixels are copied into the image before stb's buffer is freed.
// `what` names the source in the error and becomes the image's name.
math::Result<Image> FromStb(stbi_uc* data, int width, int height, const std::string& what) {
    if (!data) return math::Error{math::ErrorCode::InvalidData, what + " is not a PNG: " + stbi_failure_reason()};
    Image image(what, width, height);
    image.rgba.assign(data, data + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(data);
    return image;
}

}  // namespace

math::Result<Image> LoadPng(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return math::Error{math::ErrorCode::NotFound, "cannot read " + path + ": " + std::strerror(errno)};
    int width = 0, height = 0, channels = 0;
    // The final 4 makes stb expand any PNG to RGBA; `channels` receives the file's own count and
    // is not used.
    stbi_uc* data = stbi_load_from_file(f, &width, &height, &channels, 4);
    std::fclose(f);
    return FromStb(data, width, height, path);
}

math::Result<Image> DecodePng(const std::vector<std::uint8_t>& bytes) {
    // stb takes the length as an int, so a larger size must be refused before the cast.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX))
        return math::Error{math::ErrorCode::InvalidData, "the PNG bytes are too large"};
    int width = 0, height = 0, channels = 0;
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    return FromStb(data, width, height, "the PNG bytes");
}

std::vector<std::uint8_t> EncodePng(const Image& image) {
    std::vector<std::uint8_t> out;
    if (!Valid(image)) return out;
    // Rows are packed with no padding, hence the stride of width * 4 bytes. On failure the output
    // is emptied, since callers read empty as failed.
    if (!stbi_write_png_to_func(AppendBytes, &out, image.width, image.height, 4, image.rgba.data(), image.width * 4))
        out.clear();
    return out;
}

std::string SavePng(const Image& image, const std::string& path) {
    if (!Valid(image)) return "the image is empty";
    const std::vector<std::uint8_t> bytes = EncodePng(image);
    if (bytes.empty()) return "could not encode the image as PNG";
    // Written beside the target and renamed over it, so a failed write never leaves half a file.
    const std::string temp = path + ".part";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return "cannot write " + path + ": " + std::strerror(errno);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const int write_errno = errno;
    // fclose flushes buffered bytes, so a full disk may show up only here. It can also change
    // errno, which is why the write's value is saved first.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        std::remove(temp.c_str());
        return "cannot write " + path + ": " + std::strerror(written ? errno : write_errno);
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        // Saved before the cleanup, because remove may overwrite errno.
        const int e = errno;
        std::remove(temp.c_str());
        return "cannot write " + path + ": " + std::strerror(e);
    }
    return "";
}

}  // namespace engine
