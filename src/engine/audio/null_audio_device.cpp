/*
 * Plays nothing and only keeps a record per voice: the clip, position and parameters last given to
 * it, and how often it was started. No time passes here, so a voice counts on until it is told to
 * stop. Calls with an id that is not held change nothing.
 */
#include "engine/audio/null_audio_device.h"

namespace engine {

VoiceId NullAudioDevice::CreateVoice() {
    const VoiceId id = next_++;
    voices_[id] = Voice{};
    return id;
}

void NullAudioDevice::Start(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, double position,
                            const VoiceParams& params) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.clip = clip;
    it->second.start_position = position;
    it->second.params = params;
    ++it->second.starts;
}

void NullAudioDevice::Update(VoiceId voice, const VoiceParams& params) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.params = params;
}

void NullAudioDevice::Seek(VoiceId voice, double position) {
    // Overwrites the value from Start, so the field holds the last position given by either call.
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.start_position = position;
}

void NullAudioDevice::Stop(VoiceId voice) {
    // Only the clip is let go; the parameters and the start count stay readable while the entry
    // exists.
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.clip.reset();
}

const NullAudioDevice::Voice* NullAudioDevice::Find(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

// The pointers lead into voices_ and must not be used once their voice is erased.
std::vector<const NullAudioDevice::Voice*> NullAudioDevice::Playing() const {
    std::vector<const Voice*> out;
    for (const auto& [id, v] : voices_)
        if (v.playing()) out.push_back(&v);
    return out;
}

}  // namespace engine
