// Where the game keeps its files on a desktop: the XDG base folders with an "Orvik" folder inside.
// Each base can be overridden for tests and headless runs; the override takes the place of the
// XDG base, so files still land under "<base>/Orvik/...".
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace engine {

// Reads an environment variable; nullopt when it is unset. An empty value counts as unset.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// The real process environment.
EnvLookup ProcessEnvironment();

enum class UserFolderKind {
    Config,  // ORVIK_CONFIG_DIR, else $XDG_CONFIG_HOME, else ~/.config
    Data,    // ORVIK_DATA_DIR, else $XDG_DATA_HOME, else ~/.local/share
    Cache,   // ORVIK_CACHE_DIR, else $XDG_CACHE_HOME, else ~/.cache
};

// The base folder for the kind, chosen in the order listed above. Relative XDG values are
// ignored (as the XDG rules say); the ORVIK_* overrides are taken as given. The home folder is
// $HOME, else the password database, else the system temp folder (with a warning).
// Nothing is created on disk.
std::filesystem::path UserFolderBase(UserFolderKind kind, const EnvLookup& env = ProcessEnvironment());

// UserFolderBase(kind) / "Orvik": the game's own folder of that kind.
std::filesystem::path UserFolder(UserFolderKind kind, const EnvLookup& env = ProcessEnvironment());

}  // namespace engine
