/*
 * Builds keyframe tracks and samples them at a given time. The Add functions keep each key list
 * sorted with one key per time, and sampling depends on that order: Bracket() finds the keys
 * around a time by binary search and SampleKeys() blends them. Apply() knows nothing of the clip's
 * length or looping, so a running playback time goes through LocalTime() first.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "math/mathf.h"

namespace engine {
namespace {

template <class T>
void InsertKey(std::vector<Keyframe<T>>& keys, float time, T value) {
    // Finds the first key not earlier than `time`: either the key to replace or the place where
    // inserting keeps the order.
    auto it = std::lower_bound(keys.begin(), keys.end(), time,
                               [](const Keyframe<T>& k, float t) { return k.time < t; });
    if (it != keys.end() && it->time == time) {
        it->value = value;
        return;
    }
    keys.insert(it, Keyframe<T>{time, value});
}

// The pair of keys around `time` and the blend factor between them; both indices equal when
// time is outside the keys or exactly on one.
template <class T>
void Bracket(const std::vector<Keyframe<T>>& keys, float time, std::size_t& a, std::size_t& b, float& u) {
    // Needs at least one key; the callers test for an empty list first.
    u = 0;
    if (time <= keys.front().time) {
        a = b = 0;
        return;
    }
    if (time >= keys.back().time) {
        a = b = keys.size() - 1;
        return;
    }
    // `time` lies strictly between the first and the last key here, so `b` is at least 1 and a
    // valid index. With keys at 0, 1 and 3 s, time 1.5 gives a = 1, b = 2 and u = 0.5 / 2 = 0.25.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe<T>& k) { return t < k.time; });
    b = static_cast<std::size_t>(it - keys.begin());
    a = b - 1;
    const float span = keys[b].time - keys[a].time;
    u = span > 0 ? (time - keys[a].time) / span : 1.0f;
}

}  // namespace

math::Vec3 SampleKeys(const std::vector<Keyframe<math::Vec3>>& keys, float time, math::Vec3 fallback) {
    if (keys.empty()) return fallback;
    std::size_t a, b;
    float u;
    Bracket(keys, time, a, b, u);
    return math::Vec3::LerpUnclamped(keys[a].value, keys[b].value, u);
}

math::Quat SampleKeys(const std::vector<Keyframe<math::Quat>>& keys, float time, math::Quat fallback) {
    if (keys.empty()) return fallback;
    std::size_t a, b;
    float u;
    Bracket(keys, time, a, b, u);
    if (a == b) return keys[a].value;
    return math::Quat::SlerpUnclamped(keys[a].value, keys[b].value, u);
}

TransformTrack& TransformTrack::AddPosition(float time, math::Vec3 value) {
    InsertKey(position, time, value);
    return *this;
}

TransformTrack& TransformTrack::AddRotation(float time, math::Quat value) {
    InsertKey(rotation, time, value.Normalized());
    return *this;
}

TransformTrack& TransformTrack::AddScale(float time, math::Vec3 value) {
    InsertKey(scale, time, value);
    return *this;
}

void TransformTrack::Apply(Transform& target, float time) const {
    // Empty lists are skipped because SampleKeys() would return its fallback and overwrite the
    // property.
    if (!position.empty()) target.SetLocalPosition(SampleKeys(position, time));
    if (!rotation.empty()) target.SetLocalRotation(SampleKeys(rotation, time));
    if (!scale.empty()) target.SetLocalScale(SampleKeys(scale, time));
}

TransformTrack& AnimationClip::Track(std::string_view path) {
    for (auto& t : tracks)
        if (t.path == path) return t;
    // Adding a track can move the others in memory, so a reference from an earlier Track() call
    // may dangle after this.
    tracks.push_back(TransformTrack{std::string(path), {}, {}, {}});
    return tracks.back();
}

const TransformTrack* AnimationClip::FindTrack(std::string_view path) const {
    for (const auto& t : tracks)
        if (t.path == path) return &t;
    return nullptr;
}

AnimationClip& AnimationClip::AddEvent(float time, std::string event_name) {
    AnimationEvent e;
    e.time = time;
    e.name = std::move(event_name);
    events.push_back(std::move(e));
    return *this;
}

float AnimationClip::LocalTime(float playback_time) const {
    // Also keeps a zero length away from Repeat(). With a length of 2 s, playback time 5 s gives 1
    // s when looping and 2 s when not.
    if (length <= 0) return 0;
    if (loop) return math::Repeat(playback_time, length);
    return math::Clamp(playback_time, 0.0f, length);
}

}  // namespace engine
