// OpenAlAudioDevice: sound through OpenAL Soft. Voices are OpenAL sources, clips are uploaded
// once as 16-bit buffers and shared by every voice that plays them. Distance attenuation is
// worked out by the audio system, so OpenAL's own distance model is off and it only pans.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/audio_device.h"

namespace engine {

class OpenAlAudioDevice final : public AudioDevice {
public:
    // Opens the named output device (empty: the default one). Returns nullptr and the reason in
    // `error` when no device or context can be had.
    static std::unique_ptr<OpenAlAudioDevice> Open(const std::string& device_name, std::string& error);
    ~OpenAlAudioDevice() override;

    std::string Name() const override { return name_; }
    bool IsNull() const override { return false; }
    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    void Start(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, double position,
               const VoiceParams& params) override;
    void Update(VoiceId voice, const VoiceParams& params) override;
    void Seek(VoiceId voice, double position) override;
    void Stop(VoiceId voice) override;
    void SetMasterGain(float gain) override;
    void EndFrame() override;

    // Buffers currently uploaded (clips still alive or still attached).
    std::size_t BufferCount() const { return buffers_.size(); }

private:
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned int id = 0;
    };
    struct Voice {
        unsigned int source = 0;
        std::uint64_t clip_id = 0;  // 0 when nothing is attached
    };

    OpenAlAudioDevice(void* device, void* context, std::string name);
    void MakeCurrent() const;
    unsigned int BufferFor(const std::shared_ptr<const AudioClip>& clip);
    void Apply(unsigned int source, const VoiceParams& params, bool started);
    void CheckError(const char* what);

    void* device_;   // ALCdevice*
    void* context_;  // ALCcontext*
    std::string name_;
    std::unordered_map<std::uint64_t, Buffer> buffers_;  // by clip id
    std::unordered_map<VoiceId, Voice> voices_;
    VoiceId next_ = 1;
    int frames_since_sweep_ = 0;
    bool error_reported_ = false;
};

}  // namespace engine
