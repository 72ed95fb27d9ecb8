// The game's sounds: every clip the game names, synthesised from the recipe table
// assets/sounds/sounds.json (compiled into the program) and registered as engine resources under
// "Sounds/NonLanguage/" + name, where the audio framework finds them by name:
//
//   game::RegisterGameSounds(engine);   // at start-up, before the first sound plays
//   Kelmo::Audio::AudioControllerBase::Play("Fire - AK47").Start();
//
// Made clips are kept as WAV files in the device's cache folder, keyed by their recipe, so later
// starts read them instead of synthesising again; a missing, stale or damaged file is simply
// made again.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "game/sounds/sound_recipe.h"

namespace engine {
class Engine;
}

namespace game {

// The resource folder of the clips.
inline constexpr std::string_view kGameSoundsFolder = "Sounds/NonLanguage/";

// Names of the clips, by what plays them. Weapons are named as in the item catalogue.
namespace sounds {
inline constexpr std::string_view kButtonClick = "Button - Click";  // the settings' click_btn_sound
inline constexpr std::string_view kChatMessage = "Chat - Message";
inline constexpr std::string_view kCountdownBeep = "Countdown - Beep";
inline constexpr std::string_view kCountdownGo = "Countdown - Go";
inline constexpr std::string_view kWeaponDraw = "Weapon - Draw";
inline constexpr std::string_view kBlockPlace = "Block - Place";
inline constexpr std::string_view kBlockBreak = "Block - Break";
inline constexpr std::string_view kDoorOpen = "Door - Open";
inline constexpr std::string_view kDoorClose = "Door - Close";
inline constexpr std::string_view kEat = "Eat";
inline constexpr std::string_view kHurt = "Hurt";
inline constexpr std::string_view kDeath = "Death";
inline constexpr std::string_view kExplosion = "Explosion";
inline constexpr std::string_view kEngineOn = "Engine - On";    // loop; pitch follows the RPM
inline constexpr std::string_view kEngineOff = "Engine - Off";  // loop, idling
inline constexpr std::string_view kAmbientWind = "Ambient - Wind";  // loop
inline constexpr std::string_view kMenuMusic = "Music - Menu";      // loop, the menu's tune
}  // namespace sounds

// "Fire - " + weapon name: the fire (or swing, or throw) sound of each weapon of the catalogue:
// "Hands", "PickAxe", "Sword", "SCAR1", "AK47", "REVOLVER", "SNIPER", "RPG", "GRENADE", "GravityGun".
std::string FireSoundName(std::string_view weapon);
// "Hit - Hands", "Hit - PickAxe", "Hit - Sword": a melee blow landing.
std::string HitSoundName(std::string_view weapon);
// The reload sound of a weapon that reloads: "Reload - Rifle" (SCAR1, AK47), "Reload - Revolver",
// "Reload - Sniper", "Reload - RPG", "Reload - Grenade"; empty for the others.
std::string ReloadSoundName(std::string_view weapon);

// The recipe table compiled into the program.
const SoundTable& GameSoundTable();
// The clip of one recipe of the table, made now (no cache); null for an unknown name.
std::shared_ptr<engine::AudioClip> MakeGameSound(std::string_view name);

struct GameSoundOptions {
    // Where made clips are kept; empty: the device's cache folder + "/Sounds". nullopt: no cache.
    std::optional<std::filesystem::path> cache_folder = std::filesystem::path();
};

struct GameSoundReport {
    int registered = 0;   // clips registered
    int from_cache = 0;   // of those, read from the cache
    std::vector<std::string> errors;  // refused recipes and cache files that could not be written
};

// Makes (or reads from the cache) every clip of the table and registers it with the engine's
// resources. Problems are logged as warnings and reported; the other clips are still registered.
GameSoundReport RegisterGameSounds(engine::Engine& engine, const GameSoundOptions& options = {});

}  // namespace game
