// The project settings record that every framework service reads ("ProjectSettings"), its holder
// KelmoSettings, and the framework constants ConstSettings.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/key.h"
#include "kelmo/utility/path_info.h"
#include "math/result.h"

namespace engine {
class Engine;
}

namespace Kelmo {

// How scene transitions cover the screen by default.
enum class TransitionMethod : std::uint8_t { Default = 0, Tween = 1, None = 2 };
// The layout of downloaded text tables.
enum class TextFormat : std::uint8_t {
    none = 0,
    JsonSingleRoot = 1,
    XmlSingleRoot = 2,
    Obsolete = 3,
    JsonSeveralRoot = 4,
    XmlSeveralRoot = 5,
};

// One sound group of the audio controller; the record holds them by index FX 0, VOICE 1, MUSIC 2.
struct AudioGroupSettings {
    enum Group : int { FX = 0, VOICE = 1, MUSIC = 2 };
    bool isMusicLike = false;
    bool isSoloGroup = false;
    float volume_multiplier = 1.0f;
    bool operator==(const AudioGroupSettings&) const = default;
};

// The settings record; a default-constructed one holds the framework's defaults. Languages are held
// by their English names.
struct KelmoSettingsData {
    std::string android_policy_url;
    std::string ios_policy_url;
    std::string android_terms_url;
    std::string ios_terms_url;
    std::string click_btn_sound = "Button - Click";
    bool audio_controller_debug = false;
    std::string audio_standard_lang = "Russian";
    std::vector<AudioGroupSettings> audio_groups = {{false, false, 0.8f}, {false, false, 1.0f}, {true, true, 0.3f}};
    bool scene_loader_debug = false;
    float transition_duration = 0.5f;
    std::string first_scene_name = "MainMenu";
    std::string video_player_scene_name = "VideoPlayer";
    std::string splash_video_path;
    TransitionMethod transition_method = TransitionMethod::Tween;
    std::vector<std::string> available_languages = {"English", "Russian"};
    std::vector<std::string> localized_local_storage;
    TextFormat locale_text_format = TextFormat::none;
    Utility::PathInfo localized_text_path{"LanguageText/Text", ""};
    bool asset_bundle_storage_enabled = false;
    std::string global_bundle_storage_path;
    std::uint32_t custom_global_assets_version = 4294967295u;
    std::vector<Utility::PathInfo> asssetbundle_pathes;
    bool experimental_logic = false;
    bool portrait_orientation_only = false;
    bool static_awake_initialization = true;
    engine::Key resized_capture_hotkey = engine::Key::F12;
    bool locking_capture_aspects = false;

    // 1 when custom_global_assets_version is all bits set ("none"), the application's version
    // number when it is 0, else the field itself.
    std::uint32_t GlobalAssetsVersion() const;
    // "" when custom_global_assets_version is "none", else GlobalAssetsVersion() in decimal.
    std::string GlobalAssetsVersionFolder() const;
};

// Reads overrides of a settings record from JSON: an object whose keys are field names. Fields that
// are missing keep the value of `base`; enumerations are written by member name or number, keys by
// name ("F12"), path descriptions as {"prefix": ..., "postfix": ...}. Unknown keys and values of the
// wrong type are errors, as is text that is not a JSON object.
math::Result<KelmoSettingsData> ParseSettingsJson(std::string_view json, const KelmoSettingsData& base = {});
// The same for a file. A missing file is a NotFound error.
math::Result<KelmoSettingsData> LoadSettingsFile(const std::filesystem::path& path,
                                                    const KelmoSettingsData& base = {});

// The settings of the running framework.
class KelmoSettings {
public:
    static constexpr std::string_view kResourceName = "ProjectSettings";

    // The record; loaded on first use (Init). Without a running framework: a fresh record.
    static const KelmoSettingsData& settings();
    // Loads the resource "ProjectSettings" (a KelmoSettingsData) from the engine's resources, or a
    // fresh record when there is none; then opens the start-up gate as static_awake_initialization says.
    static void Init();
    static bool IsLoaded();
    // Whether asset bundles may be used: asset_bundle_storage_enabled.
    static bool AllowedAssetBundles();
};

// Framework constants and the helpers that build on them.
class ConstSettings {
public:
    static constexpr std::string_view version = "7.9.8";
    static constexpr std::string_view cacheIconsFolder = "KelmoPromo";

    // persistent data folder + "/KelmoPromo/" (created when missing) + the part of alias before its
    // first '/' + ".png"; nullopt for an empty alias or when the folder cannot be made (logged).
    static std::optional<std::string> GetStorageIconPath(std::string_view alias);
    // The digits of version_str in order as an unsigned 32-bit number ("1.2.10" gives 1210); 1 when
    // there is no digit or they do not fit.
    static std::uint32_t GetVersionNumber(std::string_view version_str);
    // Of the application's version.
    static std::uint32_t GetVersionNumber();
};

}  // namespace Kelmo
