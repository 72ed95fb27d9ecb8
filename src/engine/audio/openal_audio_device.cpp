/*
 * Plays voices through OpenAL: a voice id maps to a source, and a clip id to an uploaded buffer
 * that sources can share. Start uploads the clip if needed, attaches its buffer, applies the
 * parameters and plays; Update, Seek and Stop then act on the same source. The clip_id in each
 * voice record links the two maps, because EndFrame frees a buffer only once its clip has expired
 * and no voice names it. BufferFor, Apply and CheckError rely on their caller having made this
 * device's context current.
 */
#include "engine/audio/openal_audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Frames between sweeps for buffers of clips that are gone.
constexpr int kSweepInterval = 120;

}  // namespace

std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::Open(const std::string& device_name, std::string& error) {
    ALCdevice* device = alcOpenDevice(device_name.empty() ? nullptr : device_name.c_str());
    if (!device) {
        error = device_name.empty() ? "no default sound device" : "no sound device named '" + device_name + "'";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context) {
        error = "the sound device refused a context";
        // No object owns the device yet, so it has to be closed by hand on this path.
        alcCloseDevice(device);
        return nullptr;
    }
    const ALCchar* specifier = alcGetString(device, ALC_DEVICE_SPECIFIER);
    std::string name = specifier && *specifier ? specifier : "OpenAL device";
    // The constructor is private, so make_unique cannot reach it. From here on the destructor
    // releases both handles.
    auto d = std::unique_ptr<OpenAlAudioDevice>(new OpenAlAudioDevice(device, context, std::move(name)));
    d->MakeCurrent();
    alDistanceModel(AL_NONE);  // the audio system applies distance itself
    alListener3f(AL_POSITION, 0, 0, 0);
    d->CheckError("setting up");
    return d;
}

OpenAlAudioDevice::OpenAlAudioDevice(void* device, void* context, std::string name)
    : device_(device), context_(context), name_(std::move(name)) {}

// The order matters: OpenAL refuses to delete a buffer that a source still uses, so sources are
// detached and deleted first. The context must stop being current before it is destroyed, and the
// device can close only after its contexts are gone.
OpenAlAudioDevice::~OpenAlAudioDevice() {
    MakeCurrent();
    for (auto& [id, v] : voices_) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
    }
    for (auto& [id, b] : buffers_) alDeleteBuffers(1, &b.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

// Several engines (and so devices) may live in one process; each call makes its own current.
void OpenAlAudioDevice::MakeCurrent() const {
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(static_cast<ALCcontext*>(context_));
}

void OpenAlAudioDevice::CheckError(const char* what) {
    // Reading the error also clears it, so this comes before the flag test; otherwise an unlogged
    // error would linger and be blamed on a later call.
    const ALenum e = alGetError();
    if (e == AL_NO_ERROR || error_reported_) return;
    error_reported_ = true;  // once: a broken device would otherwise repeat it every frame
    const ALchar* text = alGetString(e);
    Log::Warning(std::string("Audio: OpenAL error while ") + what + ": " + (text ? text : "unknown"));
}

VoiceId OpenAlAudioDevice::CreateVoice() {
    MakeCurrent();
    // Drops any earlier error, so that the check below judges alGenSources alone.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;  // out of sources: the sound goes unheard
    // Positions are read as offsets from the listener, which is the form Apply passes them in.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    const VoiceId id = next_++;
    voices_[id] = Voice{source, 0};
    return id;
}

void OpenAlAudioDevice::DestroyVoice(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    MakeCurrent();
    alSourceStop(it->second.source);
    alSourcei(it->second.source, AL_BUFFER, 0);
    alDeleteSources(1, &it->second.source);
    voices_.erase(it);
    CheckError("releasing a voice");
}

// Returns the buffer for a clip, uploading it on first use, or 0 on failure. A failure is not
// cached, so the next Start tries again. The cache holds the clip weakly and does not keep it
// alive.
unsigned int OpenAlAudioDevice::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    if (auto it = buffers_.find(clip->id()); it != buffers_.end()) return it->second.id;
    std::vector<ALshort> pcm(clip->data().size());
    std::transform(clip->data().begin(), clip->data().end(), pcm.begin(),
                   [](float s) { return static_cast<ALshort>(std::lround(s * 32767.0f)); });
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(buffer, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(ALshort)), clip->frequency());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    buffers_[clip->id()] = Buffer{clip, buffer};
    return buffer;
}

// Pushes the parameters to the source. Start passes started = false because it sets the offset and
// plays by itself; Update passes true so that pausing and resuming follow p.paused.
void OpenAlAudioDevice::Apply(unsigned int source, const VoiceParams& p, bool started) {
    alSourcef(source, AL_GAIN, std::clamp(p.gain, 0.0f, 1.0f));
    // OpenAL rejects a pitch of zero or below, hence the floor: 0 becomes 0.01.
    alSourcef(source, AL_PITCH, std::max(p.pitch, 0.01f));
    alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    // OpenAL looks down -z; our listener looks down +z.
    if (p.spatial) {
        // A sound 5 units ahead, (0, 0, 5), is passed as (0, 0, -5).
        alSource3f(source, AL_POSITION, p.position.x, p.position.y, -p.position.z);
    } else {
        alSource3f(source, AL_POSITION, 0, 0, 0);
    }
    if (!started) return;
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (p.paused && state == AL_PLAYING) alSourcePause(source);
    // AL_INITIAL covers a fresh source that was started paused and has never played. AL_STOPPED is
    // left alone, so a one-shot that reached its end is not replayed by the next update.
    if (!p.paused && (state == AL_PAUSED || state == AL_INITIAL)) alSourcePlay(source);
}

void OpenAlAudioDevice::Start(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, double position,
                              const VoiceParams& params) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || !clip) return;
    MakeCurrent();
    const ALuint source = it->second.source;
    // The buffer of a playing or paused source cannot be changed, so the source is stopped first.
    alSourceStop(source);
    const ALuint buffer = BufferFor(clip);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    // When the upload fails, buffer 0 detaches the old clip and clip_id becomes 0, which makes
    // later Update and Seek calls do nothing.
    it->second.clip_id = buffer ? clip->id() : 0;
    if (!buffer) {
        CheckError("uploading a clip");
        return;
    }
    Apply(source, params, false);
    // The source is not playing yet, so OpenAL keeps this offset and applies it at the next
    // alSourcePlay, even if that comes from a later Update.
    alSourcef(source, AL_SEC_OFFSET, static_cast<ALfloat>(std::max(0.0, position)));
    if (!params.paused) alSourcePlay(source);
    CheckError("starting a voice");
}

void OpenAlAudioDevice::Update(VoiceId voice, const VoiceParams& params) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.clip_id == 0) return;
    MakeCurrent();
    Apply(it->second.source, params, true);
    CheckError("updating a voice");
}

void OpenAlAudioDevice::Seek(VoiceId voice, double position) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.clip_id == 0) return;
    MakeCurrent();
    alSourcef(it->second.source, AL_SEC_OFFSET, static_cast<ALfloat>(std::max(0.0, position)));
    CheckError("seeking");
}

void OpenAlAudioDevice::Stop(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    MakeCurrent();
    alSourceStop(it->second.source);
    alSourcei(it->second.source, AL_BUFFER, 0);
    it->second.clip_id = 0;
    CheckError("stopping a voice");
}

void OpenAlAudioDevice::SetMasterGain(float gain) {
    MakeCurrent();
    alListenerf(AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
}

// Counts frames and sweeps on every 120th, about every 2 seconds at 60 frames per second. A voice
// that has played to its end still counts as attached until it is stopped, destroyed or given
// another clip.
void OpenAlAudioDevice::EndFrame() {
    if (++frames_since_sweep_ < kSweepInterval) return;
    frames_since_sweep_ = 0;
    MakeCurrent();
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        const bool attached = std::any_of(voices_.begin(), voices_.end(),
                                          [&](const auto& v) { return v.second.clip_id == it->first; });
        if (it->second.clip.expired() && !attached) {
            alDeleteBuffers(1, &it->second.id);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
