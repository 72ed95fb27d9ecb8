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

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint16_t U16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}
std::uint32_t U32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(U16(b, at)) | (static_cast<std::uint32_t>(U16(b, at + 2)) << 16);
}

void PutU16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
void PutU32(std::string& out, std::uint32_t v) {
    PutU16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    PutU16(out, static_cast<std::uint16_t>(v >> 16));
}

AudioClipResult Fail(std::string name, std::string why) { return {nullptr, "WAV '" + name + "': " + why}; }

}  // namespace

AudioClipResult DecodeWav(std::string_view b, std::string name) {
    const std::string label = name;
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return Fail(name, "not a RIFF WAVE file");
    bool have_format = false;
    std::uint16_t format = 0, channels = 0, bits = 0, block_align = 0;
    std::uint32_t rate = 0;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::string_view id = b.substr(at, 4);
        const std::uint32_t size = U32(b, at + 4);
        const std::size_t body = at + 8;
        if (size > b.size() - body) return Fail(name, "chunk '" + std::string(id) + "' runs past the end of the file");
        if (id == "fmt ") {
            if (size < 16) return Fail(name, "format chunk is too short");
            format = U16(b, body);
            channels = U16(b, body + 2);
            rate = U32(b, body + 4);
            block_align = U16(b, body + 12);
            bits = U16(b, body + 14);
            if (format == kFormatExtensible) {
                if (size < 40) return Fail(name, "extensible format chunk is too short");
                format = U16(b, body + 24);  // the sub-format GUID starts with the plain format code
            }
            have_format = true;
        } else if (id == "data") {
            if (!have_format) return Fail(name, "data comes before the format chunk");
            const bool pcm16 = format == kFormatPcm && bits == 16;
            const bool float32 = format == kFormatFloat && bits == 32;
            if (!pcm16 && !float32)
                return Fail(name, "unsupported encoding (format " + std::to_string(format) + ", " +
                                      std::to_string(bits) + " bits); 16-bit PCM or 32-bit float only");
            if (channels != 1 && channels != 2)
                return Fail(name, std::to_string(channels) + " channels; mono or stereo only");
            if (rate < 1 || rate > 384000) return Fail(name, "sample rate " + std::to_string(rate) + " is out of range");
            const std::size_t bytes_per_sample = bits / 8;
            if (block_align != channels * bytes_per_sample) return Fail(name, "block size does not match the format");
            const std::size_t count = size / bytes_per_sample / channels * channels;
            std::vector<float> samples(count);
            for (std::size_t i = 0; i < count; ++i) {
                const std::size_t p = body + i * bytes_per_sample;
                if (pcm16) {
                    samples[i] = static_cast<float>(static_cast<std::int16_t>(U16(b, p))) / 32768.0f;
                } else {
                    const std::uint32_t raw = U32(b, p);
                    float f;
                    std::memcpy(&f, &raw, sizeof f);
                    samples[i] = f;
                }
            }
            auto clip = AudioClip::Create(std::move(name), std::move(samples), channels, static_cast<int>(rate));
            if (!clip) return Fail(label, "the samples do not make a clip");
            return {std::move(clip), {}};
        }
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    return Fail(name, have_format ? "no data chunk" : "no format chunk");
}

AudioClipResult LoadWav(const std::filesystem::path& path, std::string name) {
    if (name.empty()) name = path.stem().string();
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return Fail(name, "cannot read " + path.string() + ": " + ec.message());
    if (size > kMaxWavBytes) return Fail(name, path.string() + " is too large (" + std::to_string(size) + " bytes)");
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(size)))
        return Fail(name, "cannot read " + path.string());
    return DecodeWav(bytes, std::move(name));
}

std::string EncodeWav(const AudioClip& clip) {
    const std::uint32_t data_bytes = static_cast<std::uint32_t>(clip.data().size() * 2);
    const auto channels = static_cast<std::uint16_t>(clip.channels());
    const auto rate = static_cast<std::uint32_t>(clip.frequency());
    std::string out;
    out.reserve(44 + data_bytes);
    out += "RIFF";
    PutU32(out, 36 + data_bytes);
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, kFormatPcm);
    PutU16(out, channels);
    PutU32(out, rate);
    PutU32(out, rate * channels * 2);
    PutU16(out, static_cast<std::uint16_t>(channels * 2));
    PutU16(out, 16);
    out += "data";
    PutU32(out, data_bytes);
    for (float s : clip.data()) {
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        PutU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    return out;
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
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (ext == ".wav" && it->is_regular_file(ec)) files.push_back(it->path());
    }
    if (ec) Log::Warning("Audio: cannot list " + folder.string() + ": " + ec.message());
    std::sort(files.begin(), files.end());
    int registered = 0;
    for (const auto& file : files) {
        AudioClipResult r = LoadWav(file);
        if (!r) {
            Log::Warning("Audio: skipped " + r.error);
            continue;
        }
        std::string relative = std::filesystem::relative(file, folder, ec).replace_extension().generic_string();
        resources.Register<AudioClip>(prefix + relative, std::move(r.clip));
        ++registered;
    }
    return registered;
}

}  // namespace engine
