/*
 * Plays the clips and pauses of a request one after another on a single stream's source. Start
 * launches the Steps coroutine, whose position lives in `index` and `delayNow`, so each resumption
 * picks up from there. The stream owns the sequence and ends it through Stop; when the last pass
 * is over, Steps calls the stream's CompleteStream instead.
 */
#include "kelmo/audio/audio_sequence_stream.h"

#include "kelmo/audio/audio_handler.h"
#include "kelmo/audio/audio_internal.h"
#include "kelmo/audio/audio_stream.h"
#include "kelmo/services/routine_handler.h"

namespace Kelmo::Audio {

AudioSequenceStream::AudioSequenceStream(std::weak_ptr<AudioStream> stream_, const AudioRequest& request,
                                         float length_)
    : stream(std::move(stream_)),
      clips(request.audio_clips),
      intervals(request.intervals.value_or(std::vector<float>{})),
      length(length_),
      repeats(request.repeats) {}

void AudioSequenceStream::Start(const std::shared_ptr<AudioSequenceStream>& self) {
    routine_ = RoutineHandler::Start(Steps(self), false);
}

void AudioSequenceStream::Stop() {
    RoutineHandler::Stop(routine_);
    routine_ = {};
}

bool AudioSequenceStream::HasClip(std::string_view name) const {
    for (const Clip& clip : clips)
        if (clip && detail::EqualsIgnoreCase(clip->name(), name)) return true;
    return false;
}

// One step per resumption: a pause, a clip played to its end, or the end of a pass. Nothing is
// held across a wait but weak references, so a stop may drop the sequence at any time.
engine::Routine AudioSequenceStream::Steps(std::weak_ptr<AudioSequenceStream> self) {
    // For one clip and intervals {1, 2} the loop waits 1 s, plays the clip, waits 2 s at index 1,
    // then finds no clip there and ends the pass.
    for (;;) {
        auto sequence = self.lock();
        auto stream = sequence ? sequence->stream.lock() : nullptr;
        engine::AudioSource* source = stream ? stream->src() : nullptr;
        if (!source) co_return;

        const auto at = static_cast<std::size_t>(sequence->index);
        if (sequence->delayNow && at < sequence->intervals.size()) {
            const float pause = sequence->intervals[at];
            // Cleared before the wait, so that the next turn goes on to the clip at the same index
            // instead of pausing again.
            sequence->delayNow = false;
            const bool realtime = source->ignoreListenerPause;
            sequence.reset();
            stream.reset();
            if (realtime) {
                co_await engine::WaitRealtime(pause);
            } else {
                co_await engine::WaitSeconds(pause);
            }
            continue;
        }
        if (at < sequence->clips.size()) {
            if (const Clip clip = sequence->clips[at]) {
                sequence->Current = clip;
                source->Stop();
                source->SetClip(clip);
                source->Play();
                const WaitForEndAudio end(stream);
                sequence.reset();
                stream.reset();
                co_await end;
                sequence = self.lock();
                if (!sequence) co_return;
            }
            // Reached for a missing clip too: its pause has been waited, and the sequence moves on
            // without playing.
            sequence->delayNow = true;
            ++sequence->index;
            continue;
        }
        if (sequence->repeats == 0 || sequence->repeats == 1) {
            stream->CompleteStream();
            co_return;
        }
        // Three repeats count down 3, 2, 1 over three passes; a negative count is left alone and
        // never ends.
        if (sequence->repeats > 0) --sequence->repeats;
        sequence->index = 0;
        sequence->delayNow = true;
    }
}

}  // namespace Kelmo::Audio
