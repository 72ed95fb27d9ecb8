/*
 * Renders a recipe in two stages. RenderLayer adds each layer in turn to one shared
 * double-precision mix. SynthesizeSamples then removes the constant offset, closes the loop or
 * fades the end, and scales the result to the recipe's peak. A layer owns its phase, filter and
 * random generators, so nothing but the mix passes between layers. SynthesizeWav encodes the
 * samples, and SynthesizeClip decodes that encoding again, so the clip in memory carries the same
 * 16-bit rounding as a stored one.
 */
#include "game/sounds/sound_synth.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/wav.h"
#include "math/random.h"

namespace game {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
// Filter coefficients follow a moving cutoff this often (samples).
constexpr int kFilterUpdate = 16;
// A clip that does not loop fades out over its last few milliseconds, so it never ends on a click.
constexpr double kEndFade = 0.004;

// A biquad in transposed direct form II, with the usual cookbook coefficients.
class Biquad {
public:
    // New coefficients leave z1_ and z2_ alone, so a sweeping filter carries on from its current
    // state instead of clicking at each update. FilterType::None resets both state and
    // coefficients to a pass-through.
    void Set(FilterType type, double cutoff, double q, double rate) {
        if (type == FilterType::None) {
            *this = Biquad();
            return;
        }
        // A glide or LFO can push the cutoff out of the usable band. The upper limit, 19845 Hz at
        // a rate of 44100, keeps w below pi, where sw would vanish.
        const double f = std::clamp(cutoff, 10.0, 0.45 * rate);
        const double w = kTwoPi * f / rate;
        const double cw = std::cos(w), sw = std::sin(w);
        const double alpha = sw / (2 * std::max(q, 0.05));
        double b0 = 0, b1 = 0, b2 = 0;
        switch (type) {
            case FilterType::LowPass:
                b0 = (1 - cw) / 2;
                b1 = 1 - cw;
                b2 = (1 - cw) / 2;
                break;
            case FilterType::HighPass:
                b0 = (1 + cw) / 2;
                b1 = -(1 + cw);
                b2 = (1 + cw) / 2;
                break;
            case FilterType::BandPass:  // 0 dB at the centre
                b0 = alpha;
                b1 = 0;
                b2 = -alpha;
                break;
            case FilterType::None: break;
        }
        const double a0 = 1 + alpha;
        b0_ = b0 / a0;
        b1_ = b1 / a0;
        b2_ = b2 / a0;
        a1_ = -2 * cw / a0;
        a2_ = (1 - alpha) / a0;
    }
    double Run(double x) {
        const double y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double z1_ = 0, z2_ = 0;
};

// Smooths the steps of saw and square waves, so high notes do not alias into hiss.
double PolyBlep(double t, double dt) {
    // Here t is the phase and dt its step per sample. The correction runs from -1 up to 0 just
    // after the wrap and from 0 up to 1 just before it, and is zero elsewhere. Subtracted from a
    // saw, it brings both sides of the jump from 1 to -1 to 0.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// Equal times give equal ratios: 110 Hz to 45 Hz passes about 70 Hz halfway, not 77.5. After
// `over` seconds the end value holds. `from` must not be zero, since it is a divisor.
double Glide(double from, const std::optional<float>& to, double t, double over) {
    if (!to || over <= 0) return from;
    return from * std::pow(*to / from, std::min(t / over, 1.0));
}

// With attack 0.002, no hold and decay 0.08, the level is 1 at 0.002 s and about 0.37 at 0.082 s.
// The release multiplies whatever level is left, so it reaches zero at `length` even when the
// decay has not finished.
double Envelope(const SoundLayer& layer, double t, double length) {
    double e = 1;
    if (layer.attack > 0 && t < layer.attack) {
        e = t / layer.attack;
    } else if (layer.decay > 0) {
        const double after = t - layer.attack - layer.hold;
        if (after > 0) e = std::exp(-after / layer.decay);
    }
    if (layer.release > 0 && t > length - layer.release) e *= std::max(0.0, (length - t) / layer.release);
    return e;
}

void RenderLayer(const SoundLayer& layer, std::uint32_t seed, int rate, std::vector<double>& out) {
    const auto total = static_cast<std::int64_t>(out.size());
    const auto start = static_cast<std::int64_t>(std::llround(layer.at * rate));
    if (start >= total) return;
    // The time left in the mix, including a loop's extra tail. Capping the length to it keeps
    // start + i inside `out`.
    const double full = static_cast<double>(total - start) / rate;
    const double length = std::min(layer.length.value_or(static_cast<float>(full)), static_cast<float>(full));
    const auto count = static_cast<std::int64_t>(std::llround(length * rate));
    const double glide = layer.glide.value_or(static_cast<float>(length));
    const double dt = 1.0 / rate;

    math::Random noise(seed);
    // A second generator keeps the burst times the same whether or not the wave draws noise.
    math::Random bursts(seed ^ 0x5bd1e995u);
    Biquad filter;
    const bool moving_filter = layer.filter != FilterType::None && (layer.cutoff_end || layer.lfo_depth > 0);
    if (layer.filter != FilterType::None) filter.Set(layer.filter, layer.cutoff, layer.q, rate);

    double phase = 0;
    double burst_level = 0;
    double next_burst = 0;
    // The factor per sample that brings a burst down to 1/e after burst_length seconds. With a
    // length of 0 a burst lasts a single sample.
    const double burst_decay = layer.burst_length > 0 ? std::exp(-dt / layer.burst_length) : 0;
    const double drive_norm = layer.drive > 1 ? std::tanh(static_cast<double>(layer.drive)) : 1;

    for (std::int64_t i = 0; i < count; ++i) {
        const double t = i * dt;
        double freq = Glide(layer.freq, layer.freq_end, t, glide);
        if (layer.vibrato_depth > 0)
            freq *= std::pow(2.0, layer.vibrato_depth / 12.0 * std::sin(kTwoPi * layer.vibrato_rate * t));
        // At most half a cycle per sample, so the single subtraction after the phase advances is
        // enough to keep it below 1.
        const double step = std::min(freq * dt, 0.5);

        double x = 0;
        switch (layer.wave) {
            case Wave::Sine:
                for (std::size_t k = 0; k < layer.harmonics.size(); ++k) {
                    const double partial = freq * static_cast<double>(k + 1);
                    // Partials near half the sample rate would alias. For 5000 Hz at 44100 the
                    // limit is 21168 Hz, so the 4th partial sounds and the 5th is dropped.
                    if (partial >= 0.48 * rate) break;
                    x += layer.harmonics[k] * std::sin(kTwoPi * std::fmod(phase * static_cast<double>(k + 1), 1.0));
                }
                break;
            case Wave::Triangle: x = 1 - 4 * std::fabs(phase - 0.5); break;
            case Wave::Saw: x = 2 * phase - 1 - PolyBlep(phase, step); break;
            case Wave::Square:
                // A square jumps up at phase 0 and down at 0.5, hence one correction added and
                // another, half a cycle away, subtracted.
                x = (phase < 0.5 ? 1.0 : -1.0) + PolyBlep(phase, step) - PolyBlep(std::fmod(phase + 0.5, 1.0), step);
                break;
            case Wave::Noise: x = 2.0 * noise.Value() - 1.0; break;
        }
        phase += step;
        if (phase >= 1) phase -= 1;

        if (layer.filter != FilterType::None) {
            if (moving_filter && i % kFilterUpdate == 0) {
                // The cutoff glides over the whole layer, unlike the pitch, which has its own
                // `glide` time.
                double cutoff = Glide(layer.cutoff, layer.cutoff_end, t, length);
                if (layer.lfo_depth > 0)
                    cutoff *= std::pow(2.0, layer.lfo_depth * std::sin(kTwoPi * layer.lfo_rate * t));
                filter.Set(layer.filter, cutoff, layer.q, rate);
            }
            x = filter.Run(x);
        }
        if (layer.burst_rate > 0) {
            // The first burst falls at t = 0 and later gaps are exponentially distributed,
            // averaging about 1 / burst_rate. The factor 0.999 keeps the logarithm finite and the
            // longest gap near 6.9 / burst_rate. Several bursts may fall within one sample; the
            // last one sets the level.
            while (t >= next_burst) {
                burst_level = 0.4 + 0.6 * bursts.Value();
                next_burst += -std::log(1.0 - 0.999 * bursts.Value()) / layer.burst_rate;
            }
            x *= burst_level;
            burst_level *= burst_decay;
        }
        if (layer.am_depth > 0) x *= 1 - layer.am_depth * (0.5 - 0.5 * std::cos(kTwoPi * layer.am_rate * t));
        x *= Envelope(layer, t, length);
        // Saturation follows the envelope, so loud parts distort more than the tail. Dividing by
        // drive_norm maps an input of 1 back to 1, and gain comes afterwards so that it changes
        // loudness but not distortion.
        if (layer.drive > 1) x = std::tanh(layer.drive * x) / drive_norm;
        out[static_cast<std::size_t>(start + i)] += layer.gain * x;
    }
}

}  // namespace

std::vector<float> SynthesizeSamples(const SoundRecipe& recipe, int sample_rate) {
    const auto frames = static_cast<std::size_t>(std::llround(recipe.length * sample_rate));
    const std::size_t fade = recipe.loop ? static_cast<std::size_t>(std::llround(recipe.crossfade * sample_rate)) : 0;
    // A loop is rendered `fade` samples longer than the clip, to have a tail to blend into its
    // start.
    std::vector<double> mix(frames + fade, 0.0);
    // Each layer gets its own seed from its index, so two noise layers do not play identical
    // samples. Reordering layers therefore changes the sound.
    for (std::size_t i = 0; i < recipe.layers.size(); ++i)
        RenderLayer(recipe.layers[i], recipe.seed ^ static_cast<std::uint32_t>(0x9E3779B9u * (i + 1)), sample_rate,
                    mix);

    // Below hearing, a constant offset only eats headroom.
    double x1 = 0, y1 = 0;
    // A one-pole high-pass with its corner near 3.5 Hz at 44100. It runs over the loop's tail too,
    // so the tail joins the body without a step in offset.
    for (double& s : mix) {
        const double y = s - x1 + 0.9995 * y1;
        x1 = s;
        y1 = y;
        s = y;
    }

    std::vector<double> shaped(frames);
    for (std::size_t i = 0; i < frames; ++i) shaped[i] = mix[i];
    if (recipe.loop && fade > 0) {
        // The tail rendered past the end takes the place of the start, so the end runs on into it.
        for (std::size_t i = 0; i < fade && i < frames; ++i) {
            // At i = 0 the result is mix[frames], the sample that naturally follows the clip's
            // last one. The squares of the two weights add up to 1, which keeps the power of
            // unrelated signals steady through the blend.
            const double w = 0.5 * kPi * static_cast<double>(i) / static_cast<double>(fade);
            shaped[i] = mix[i] * std::sin(w) + mix[frames + i] * std::cos(w);
        }
    } else {
        // At 44100 this is 176 samples, or the whole clip if that is shorter; the very last sample
        // becomes 0.
        const auto n = std::min(frames, static_cast<std::size_t>(kEndFade * sample_rate));
        for (std::size_t i = 0; i < n; ++i) shaped[frames - 1 - i] *= static_cast<double>(i) / static_cast<double>(n);
    }

    double peak = 0;
    for (double s : shaped) peak = std::max(peak, std::fabs(s));
    // Measured after the crossfade or fade, so the peak holds for the finished clip: a mix
    // reaching 2.5 with peak 0.9 is scaled by 0.36. Silence stays silent instead of dividing by
    // zero.
    const double scale = peak > 0 ? recipe.peak / peak : 0;
    std::vector<float> out(frames);
    for (std::size_t i = 0; i < frames; ++i) out[i] = static_cast<float>(shaped[i] * scale);
    return out;
}

// Returns an empty string when the clip cannot be created, which SynthesizeClip turns into null.
std::string SynthesizeWav(const SoundRecipe& recipe, int sample_rate) {
    auto made = engine::AudioClip::Create(recipe.name, SynthesizeSamples(recipe, sample_rate), 1, sample_rate);
    return made ? engine::EncodeWav(*made) : std::string();
}

std::shared_ptr<engine::AudioClip> SynthesizeClip(const SoundRecipe& recipe, int sample_rate) {
    const std::string wav = SynthesizeWav(recipe, sample_rate);
    if (wav.empty()) return nullptr;
    return engine::DecodeWav(wav, recipe.name).clip;
}

}  // namespace game
