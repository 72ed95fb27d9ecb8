// orvik-sounds: writes the game's synthesised sounds as WAV files, to listen to or to inspect, and
// prints one line per clip: its name, length, peak and loudness (RMS).
//
//   orvik-sounds --out /tmp/sounds                 # every clip
//   orvik-sounds --out /tmp/sounds "Fire - AK47"   # only these
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

#include "engine/audio/wav.h"
#include "game/sounds/game_sounds.h"
#include "game/sounds/sound_synth.h"

int main(int argc, char** argv) {
    CLI::App app{"Writes the game's synthesised sounds as WAV files.", "orvik-sounds"};
    std::string out = "sounds";
    std::vector<std::string> only;
    app.add_option("--out", out, "Folder to write the WAV files to (made when missing)");
    app.add_option("names", only, "Clips to write (default: all)");
    CLI11_PARSE(app, argc, argv);

    const game::SoundTable& table = game::GameSoundTable();
    for (const std::string& error : table.errors) std::fprintf(stderr, "warning: %s\n", error.c_str());
    const std::set<std::string> wanted(only.begin(), only.end());
    int written = 0, failed = 0;
    for (const game::SoundRecipe& recipe : table.recipes) {
        if (!wanted.empty() && !wanted.count(recipe.name)) continue;
        const std::string wav = game::SynthesizeWav(recipe, table.sample_rate);
        auto clip = wav.empty() ? nullptr : engine::DecodeWav(wav, recipe.name).clip;
        if (!clip) {
            std::fprintf(stderr, "error: %s could not be made\n", recipe.name.c_str());
            ++failed;
            continue;
        }
        double peak = 0, energy = 0;
        for (float s : clip->data()) {
            peak = std::max(peak, static_cast<double>(std::fabs(s)));
            energy += static_cast<double>(s) * s;
        }
        const double rms = clip->data().empty() ? 0 : std::sqrt(energy / static_cast<double>(clip->data().size()));
        const auto path = std::filesystem::path(out) / (recipe.name + ".wav");
        const math::Result<void> result = engine::WriteFileAtomically(path, wav);
        if (!result) {
            std::fprintf(stderr, "error: %s\n", result.error().message.c_str());
            ++failed;
            continue;
        }
        std::printf("%-20s %5.2f s  peak %4.2f  rms %5.3f%s\n", recipe.name.c_str(), clip->length(), peak, rms,
                    recipe.loop ? "  loop" : "");
        ++written;
    }
    for (const std::string& name : wanted) {
        bool known = false;
        for (const auto& r : table.recipes) known = known || r.name == name;
        if (!known) {
            std::fprintf(stderr, "error: no sound named '%s'\n", name.c_str());
            ++failed;
        }
    }
    std::printf("%d clips written to %s\n", written, out.c_str());
    return failed == 0 ? 0 : 1;
}
