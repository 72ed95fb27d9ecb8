/*
 * Picks the output device and drives the registered sources in two passes per frame. NetworkPump
 * advances their clocks; EndOfFrame gathers listener pose, volume, pause and time scale into one
 * Hearing, has each source sync its voices against it, and then closes the frame on the device.
 * Sources and listeners enter and leave through Register and Unregister, called as they are
 * enabled and disabled. Both lists hold Refs that can go empty, so entries are checked on use and
 * pruned at the end of the frame.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_device.h"
#include "engine/audio/openal_audio_device.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Whether the log has been told that sound is off; once per process, however many engines.
std::atomic<bool> g_null_device_announced{false};

void AnnounceNullDevice(LogLevel level, const std::string& message) {
    // exchange returns the old value, so if two threads arrive together only one sees false and
    // writes the message.
    if (!g_null_device_announced.exchange(true)) Log::Write(level, message);
}

}  // namespace

bool AudioSystem::NullDeviceAnnounced() { return g_null_device_announced.load(); }

std::unique_ptr<AudioDevice> AudioSystem::OpenDevice(AudioBackend backend, const std::string& device_name) {
    if (backend == AudioBackend::Null) {
        AnnounceNullDevice(LogLevel::Info, "Audio: using the null audio device; sound is off");
        return std::make_unique<NullAudioDevice>();
    }
    std::string error;
    if (auto device = OpenAlAudioDevice::Open(device_name, error)) {
        Log::Info("Audio: playing through " + device->Name());
        return device;
    }
    AnnounceNullDevice(LogLevel::Warning, "Audio: " + error + "; using the null audio device, sound is off");
    return std::make_unique<NullAudioDevice>();
}

AudioSystem::AudioSystem(Engine& engine, AudioBackend backend, const std::string& device_name)
    : Subsystem(engine), device_(OpenDevice(backend, device_name)) {
    AdoptExisting();
}

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioDevice> device)
    : Subsystem(engine), device_(device ? std::move(device) : std::make_unique<NullAudioDevice>()) {
    AdoptExisting();
}

AudioSystem::~AudioSystem() {
    // The device goes with this system: sources forget their voices and play on unheard.
    for (auto& ref : sources_) {
        AudioSource* s = ref.Get();
        if (!s) continue;
        s->main_.voice = 0;
        // The position is kept, so if another system adopts the source later, its first Sync
        // starts the sound on the new device from there.
        s->main_.started = false;
        for (auto& shot : s->one_shots_) {
            shot.voice = 0;
            shot.started = false;
        }
        // Otherwise the source would keep a pointer to a destroyed system and use it in Release.
        s->Attach(nullptr);
    }
}

// Sources and listeners enabled before the system was added join it now.
void AudioSystem::AdoptExisting() {
    // Inactive sources are passed over here; they register through their own Enabled later.
    for (AudioSource* s : engine().FindObjectsOfType<AudioSource>())
        if (s->IsActiveAndEnabled()) Register(*s);
    for (AudioListener* l : engine().FindObjectsOfType<AudioListener>())
        if (l->IsActiveAndEnabled()) Register(*l);
}

// NaN is tested apart because the comparisons in std::clamp would let it through; it becomes 0.
void AudioSystem::SetMasterVolume(float volume) { master_volume_ = volume != volume ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

void AudioSystem::Register(AudioSource& source) {
    // A source can arrive both from AdoptExisting and from its own Enabled. A second entry would
    // advance it twice per frame, doubling its speed.
    if (std::none_of(sources_.begin(), sources_.end(), [&](const Ref<AudioSource>& r) { return r == &source; }))
        sources_.emplace_back(&source);
    source.Attach(this);
}

void AudioSystem::Unregister(AudioSource& source) {
    // Also drops entries whose source is gone. The source's own pointer to this system is left for
    // AudioSource::Disabled to clear.
    std::erase_if(sources_, [&](const Ref<AudioSource>& r) { return !r || r == &source; });
}

void AudioSystem::Register(AudioListener& listener) {
    if (std::none_of(listeners_.begin(), listeners_.end(), [&](const Ref<AudioListener>& r) { return r == &listener; }))
        listeners_.emplace_back(&listener);
}

void AudioSystem::Unregister(AudioListener& listener) {
    std::erase_if(listeners_, [&](const Ref<AudioListener>& r) { return !r || r == &listener; });
}

// New listeners are appended, so the one registered first wins. When it is disabled the next takes
// over, and on being enabled again it joins at the back.
AudioListener* AudioSystem::activeListener() const {
    for (const auto& ref : listeners_)
        if (AudioListener* l = ref.Get()) return l;
    return nullptr;
}

void AudioSystem::NetworkPump() {
    const GameTime& t = engine().time();
    const auto sources = sources_;  // ended PlayClipAtPoint objects are destroyed (later) from here
    for (const auto& ref : sources)
        if (AudioSource* s = ref.Get()) s->Advance(t.UnscaledDelta(), t.Scale(), paused_);
}

void AudioSystem::EndOfFrame() {
    std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
    std::erase_if(listeners_, [](const Ref<AudioListener>& r) { return !r; });
    // Counted after the pruning above, so destroyed listeners do not set off the warning and
    // front() refers to a live one. The flag is not reset, so later changes of listeners stay
    // quiet.
    if (listeners_.size() > 1 && !warned_two_listeners_) {
        warned_two_listeners_ = true;
        Log::Warning("Audio: " + std::to_string(listeners_.size()) +
                     " audio listeners are enabled; sound is heard from the first, on '" +
                     listeners_.front()->gameObject().name() + "'");
    }

    AudioSource::Hearing hearing;
    hearing.master_volume = master_volume_;
    hearing.listener_paused = paused_;
    hearing.time_scale = engine().time().Scale();
    const AudioListener* listener = activeListener();
    if (listener) {
        hearing.listener_position = listener->transform().position();
        hearing.listener_rotation = listener->transform().rotation();
    }
    // Without a listener the output is muted here, but the sources still sync below against the
    // default pose. Their voices start and keep up, and can be heard as soon as a listener is
    // back.
    device_->SetMasterGain(listener ? 1.0f : 0.0f);
    for (const auto& ref : sources_)
        if (AudioSource* s = ref.Get()) s->Sync(*device_, hearing);
    device_->EndFrame();
}

}  // namespace engine
