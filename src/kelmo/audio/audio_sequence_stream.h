// AudioSequenceStream: runs a list of clips with pauses on one stream, once, a number of passes or
// endlessly. Interval i is waited before clip i; one more interval than clips is waited after the
// last clip, before completion or the next pass. Pauses run in real time when the source ignores
// the pause, else in game time.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/routine.h"
#include "kelmo/audio/stream_group.h"

namespace Kelmo::Audio {

class AudioStream;
struct AudioRequest;

class AudioSequenceStream {
public:
    AudioSequenceStream(std::weak_ptr<AudioStream> stream, const AudioRequest& request, float length);

    // Starts the steps as a global routine; the first step runs at once.
    void Start(const std::shared_ptr<AudioSequenceStream>& self);
    // Ends the steps (the stream's stop does this).
    void Stop();
    // A present clip of the sequence has that name (ignoring case).
    bool HasClip(std::string_view name) const;

    std::weak_ptr<AudioStream> stream;
    std::vector<Clip> clips;
    std::vector<float> intervals;
    float length = 0.1f;  // estimated length of one pass in seconds
    int repeats = 0;
    int index = 0;        // the next clip
    bool delayNow = true;
    Clip Current;

private:
    static engine::Routine Steps(std::weak_ptr<AudioSequenceStream> self);
    engine::RoutineHandle routine_;
};

}  // namespace Kelmo::Audio
