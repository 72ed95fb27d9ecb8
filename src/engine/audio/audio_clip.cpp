/*
 * Turns a sample buffer into a clip in a fixed order: the checks on channels, rate and frame count
 * come first, then the sample values are repaired in place, and last the buffer is moved into the
 * new clip, which draws its id from a shared counter.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <atomic>

#include "engine/core/log.h"

namespace engine {
namespace {
// Atomic, so clips made on different threads still get different ids.
std::atomic<std::uint64_t> g_next_clip_id{1};
}

AudioClip::AudioClip(std::string name, std::vector<float> interleaved, int channels, int frequency)
    : name_(std::move(name)), data_(std::move(interleaved)), channels_(channels), frequency_(frequency),
      id_(g_next_clip_id.fetch_add(1)) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> interleaved, int channels,
                                             int frequency) {
    if (channels != 1 && channels != 2) {
        Log::Warning("AudioClip '" + name + "': " + std::to_string(channels) + " channels (only 1 or 2 play)");
        return nullptr;
    }
    if (frequency < 1 || frequency > 384000) {
        Log::Warning("AudioClip '" + name + "': sample rate " + std::to_string(frequency) + " is out of range");
        return nullptr;
    }
    // Needs the channel check above, since a count of 0 would divide by zero here. Five stereo
    // samples leave 5 % 2 = 1 and are refused; an empty buffer passes.
    if (interleaved.size() % static_cast<std::size_t>(channels) != 0) {
        Log::Warning("AudioClip '" + name + "': " + std::to_string(interleaved.size()) +
                     " samples do not fill whole frames of " + std::to_string(channels) + " channels");
        return nullptr;
    }
    for (float& s : interleaved) s = s != s ? 0.0f : std::clamp(s, -1.0f, 1.0f);  // NaN becomes silence
    return std::make_shared<AudioClip>(std::move(name), std::move(interleaved), channels, frequency);
}

}  // namespace engine
