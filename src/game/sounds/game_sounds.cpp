/*
 * Walks the compiled-in recipe table and gives the engine one clip per recipe, read from a WAV
 * cache where possible and synthesised otherwise. The table is parsed once and shared by
 * registration and MakeGameSound, which skips the cache. A recipe's text and the sample rate go
 * into the cache file's name, so a changed recipe looks for a different file and the old one is
 * left unread. Failures are collected in the report instead of stopping the run.
 */
#include "game/sounds/game_sounds.h"

#include <cctype>
#include <cstdio>
#include <system_error>

#include "engine/audio/wav.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "game/sounds/sound_synth.h"
#include "math/fnv_hash.h"

namespace game {

extern const std::string_view kGameSoundTableJson;

namespace {

// Part of every cache key: bump it whenever the synthesiser's output changes for the same recipe.
constexpr std::string_view kSynthVersion = "orvik-synth 1";

// The readable part alone could clash, since every character but letters and digits becomes '_'
// ("Fire - AK47" gives "Fire___AK47"); the hash tells such names apart because the recipe's source
// text includes its name.
std::string CacheFileName(const SoundRecipe& recipe, int rate) {
    std::string safe;
    for (char c : recipe.name) safe += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    const std::uint64_t key =
        math::Fnv1a64(std::string(kSynthVersion) + "|" + std::to_string(rate) + "|" + recipe.source);
    // Sixteen hex digits and the terminating zero.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(key));
    return safe + "-" + hex + ".wav";
}

// A cached clip that still fits its recipe, or null.
std::shared_ptr<engine::AudioClip> ReadCached(const std::filesystem::path& file, const SoundRecipe& recipe, int rate) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    engine::AudioClipResult read = engine::LoadWav(file, recipe.name);
    if (!read) return nullptr;
    // The clip's shape is checked against the recipe: 0.5 seconds at 48000 Hz must be 24000 mono
    // frames. On a mismatch the caller makes the clip again.
    const auto frames = static_cast<int>(std::llround(recipe.length * rate));
    if (read.clip->frequency() != rate || read.clip->channels() != 1 || read.clip->samples() != frames) return nullptr;
    return read.clip;
}

}  // namespace

// Only joins text and does not consult the table, so an unknown weapon yields a name that no clip
// has.
std::string FireSoundName(std::string_view weapon) { return "Fire - " + std::string(weapon); }

std::string HitSoundName(std::string_view weapon) { return "Hit - " + std::string(weapon); }

std::string ReloadSoundName(std::string_view weapon) {
    if (weapon == "SCAR1" || weapon == "AK47") return "Reload - Rifle";
    if (weapon == "REVOLVER") return "Reload - Revolver";
    if (weapon == "SNIPER") return "Reload - Sniper";
    if (weapon == "RPG") return "Reload - RPG";
    if (weapon == "GRENADE") return "Reload - Grenade";
    return {};
}

const SoundTable& GameSoundTable() {
    // Parsed at the first call; the reference stays good for the rest of the program.
    static const SoundTable table = ParseSoundTable(kGameSoundTableJson);
    return table;
}

std::shared_ptr<engine::AudioClip> MakeGameSound(std::string_view name) {
    const SoundTable& table = GameSoundTable();
    for (const SoundRecipe& recipe : table.recipes)
        if (recipe.name == name) return SynthesizeClip(recipe, table.sample_rate);
    return nullptr;
}

GameSoundReport RegisterGameSounds(engine::Engine& engine, const GameSoundOptions& options) {
    GameSoundReport report;
    const SoundTable& table = GameSoundTable();
    for (const std::string& error : table.errors) {
        engine::Log::Warning("Game sounds: " + error);
        report.errors.push_back(error);
    }
    std::optional<std::filesystem::path> folder = options.cache_folder;
    if (folder && folder->empty()) folder = engine::Device::Current().CachePath() / "Sounds";

    bool cache_writable = true;
    for (const SoundRecipe& recipe : table.recipes) {
        std::shared_ptr<engine::AudioClip> clip;
        std::filesystem::path file;
        if (folder) {
            file = *folder / CacheFileName(recipe, table.sample_rate);
            clip = ReadCached(file, recipe, table.sample_rate);
            if (clip) ++report.from_cache;
        }
        if (!clip) {
            const std::string wav = SynthesizeWav(recipe, table.sample_rate);
            // Decoded from the same bytes that go into the cache, so a fresh clip and one read
            // back later come from identical WAV data.
            if (!wav.empty()) clip = engine::DecodeWav(wav, recipe.name).clip;
            if (!clip) {
                report.errors.push_back("sound '" + recipe.name + "' could not be made");
                engine::Log::Warning("Game sounds: " + report.errors.back());
                continue;
            }
            // After one refused write, later clips are still looked up in the cache and made, just
            // not written.
            if (folder && cache_writable) {
                const math::Result<void> written = engine::WriteFileAtomically(file, wav);
                if (!written) {
                    // Only the next start is slower; this one has its clip. A folder that takes
                    // one file seldom refuses the next: the first refusal speaks for all.
                    cache_writable = false;
                    report.errors.push_back("sounds not cached: " + written.error().message +
                                            "; they are made afresh at every start");
                    engine::Log::Warning("Game sounds: " + report.errors.back());
                }
            }
        }
        engine.resources().Register<engine::AudioClip>(std::string(kGameSoundsFolder) + recipe.name, clip);
        ++report.registered;
    }
    return report;
}

}  // namespace game
