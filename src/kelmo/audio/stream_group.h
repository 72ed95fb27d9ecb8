// The sound groups of the audio controller: their indices, the game-side enumeration of them and
// the names groups are known by in the log and in stored preferences.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "kelmo/services/kelmo_settings.h"

namespace Kelmo::Audio {

// Per-group settings of the settings record (isMusicLike, isSoloGroup, volume_multiplier); the
// record lists them in group-index order.
using AudioGroupSettings = Kelmo::AudioGroupSettings;

// The game-side names of the three standard groups.
enum StreamGroup : std::int32_t { FX = 0, VOICE = 1, MUSIC = 2 };

// "FX" for 0, "VOICE" for 1, "MUSIC" for 2, otherwise "Id " + the index in decimal.
std::string GetDefaultNameGroup(int index);

// A clip as the audio framework holds it: shared, never changed.
using Clip = std::shared_ptr<const engine::AudioClip>;
// An engine mixer output a sound may be routed through (null: straight to the listener).
using MixerOutput = std::shared_ptr<const engine::AudioMixerGroup>;

}  // namespace Kelmo::Audio
