// GameFunctions: small helpers the play scene's parts share: the storage folder, toasts, folder
// creation, the map texture number of a save, the room creator test, the chat's symbol check,
// and the push that keeps objects off the player.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "math/vec3.h"

namespace game {

class GameFunctions {
public:
    // Text of the toast being shown (written before the toast is posted, so two toasts asked for
    // in one frame both show the second text).
    static std::string message_toast;

    // The root of the user's storage; map saves go under it + "/Orvik/SavesMaps/". Never fails:
    // "Assets/" when the device has no storage root.
    static std::string GetStorageDirectory();

    // A short message to the player: a toast where the device has them, else the log line
    // "ShowToastMessage: " + message.
    static void ShowMessageToast(const std::string& message);
    static void ShowToast();

    // Creates the folder (and its parents) when missing; returns `folder` unchanged. A folder
    // that cannot be made is logged as a warning.
    static std::string CreateDirectoryIfNotExists(const std::string& folder);

    // The unit vector from local_position towards player_position; the zero vector when they are
    // 0.00001 apart or closer. The second form adds additional_dir to it.
    static math::Vec3 PlayerRepulsion(math::Vec3 player_position, math::Vec3 local_position);
    static math::Vec3 PlayerRepulsion(math::Vec3 player_position, math::Vec3 local_position, math::Vec3 additional_dir);

    // The map texture number of a save's root element name ("Texture12" -> 12): the name without
    // its first 7 characters, read as a decimal int. Nothing when the rest is not one (the
    // caller stops playing or hosting that save).
    static std::optional<int> GetCurrentTextureFromSave(std::string_view texture_name);

    // True when some player of the room has "IsCreator" set.
    static bool CreatorOnServer();

    // True when the message contains '<' (the chat refuses such messages: no markup).
    static bool CheckForIncorrectSymbol(std::string_view message);
};

}  // namespace game
