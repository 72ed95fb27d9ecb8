// WAV files (through libsndfile): reading 16-bit PCM and 32-bit float files (mono or stereo) into
// clips, writing clips as 16-bit PCM (the content tools and the tests write their synthesised sounds this way), and
// registering a folder of WAV files as clip resources.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/device/atomic_file.h"

namespace engine {

class Resources;

struct AudioClipResult {
    std::shared_ptr<AudioClip> clip;  // null on failure
    std::string error;                // what is wrong with the input; empty on success

    explicit operator bool() const { return clip != nullptr; }
};

// Files larger than this are refused rather than read into memory.
inline constexpr std::uintmax_t kMaxWavBytes = 256u << 20;

// Decodes a whole WAV file held in memory. Malformed or unsupported input (another encoding, bit
// depth or channel count) gives an error naming the problem; a data chunk cut short gives the
// samples that are there. 16-bit samples are read as value / 32768.
AudioClipResult DecodeWav(std::string_view bytes, std::string name);
// Reads a WAV file; the clip is named after the file without its extension unless named here.
AudioClipResult LoadWav(const std::filesystem::path& path, std::string name = {});

// The clip as a 16-bit PCM WAV file image: samples * 32768, rounded, clipped to the 16-bit range,
// so that decoding and encoding again gives the same bytes. Empty if libsndfile refuses the clip.
std::string EncodeWav(const AudioClip& clip);
// Writes it atomically (see WriteFileAtomically).
math::Result<void> WriteWav(const std::filesystem::path& path, const AudioClip& clip);

// Registers every .wav file under `folder` (recursively) as an AudioClip resource at
// prefix + its relative path without extension ("Sounds/NonLanguage/" + "Click"). Files that do
// not decode are skipped with a warning. Returns how many clips were registered.
int RegisterWavFolder(Resources& resources, const std::filesystem::path& folder, const std::string& prefix);

}  // namespace engine
