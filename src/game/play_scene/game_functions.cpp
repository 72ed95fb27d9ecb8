/*
 * Gathers helpers that keep no state, apart from message_toast, which carries a toast's text from
 * one method to the next. Failures handled here come back as plain values: a fallback folder, an
 * empty optional, false or a zero vector. The device, engine and network are fetched anew by each
 * call that needs them.
 */
#include "game/play_scene/game_functions.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/network/network.h"
#include "game/play_scene/player_properties.h"

namespace game {

std::string GameFunctions::message_toast;

std::string GameFunctions::GetStorageDirectory() {
    const std::filesystem::path root = engine::Device::Current().StorageRoot();
    return root.empty() ? std::string("Assets/") : root.string();
}

void GameFunctions::ShowMessageToast(const std::string& message) {
    engine::Device& device = engine::Device::Current();
    if (!device.NativeCallsAvailable()) {
        engine::Log::Info("ShowToastMessage: " + message);
        return;
    }
    // Has to be written before ShowToast, which takes no argument and reads this string.
    message_toast = message;
    ShowToast();
}

void GameFunctions::ShowToast() { engine::Device::Current().ShowToast(message_toast); }

std::string GameFunctions::CreateDirectoryIfNotExists(const std::string& folder) {
    std::error_code error;
    // Errors land in `error` instead of being thrown. If the test itself fails it returns false,
    // so creation is tried and replaces `error` with its own outcome.
    if (!std::filesystem::exists(folder, error)) {
        std::filesystem::create_directories(folder, error);
        if (error) engine::Log::Warning("GameFunctions: cannot create '" + folder + "': " + error.message());
    }
    return folder;
}

math::Vec3 GameFunctions::PlayerRepulsion(math::Vec3 player_position, math::Vec3 local_position) {
    const math::Vec3 d = player_position - local_position;
    const float length = d.Length();
    // Tested before the division, which a zero length would spoil. An offset of (3, 0, 4) has
    // length 5 and gives (0.6, 0, 0.8).
    if (length <= 0.00001f) return {0, 0, 0};
    return d / length;
}

math::Vec3 GameFunctions::PlayerRepulsion(math::Vec3 player_position, math::Vec3 local_position,
                                          math::Vec3 additional_dir) {
    // The sum is not normalised again, so additional_dir keeps its full length, and it is the
    // whole result when the two positions coincide.
    return PlayerRepulsion(player_position, local_position) + additional_dir;
}

std::optional<int> GameFunctions::GetCurrentTextureFromSave(std::string_view texture_name) {
    constexpr std::size_t kPrefix = 7;  // "Texture"
    // The prefix is skipped by length and not compared, so "Terrain12" gives 12 as well. The size
    // test leaves at least one character for front() below.
    if (texture_name.size() <= kPrefix) return std::nullopt;
    std::string_view rest = texture_name.substr(kPrefix);
    // A decimal int as the platform's parser reads one: optional sign, digits, nothing else.
    if (rest.front() == '+') rest.remove_prefix(1);
    int value = 0;
    // from_chars takes a minus sign but no plus, hence the step above. "Texture12x" stops before
    // the end and "Texture99999999999" is out of range, so both give nothing.
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error != std::errc{} || end != rest.data() + rest.size()) return std::nullopt;
    return value;
}

bool GameFunctions::CreatorOnServer() {
    engine::Engine* e = engine::Engine::Current();
    engine::Network* network = e ? engine::Network::Of(*e) : nullptr;
    // No engine, no network and no room all count as having no creator.
    if (!network || !network->InRoom()) return false;
    for (const net::Player& player : network->PlayerList())
        if (PlayerProperties::GetCreatorBool(player)) return true;
    return false;
}

bool GameFunctions::CheckForIncorrectSymbol(std::string_view message) {
    return message.find('<') != std::string_view::npos;
}

}  // namespace game
