// AnimationClip: a named stretch of animation with a length in seconds. It may move the local
// position, rotation and scale of the animated object and of its named children (keyframes,
// sampled with linear interpolation and spherical interpolation for rotations), and it may
// carry named events at times along it. A clip without tracks is still useful: it gives a state
// its length (a reload that lasts 1.2 s) and its events.
//
// Clips are immutable once built and shared between every animator that plays them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "math/quat.h"
#include "math/vec3.h"

namespace engine {

class Transform;

template <class T>
struct Keyframe {
    float time = 0;  // seconds from the start of the clip
    T value{};
};

// The animated pose of one transform. Each key list is kept in time order; an empty list leaves
// that property alone. Before the first key the first value holds, after the last the last.
struct TransformTrack {
    // Path from the animated object: "" for the object itself, "Body/ArmR" for a descendant (as
    // Transform::Find takes it).
    std::string path;
    std::vector<Keyframe<math::Vec3>> position;
    std::vector<Keyframe<math::Quat>> rotation;
    std::vector<Keyframe<math::Vec3>> scale;

    // Builders: insert a key at its place in time order (a key at an existing time replaces it).
    TransformTrack& AddPosition(float time, math::Vec3 value);
    TransformTrack& AddRotation(float time, math::Quat value);
    TransformTrack& AddRotationEuler(float time, math::Vec3 degrees) { return AddRotation(time, math::Quat::Euler(degrees)); }
    TransformTrack& AddScale(float time, math::Vec3 value);

    // Writes the track's pose at `time` into `target`'s local pose.
    void Apply(Transform& target, float time) const;
};

// A named moment of a clip. Animators report it to their event listeners when playback passes
// its time; the parameters travel with it for listeners that want them.
struct AnimationEvent {
    float time = 0;
    std::string name;
    std::string string_parameter;
    float float_parameter = 0;
    int int_parameter = 0;
};

struct AnimationClip {
    std::string name;
    float length = 1;   // seconds; 0 is allowed (an instant state)
    bool loop = false;  // wraps around at the end instead of holding the last pose
    std::vector<TransformTrack> tracks;
    std::vector<AnimationEvent> events;  // any order; reported in time order

    AnimationClip() = default;
    AnimationClip(std::string clip_name, float seconds, bool looping = false)
        : name(std::move(clip_name)), length(seconds), loop(looping) {}

    // The track for `path`, added when missing.
    TransformTrack& Track(std::string_view path);
    const TransformTrack* FindTrack(std::string_view path) const;
    AnimationClip& AddEvent(float time, std::string event_name);

    // Clip-local time for a playback time: wrapped for looping clips, held in [0, length]
    // otherwise.
    float LocalTime(float playback_time) const;
};

// Keyframe sampling, shared by tracks and by anyone sampling key lists directly. An empty list
// gives the fallback.
math::Vec3 SampleKeys(const std::vector<Keyframe<math::Vec3>>& keys, float time, math::Vec3 fallback = {});
math::Quat SampleKeys(const std::vector<Keyframe<math::Quat>>& keys, float time,
                      math::Quat fallback = math::Quat::Identity());

}  // namespace engine
