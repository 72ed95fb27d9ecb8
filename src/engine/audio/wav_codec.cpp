// DecodeWav and EncodeWav on libsndfile, over memory buffers (sf_open_virtual). 16-bit samples
// are scaled by 32768 both ways (and clipped to 32767 when written), so a decoded clip encodes
// back to the same bytes and repeated round trips never drift.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/audio/wav.h"

namespace engine {
namespace {

// A power of two, so dividing a 16-bit value by it is exact in float and multiplying back restores
// the same integer.
constexpr float kPcm16Scale = 32768.0f;

// A growable byte buffer that libsndfile reads from or writes into.
struct MemoryFile {
    // Also selects the mode: Size and Read use this buffer when it is set, and Write refuses to
    // work without it. Neither buffer is owned here, so both must outlive the libsndfile handle.
    std::string* out = nullptr;  // when writing
    std::string_view in;         // when reading
    sf_count_t position = 0;

    sf_count_t Size() const { return static_cast<sf_count_t>(out ? out->size() : in.size()); }
};

sf_count_t Length(void* user) { return static_cast<MemoryFile*>(user)->Size(); }

// A target past the end is accepted: Read then returns 0, and Write fills the gap with zero bytes
// when it grows the buffer. A negative target fails and leaves the position as it was.
sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->position : f->Size();
    const sf_count_t target = base + offset;
    if (target < 0) return -1;
    f->position = target;
    return f->position;
}

sf_count_t Read(void* data, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const sf_count_t size = f->Size();
    if (count <= 0 || f->position >= size) return 0;
    // Near the end the count is cut to what remains: with 10 bytes and position 8, a request for 4
    // returns 2.
    const sf_count_t n = std::min(count, size - f->position);
    const char* from = f->out ? f->out->data() : f->in.data();
    std::memcpy(data, from + f->position, static_cast<std::size_t>(n));
    f->position += n;
    return n;
}

// Overwrites in place and grows the buffer only when the write ends past it, so libsndfile can
// seek back and update the header without losing the samples behind it.
sf_count_t Write(const void* data, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    if (!f->out || count < 0) return 0;
    const auto end = static_cast<std::size_t>(f->position + count);
    if (end > f->out->size()) f->out->resize(end);
    std::memcpy(f->out->data() + f->position, data, static_cast<std::size_t>(count));
    f->position += count;
    return count;
}

sf_count_t Tell(void* user) { return static_cast<MemoryFile*>(user)->position; }

// libsndfile takes these by position: length, seek, read, write, tell.
SF_VIRTUAL_IO kMemoryIo = {Length, Seek, Read, Write, Tell};

// Closes the libsndfile handle on every path.
struct Handle {
    SNDFILE* file;
    ~Handle() {
        if (file) sf_close(file);
    }
};

AudioClipResult Fail(const std::string& name, std::string why) { return {nullptr, "WAV '" + name + "': " + why}; }

}  // namespace

AudioClipResult DecodeWav(std::string_view bytes, std::string name) {
    // libsndfile would otherwise try every format it knows (MP3, FLAC, Ogg ...) on the bytes.
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        return Fail(name, "not a RIFF WAVE file");
    // Declared before the handle so that it is destroyed after it; libsndfile keeps a pointer to
    // it until sf_close.
    MemoryFile source;
    source.in = bytes;
    SF_INFO info{};
    Handle h{sf_open_virtual(&kMemoryIo, SFM_READ, &info, &source)};
    if (!h.file) return Fail(name, std::string("not a RIFF WAVE file that libsndfile reads: ") + sf_strerror(nullptr));
    const int container = info.format & SF_FORMAT_TYPEMASK;
    // WAVEX is the extensible form of the WAV header; the sample encoding is checked separately
    // below.
    if (container != SF_FORMAT_WAV && container != SF_FORMAT_WAVEX) return Fail(name, "not a RIFF WAVE file");
    const int encoding = info.format & SF_FORMAT_SUBMASK;
    const bool pcm16 = encoding == SF_FORMAT_PCM_16;
    if (!pcm16 && encoding != SF_FORMAT_FLOAT)
        return Fail(name, "unsupported encoding (libsndfile sub-format 0x" + [&] {
                   // The sub-format mask keeps 16 bits, so at most four hex digits and the
                   // terminator are written.
                   char hex[8];
                   std::snprintf(hex, sizeof hex, "%04x", static_cast<unsigned>(encoding));
                   return std::string(hex);
               }() + "); 16-bit PCM or 32-bit float only");
    if (info.channels != 1 && info.channels != 2)
        return Fail(name, std::to_string(info.channels) + " channels; mono or stereo only");
    if (info.samplerate < 1 || info.samplerate > 384000)
        return Fail(name, "sample rate " + std::to_string(info.samplerate) + " is out of range");
    // The frame count comes from the header; never trust it past what the bytes can hold.
    const auto max_frames = static_cast<sf_count_t>(bytes.size() / (pcm16 ? 2 : 4) / static_cast<std::size_t>(info.channels));
    const sf_count_t frames = std::clamp<sf_count_t>(info.frames, 0, max_frames);
    const std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(info.channels);
    std::vector<float> samples(count);
    sf_count_t read = 0;
    if (pcm16) {
        std::vector<short> raw(count);
        read = sf_readf_short(h.file, raw.data(), frames);
        // Maps -32768 to -1.0 and 32767 to just under 1.0. Samples that were not read are still
        // zero here and are cut off by the resize below.
        for (std::size_t i = 0; i < count; ++i) samples[i] = static_cast<float>(raw[i]) / kPcm16Scale;
    } else {
        read = sf_readf_float(h.file, samples.data(), frames);
    }
    // Keeps only the frames libsndfile delivered, so a data chunk cut short does not end in
    // silence that was never in the file.
    samples.resize(static_cast<std::size_t>(std::max<sf_count_t>(read, 0)) * static_cast<std::size_t>(info.channels));
    if (samples.empty()) return Fail(name, "no samples");
    // The name is moved into Create, so a copy is kept for the error message.
    const std::string label = name;
    auto clip = AudioClip::Create(std::move(name), std::move(samples), info.channels, info.samplerate);
    if (!clip) return Fail(label, "the samples do not make a clip");
    return {std::move(clip), {}};
}

// Encodes through a growing string. The string and the MemoryFile are declared before the handle,
// so they still exist if the handle closes on an early return.
std::string EncodeWav(const AudioClip& clip) {
    std::string out;
    MemoryFile target;
    target.out = &out;
    SF_INFO info{};
    info.samplerate = clip.frequency();
    info.channels = clip.channels();
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    Handle h{sf_open_virtual(&kMemoryIo, SFM_WRITE, &info, &target)};
    if (!h.file) return {};
    std::vector<short> raw(clip.data().size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // 0.5 becomes 16384 and -1.0 becomes -32768. 1.0 scales to 32768, one more than a short
        // holds, so the next line lowers it to 32767.
        const float scaled = std::round(std::clamp(clip.data()[i], -1.0f, 1.0f) * kPcm16Scale);
        raw[i] = static_cast<short>(std::min(scaled, kPcm16Scale - 1.0f));
    }
    const auto frames = static_cast<sf_count_t>(raw.size() / static_cast<std::size_t>(info.channels));
    if (sf_writef_short(h.file, raw.data(), frames) != frames) return {};
    // Closing lets libsndfile finish the header, so it has to happen before the string is
    // returned. Clearing the pointer keeps the destructor from closing the handle a second time.
    sf_close(h.file);
    h.file = nullptr;
    return out;
}

}  // namespace engine
