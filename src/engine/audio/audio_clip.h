// AudioClip: a sound in memory, as interleaved float samples in [-1, 1] (mono or stereo) at a
// sample rate. Clips come from WAV files (wav.h) or from generated buffers (the game's sounds are
// synthesised), and are registered as resources ("Sounds/NonLanguage/Click") for sources to
// play. A clip never changes after it is made, so one clip may play on many sources at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // A clip of `interleaved` samples (channels * frames values). Refuses, with a warning and
    // nullptr, a channel count other than 1 or 2, a frequency outside 1..384000, or a sample
    // count that is not a whole number of frames. Samples are clamped to [-1, 1].
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> interleaved, int channels,
                                             int frequency);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Sample frames (one value per channel each).
    int samples() const { return static_cast<int>(data_.size() / static_cast<std::size_t>(channels_)); }
    // Seconds.
    float length() const { return static_cast<float>(samples()) / static_cast<float>(frequency_); }
    const std::vector<float>& data() const { return data_; }
    // A number unique to this clip in the process, for devices that cache uploaded copies.
    std::uint64_t id() const { return id_; }

    AudioClip(std::string name, std::vector<float> interleaved, int channels, int frequency);  // use Create

private:
    std::string name_;
    std::vector<float> data_;
    int channels_;
    int frequency_;
    std::uint64_t id_;
};

}  // namespace engine
