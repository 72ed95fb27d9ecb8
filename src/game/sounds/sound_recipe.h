// Sound recipes: how each of the game's clips is synthesised, read from the table
// assets/sounds/sounds.json. A recipe is a few layers mixed together; each layer is an oscillator
// or noise with a pitch glide, a filter, an envelope and a few shapers:
//
//   {"name": "Fire - AK47", "length": 0.55, "peak": 0.9, "layers": [
//     {"wave": "noise", "decay": 0.006, "filter": {"type": "highpass", "cutoff": 2500}},
//     {"wave": "sine", "freq": 110, "freq_end": 45, "decay": 0.08}]}
//
// Recipe fields: name (text, the clip's name), length (s, 0.01..8), peak (the loudest sample after
// normalising, 0.05..0.95; default 0.7), loop (the end is crossfaded into the start so the clip
// repeats without a seam; default false), crossfade (s, for loops; default 0.1), seed (integer;
// default from the name), layers (1..16).
//
// Layer fields, all optional but "wave":
//   wave       "sine", "triangle", "square", "saw" or "noise"
//   freq       Hz, 1..20000 (default 440); freq_end: Hz reached by an exponential glide over
//              `glide` seconds (default: the layer's length); harmonics: amplitudes of the 1st,
//              2nd, ... partials of a sine (default [1]); vibrato: {"rate": Hz, "depth": semitones}
//   at         s, when the layer starts (default 0); length: s (default: to the end of the clip)
//   attack     s, linear rise (default 0.002); hold: s at full level (default 0); decay: s, the
//              time constant of the exponential fall after the hold (default 0: no fall);
//              release: s, linear fade at the layer's end (default 0.005)
//   gain       0..4 (default 1)
//   filter     {"type": "lowpass" | "highpass" | "bandpass", "cutoff": Hz, "cutoff_end": Hz
//              (exponential glide over the layer), "q": 0.1..30 (default 0.707), "lfo_rate": Hz,
//              "lfo_depth": octaves the cutoff swings by (default 0)}
//   am         {"rate": Hz, "depth": 0..1}: the level dips by `depth` once per period
//   bursts     {"rate": per second, "length": s}: the layer sounds only in short random bursts
//              (crumbling, crunching)
//   drive      1..20: soft saturation (default 1: none)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

enum class Wave { Sine, Triangle, Square, Saw, Noise };
enum class FilterType { None, LowPass, HighPass, BandPass };

struct SoundLayer {
    Wave wave = Wave::Sine;
    float freq = 440;
    std::optional<float> freq_end;
    std::optional<float> glide;
    std::vector<float> harmonics{1.0f};
    float vibrato_rate = 0, vibrato_depth = 0;
    float at = 0;
    std::optional<float> length;
    float attack = 0.002f, hold = 0, decay = 0, release = 0.005f;
    float gain = 1;
    FilterType filter = FilterType::None;
    float cutoff = 1000;
    std::optional<float> cutoff_end;
    float q = 0.707f;
    float lfo_rate = 0, lfo_depth = 0;
    float am_rate = 0, am_depth = 0;
    float burst_rate = 0, burst_length = 0;
    float drive = 1;
};

struct SoundRecipe {
    std::string name;
    float length = 0;
    float peak = 0.7f;
    bool loop = false;
    float crossfade = 0.1f;
    std::uint32_t seed = 0;
    std::vector<SoundLayer> layers;
    // The recipe's own text (compact JSON): part of the cache key of its clip.
    std::string source;
};

struct SoundTable {
    int sample_rate = 44100;
    std::vector<SoundRecipe> recipes;
    // One line per refused recipe or table problem; the good recipes are still there.
    std::vector<std::string> errors;
};

// Reads a recipe table: {"sample_rate": 8000..96000, "sounds": [recipe, ...]}. Text that is not
// such a JSON object gives no recipes and an error; a recipe with a missing or out-of-range field,
// an unknown field or a duplicate name is refused with an error naming the recipe and the field.
SoundTable ParseSoundTable(std::string_view json);


}  // namespace game
