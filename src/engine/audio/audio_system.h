// AudioSystem: the engine subsystem that runs sound. It owns the audio device, keeps the
// enabled sources and listeners, and each frame
//   - at the start of the frame, advances every source by the real time that passed (so a
//     sound started during a frame has played exactly the time since), ends the sounds that
//     are over and destroys the objects of PlayClipAtPoint;
//   - at the end of the frame (after cameras moved in LateUpdate), works out every voice's
//     gain, pitch and listener-relative position and hands them to the device.
//
//   engine.AddSubsystem<engine::AudioSystem>(engine::AudioBackend::Auto);     // the client
//   engine.AddSubsystem<engine::AudioSystem>(engine::AudioBackend::Null);     // headless
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/core/ref.h"
#include "engine/core/subsystem.h"

namespace engine {

class AudioSource;
class AudioListener;

enum class AudioBackend {
    Auto,    // OpenAL's default device, or the null device when none opens
    OpenAL,  // the same; kept apart for callers that name a device
    Null,    // silent (headless runs)
};

class AudioSystem final : public Subsystem {
public:
    AudioSystem(Engine& engine, AudioBackend backend = AudioBackend::Auto, const std::string& device_name = {});
    // Runs on a device made elsewhere (tests); a null `device` means the null device.
    AudioSystem(Engine& engine, std::unique_ptr<AudioDevice> device);
    ~AudioSystem() override;

    // A device for the backend; never null. When the null device is chosen or had to be taken
    // because no sound device opened, the log says so, once per process.
    static std::unique_ptr<AudioDevice> OpenDevice(AudioBackend backend, const std::string& device_name = {});
    // Whether this process has already said that sound is off.
    static bool NullDeviceAnnounced();

    AudioDevice& device() { return *device_; }

    float masterVolume() const { return master_volume_; }
    void SetMasterVolume(float volume);
    bool paused() const { return paused_; }
    void SetPaused(bool paused) { paused_ = paused; }

    // The listener sounds are heard from, or nullptr.
    AudioListener* activeListener() const;
    std::size_t SourceCount() const { return sources_.size(); }

    void NetworkPump() override;  // start of the frame: advance
    void EndOfFrame() override;   // after LateUpdate: hand voices to the device

private:
    friend class AudioSource;
    friend class AudioListener;

    void AdoptExisting();
    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    void Register(AudioListener& listener);
    void Unregister(AudioListener& listener);

    std::unique_ptr<AudioDevice> device_;
    std::vector<Ref<AudioSource>> sources_;
    std::vector<Ref<AudioListener>> listeners_;
    float master_volume_ = 1;
    bool paused_ = false;
    bool warned_two_listeners_ = false;
};

}  // namespace engine
