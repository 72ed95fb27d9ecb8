/*
 * Collects the options of one sound request and turns them into a running sound. Chained calls
 * write into a shared AudioRequest; once `started` is set they either log a refusal or pass the
 * value on to the PlayingSound kept there. StartOn does the starting: it checks for clips, a scene
 * change and a missing group, may join a sound that is already running, and otherwise hands the
 * request to a stream's Play. Each way out of it stores a handle, PlayingSound::Empty when nothing
 * plays, so later calls have something to forward to.
 */
#include "kelmo/audio/audio_handler.h"

#include <execinfo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "kelmo/audio/audio_controller_base.h"
#include "kelmo/audio/audio_internal.h"
#include "kelmo/audio/audio_stream.h"
#include "kelmo/audio/audio_stream_container.h"
#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/services/delayed_call_handler.h"
#include "kelmo/services/next_frame_call.h"

namespace Kelmo::Audio {
namespace {

// The creator's call stack, for the report of a request that is never started. Symbol names
// appear where the binary exports them.
std::string CaptureStack() {
    // At most 24 frames are kept, so a deeper stack loses its outermost callers.
    void* frames[24];
    const int n = backtrace(frames, 24);
    char** symbols = backtrace_symbols(frames, n);
    if (!symbols) return {};
    std::string out;
    for (int i = 2; i < n; ++i) out += std::string(symbols[i]) + "\n";  // past this helper and the constructor
    // backtrace_symbols returns one malloc block that also holds the strings, so only the array
    // itself is freed.
    std::free(symbols);
    return out;
}

}  // namespace

// Runs when the last copy of the handler is gone, so a request passed around by value is not
// reported while a copy could still start it.
AudioRequest::~AudioRequest() {
    if (development && !started && !warning_disabled && !audio_clips.empty())
        KelmoDebugExtensions::Error(KelmoDebug::Audio,
                                    "Sound won't be played because you did not call Start()\n" + start_call_stack);
}

AudioHandler::AudioHandler() : request_(std::make_shared<AudioRequest>()) {
    request_->development = detail::IsDevelopment();
}

// Delegates first, so that request_ exists and `development` is known before the stack is
// captured.
AudioHandler::AudioHandler(std::vector<Clip> clips) : AudioHandler() {
    request_->audio_clips = std::move(clips);
    if (request_->development && !request_->audio_clips.empty()) request_->start_call_stack = CaptureStack();
}

// Callers skip their write on false but still return *this, so a refused option does not break the
// chain.
bool AudioHandler::BeforeStart(std::string_view option) const {
    if (!request_->started) return true;
    KelmoDebugExtensions::Error(KelmoDebug::Audio, "Can't be changed " + std::string(option) + " after start");
    return false;
}

AudioHandler& AudioHandler::Group(int index) {
    if (BeforeStart("Group")) request_->stream_group_id = index;
    return *this;
}

AudioHandler& AudioHandler::IgnorePause(bool ignore) {
    if (BeforeStart("Ignore Pause")) request_->ignore_pause = ignore;
    return *this;
}

AudioHandler& AudioHandler::Intervals(std::vector<float> intervals) {
    if (BeforeStart("Intervals")) request_->intervals = std::move(intervals);
    return *this;
}

// With {0, 0.5} stored, adding {1, 1, 1} gives {1, 1.5}: the third value is dropped, because the
// stored list never grows here.
AudioHandler& AudioHandler::AddIntervals(const std::vector<float>& intervals) {
    if (!BeforeStart("Intervals") || intervals.empty()) return *this;
    if (!request_->intervals) {
        request_->intervals = intervals;
        return *this;
    }
    std::vector<float>& stored = *request_->intervals;
    const std::size_t n = std::min(stored.size(), intervals.size());
    for (std::size_t i = 0; i < n; ++i) stored[i] += intervals[i];
    return *this;
}

AudioHandler& AudioHandler::AllowDuplicate(bool allowed) {
    if (BeforeStart("AllowDuplicate")) request_->duplicates_allowed = allowed;
    return *this;
}

AudioHandler& AudioHandler::StartTime(float seconds) {
    if (BeforeStart("StartTime")) request_->start_time = seconds;
    return *this;
}

AudioHandler& AudioHandler::Volume(float volume) {
    if (volume < 0) volume = 1;
    if (request_->started) {
        request_->playingSound.Volume(volume);
    } else {
        request_->volume = volume;
    }
    return *this;
}

// Keeps two fields in step: `loop` drives the source of a single clip, `repeats` drives a
// sequence. Loop(true) stores -1 repeats and Loop(false) stores 0.
AudioHandler& AudioHandler::Loop(bool loop) {
    if (request_->started) {
        request_->playingSound.Loop(loop);
    } else {
        request_->loop = loop;
        request_->repeats = loop ? -1 : 0;
    }
    return *this;
}

// Loops(3) stores loop = false and repeats = 3, which makes StartOn run even a single clip as a
// sequence, since a source by itself can only loop endlessly or not at all.
AudioHandler& AudioHandler::Loops(int repeats) {
    if (request_->started) {
        request_->playingSound.Loops(repeats);
    } else {
        request_->loop = repeats < 0;
        request_->repeats = repeats;
    }
    return *this;
}

AudioHandler& AudioHandler::Pitch(float pitch) {
    if (request_->started) {
        request_->playingSound.Pitch(pitch);
    } else {
        request_->pitch = pitch;
    }
    return *this;
}

AudioHandler& AudioHandler::MixerGroup(MixerOutput group) {
    if (request_->started) {
        request_->playingSound.MixerGroup(std::move(group));
    } else {
        request_->mixer_group = std::move(group);
    }
    return *this;
}

AudioHandler& AudioHandler::OnComplete(Utility::Action action) {
    if (!action) return *this;
    if (request_->started) {
        request_->playingSound.OnComplete(std::move(action));
    } else {
        request_->complete_action.push_back(std::move(action));
    }
    return *this;
}

AudioHandler& AudioHandler::OnStop(Utility::Action action) {
    if (!action) return *this;
    if (request_->started) {
        request_->playingSound.OnStop(std::move(action));
    } else {
        request_->stop_action.push_back(std::move(action));
    }
    return *this;
}

AudioHandler& AudioHandler::Source(engine::AudioSource*) { return *this; }

AudioHandler& AudioHandler::DisableWarning() {
    request_->warning_disabled = true;
    return *this;
}

AudioHandler& AudioHandler::DisableManagedStopCall() {
    request_->managed_call_stop = false;
    return *this;
}

PlayingSound AudioHandler::Start() { return StartOn(nullptr); }

PlayingSound AudioHandler::Start(engine::AudioSource* source) { return StartOn(source); }

// The checks run in a fixed order: clips, scene change, group, duplicate, stream. Only the first
// two failures notify listeners; the later ones just leave an empty handle.
PlayingSound AudioHandler::StartOn(engine::AudioSource* custom_source) {
    AudioRequest& r = *request_;
    // Set before anything can fail, so a request that was refused also counts as started and its
    // destructor stays silent.
    r.started = true;
    r.start_call_stack.clear();

    // With nothing to play the listeners still run, completions before stops, so code waiting for
    // the sound goes on. They run on the next frame, after the caller has received the handle.
    if (r.audio_clips.empty()) {
        for (const Utility::Action& action : r.complete_action) NextFrameCall::Add(action);
        for (const Utility::Action& action : r.stop_action) NextFrameCall::Add(action);
        r.playingSound = PlayingSound::Empty;
        return r.playingSound;
    }
    // A refusal during a scene change is treated as a stop, not a completion: only stop listeners
    // are told, one second later. The list is copied because the request may be gone by then.
    if (!AudioControllerBase::IsValidPlay()) {
        if (!r.stop_action.empty()) {
            auto stops = r.stop_action;
            (void)DelayedCallHandler::Invoke(Utility::Action([stops] { detail::RunActions(stops, "Audio On Stop"); }),
                                             1.0f, false, false);
        }
        r.playingSound = PlayingSound::Empty;
        return r.playingSound;
    }
    AudioStreamContainer* group = AudioControllerBase::GetGroup(r.stream_group_id);
    if (!group) {
        r.playingSound = PlayingSound::Empty;
        return r.playingSound;
    }

    const Clip& first = r.audio_clips.front();
    // Without duplicates, a running sound with the first clip's name takes over the listeners and
    // settings of this request instead of a second one starting. Only the first clip is compared,
    // so a sequence is matched by its opening clip.
    if (!r.duplicates_allowed && first) {
        PlayingSound running = group->GetPlaying(first->name());
        if (running.stream()) {
            for (const Utility::Action& action : r.complete_action) running.OnComplete(action);
            for (const Utility::Action& action : r.stop_action) running.OnStop(action);
            running.Volume(r.volume);
            running.Pitch(r.pitch);
            running.MixerGroup(r.mixer_group);
            if (running.IsSequence()) {
                running.Loops(r.repeats);
            } else {
                running.Loop(r.loop);
            }
            r.complete_action.clear();
            r.playingSound = running;
            return running;
        }
    }

    group->OnPrepareNewSound();
    // A caller's source gets a new stream of its own; otherwise the group supplies a free one.
    std::shared_ptr<AudioStream> stream =
        custom_source ? AudioStream::Create(custom_source, *group) : group->GetEmpty();
    if (!stream) {
        r.playingSound = PlayingSound::Empty;
        return r.playingSound;
    }
    // One clip with repeats of -1, 0 or 1 and no intervals plays straight on the source. Two
    // clips, repeats of 3, or a single clip with intervals {0.5} need a sequence.
    const bool firstOnly =
        r.audio_clips.size() <= 1 && r.repeats <= 1 && (!r.intervals || r.intervals->empty());
    PlayingSound result = stream->Play(*this, firstOnly);
    r.complete_action.clear();  // they belong to the stream now
    r.playingSound = result;
    return result;
}

PlayingSound AudioHandler::Playing() {
    if (!request_->started) return Start();
    return request_->playingSound;
}

// Before the start this overrides an earlier Group choice with the voice group. When that group is
// muted the request stays unstarted, no listener runs, and animation_action is not called.
PlayingSound AudioHandler::StartPhrase(std::function<void(bool)> animation_action) {
    if (!request_->started) {
        LikeVoice();
        AudioStreamContainer* group = AudioControllerBase::GetGroup(request_->stream_group_id);
        if (group && group->IsMuted()) {
            request_->warning_disabled = true;  // not playing a muted phrase is the intent, not a mistake
            return PlayingSound::Empty;
        }
    }
    if (animation_action) {
        animation_action(true);
        // Added ahead of Playing, so that on a fresh request it travels with the other
        // completions; without clips StartOn still runs it on the next frame.
        OnComplete(Utility::Action([animation_action] { animation_action(false); }));
    }
    return Playing();
}

// The three getters answer from the live stream once the handle has one, and from the stored
// request before that.
bool AudioHandler::Loop() const {
    const PlayingSound& s = request_->playingSound;
    return s.stream() ? s.Loop() : request_->loop;
}

float AudioHandler::Pitch() const {
    const PlayingSound& s = request_->playingSound;
    return s.stream() ? s.Pitch() : request_->pitch;
}

float AudioHandler::Volume() const {
    const PlayingSound& s = request_->playingSound;
    return s.stream() ? s.Volume() : request_->volume;
}

bool AudioHandler::isSoundStarted() const {
    auto stream = request_->playingSound.stream();
    return stream && stream->playing();
}

// Adds 0.1 s, one frame per present clip, the pauses, and clip lengths divided by the absolute
// pitch (0 counts as 1). Clips of 2 s and 3 s at pitch 2 with intervals {0, 0.5} give 0.1 + 1 +
// 0.5 + 1.5 = 3.1 s plus two frames. The pause of a missing clip is carried over to the next
// present one.
float AudioHandler::CalculateFullLength() const {
    const AudioRequest& r = *request_;
    if (r.audio_clips.empty()) return 0.1f;
    const float frame = detail::FrameTime();
    const float pitch = std::fabs(r.pitch) > 0 ? std::fabs(r.pitch) : 1.0f;
    float total = 0.1f;
    float pending = 0;
    for (std::size_t i = 0; i < r.audio_clips.size(); ++i) {
        if (r.intervals && i < r.intervals->size()) pending += (*r.intervals)[i];
        if (const Clip& clip = r.audio_clips[i]) {
            total += frame + pending + clip->length() / pitch;
            pending = 0;
        }
    }
    return total + pending;
}

// Reading the length has a side effect: an unstarted request begins to play. 0.1 stands for a
// sound that could not start.
AudioHandler::operator float() {
    if (request_->started) return request_->playingSound.TimeLeft();
    PlayingSound started = Start();
    auto stream = started.stream();
    return stream ? stream->GetLength() : 0.1f;
}

}  // namespace Kelmo::Audio
