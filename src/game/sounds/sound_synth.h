// The synthesiser behind the game's sounds: renders a recipe (sound_recipe.h) to mono samples.
// The result depends only on the recipe and the sample rate (noise comes from the recipe's
// seed), so every machine makes the same clip.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "game/sounds/sound_recipe.h"

namespace game {

// Mono samples in [-1, 1]: the layers mixed, normalised to the recipe's peak, a loop's end
// crossfaded into its start.
std::vector<float> SynthesizeSamples(const SoundRecipe& recipe, int sample_rate);
// The same as a 16-bit WAV file image.
std::string SynthesizeWav(const SoundRecipe& recipe, int sample_rate);
// The clip of that file image, named after the recipe: a clip read back from a file written with
// SynthesizeWav equals it sample for sample. (Writing a decoded clip again would not give the same
// bytes: 16-bit samples are encoded times 32767 but decoded over 32768.)
std::shared_ptr<engine::AudioClip> SynthesizeClip(const SoundRecipe& recipe, int sample_rate);

}  // namespace game
