/*
 * Moves sound clips between WAV files on disk and memory. LoadWav checks a file's size, reads it
 * whole and hands the bytes to DecodeWav; WriteWav passes the image from EncodeWav to the atomic
 * writer. RegisterWavFolder walks a folder, sends the .wav files it finds through LoadWav and
 * registers those that decode.
 */
#include "engine/audio/wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace engine {
namespace {

AudioClipResult Fail(std::string name, std::string why) { return {nullptr, "WAV '" + name + "': " + why}; }

}  // namespace

AudioClipResult LoadWav(const std::filesystem::path& path, std::string name) {
    if (name.empty()) name = path.stem().string();
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return Fail(name, "cannot read " + path.string() + ": " + ec.message());
    // Checked before the buffer is allocated, so an oversized file costs no memory. A file of
    // exactly kMaxWavBytes still passes.
    if (size > kMaxWavBytes) return Fail(name, path.string() + " is too large (" + std::to_string(size) + " bytes)");
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(size)))
        return Fail(name, "cannot read " + path.string());
    return DecodeWav(bytes, std::move(name));
}

math::Result<void> WriteWav(const std::filesystem::path& path, const AudioClip& clip) {
    return WriteFileAtomically(path, EncodeWav(clip));
}

int RegisterWavFolder(Resources& resources, const std::filesystem::path& folder, const std::string& prefix) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::string ext = it->path().extension().string();
        // Lower-casing lets Click.WAV match as well. The parameter is unsigned char because
        // std::tolower is undefined for negative values.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (ext == ".wav" && it->is_regular_file(ec)) files.push_back(it->path());
    }
    if (ec) Log::Warning("Audio: cannot list " + folder.string() + ": " + ec.message());
    // Directory iteration has no specified order; sorting keeps the registration order and the
    // warnings stable between runs.
    std::sort(files.begin(), files.end());
    int registered = 0;
    for (const auto& file : files) {
        AudioClipResult r = LoadWav(file);
        if (!r) {
            Log::Warning("Audio: skipped " + r.error);
            continue;
        }
        // With folder "a" and prefix "Sounds/", the file a/ui/Click.wav is registered as
        // "Sounds/ui/Click"; generic_string gives forward slashes on Windows too.
        std::string relative = std::filesystem::relative(file, folder, ec).replace_extension().generic_string();
        resources.Register<AudioClip>(prefix + relative, std::move(r.clip));
        ++registered;
    }
    return registered;
}

}  // namespace engine
