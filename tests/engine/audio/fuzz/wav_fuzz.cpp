// libFuzzer target for the WAV decoder that reads the sound cache: any bytes decode to a clip or
// to an error without a crash or a sanitizer report, and a decoded clip encodes and decodes again
// to the same bytes (no drift).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/wav.h"
#include "engine/core/log.h"

namespace {

void WriteSeed(const std::string& path, const std::string& bytes) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

void WriteSeeds(const std::string& dir) {
    std::filesystem::create_directories(dir);
    std::vector<float> tone;
    for (int i = 0; i < 64; ++i) tone.push_back(static_cast<float>((i % 16) - 8) / 8.0f);
    for (int channels : {1, 2}) {
        auto clip = engine::AudioClip::Create("seed", tone, channels, 8000);
        if (clip) WriteSeed(dir + "/seed_pcm16_" + std::to_string(channels), engine::EncodeWav(*clip));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleOutput(false);
    if (const char* dir = std::getenv("ORVIK_FUZZ_SEED_DIR")) WriteSeeds(dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    engine::AudioClipResult r = engine::DecodeWav(bytes, "fuzz");
    if (!r) {
        if (r.error.empty()) std::abort();  // an error always says why
        return 0;
    }
    const std::string once = engine::EncodeWav(*r.clip);
    engine::AudioClipResult again = engine::DecodeWav(once, "fuzz");
    if (!again || again.clip->channels() != r.clip->channels() || again.clip->frequency() != r.clip->frequency())
        std::abort();
    if (engine::EncodeWav(*again.clip) != once) std::abort();  // a round trip drifted
    return 0;
}
