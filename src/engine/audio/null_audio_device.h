// NullAudioDevice: a silent device. It keeps what it was told about each voice, so tests can
// check what would have been heard (gain, pitch, position, which clip), and it never fails.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/audio/audio_device.h"

namespace engine {

class NullAudioDevice final : public AudioDevice {
public:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;  // null when stopped
        double start_position = 0;              // where the last Start or Seek put it
        int starts = 0;
        VoiceParams params;
        bool playing() const { return clip != nullptr; }
    };

    std::string Name() const override { return "null"; }
    bool IsNull() const override { return true; }
    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override { voices_.erase(voice); }
    void Start(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, double position,
               const VoiceParams& params) override;
    void Update(VoiceId voice, const VoiceParams& params) override;
    void Seek(VoiceId voice, double position) override;
    void Stop(VoiceId voice) override;
    void SetMasterGain(float gain) override { master_gain_ = gain; }

    // The voice's record; nullptr once destroyed.
    const Voice* Find(VoiceId voice) const;
    // Records of the voices that have a clip started, in creation order.
    std::vector<const Voice*> Playing() const;
    std::size_t VoiceCount() const { return voices_.size(); }
    float masterGain() const { return master_gain_; }

private:
    std::map<VoiceId, Voice> voices_;
    VoiceId next_ = 1;
    float master_gain_ = 1;
};

}  // namespace engine
