/*
 * Resolves the per-user folders for settings, data and cache. A rule names the variables and
 * home-relative default for a kind; the first usable value wins, and the home folder is looked up
 * only when neither variable serves. Lookups go through an EnvLookup, so a caller can substitute
 * its own environment.
 */
#include "engine/device/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

struct FolderRule {
    const char* override_var;
    const char* xdg_var;
    const char* home_relative;
};

FolderRule RuleFor(UserFolderKind kind) {
    switch (kind) {
        case UserFolderKind::Config: return {"ORVIK_CONFIG_DIR", "XDG_CONFIG_HOME", ".config"};
        case UserFolderKind::Data: return {"ORVIK_DATA_DIR", "XDG_DATA_HOME", ".local/share"};
        case UserFolderKind::Cache: return {"ORVIK_CACHE_DIR", "XDG_CACHE_HOME", ".cache"};
    }
    // Reached only by a value outside the enumerators, which is treated as Data.
    return {"ORVIK_DATA_DIR", "XDG_DATA_HOME", ".local/share"};
}

std::filesystem::path HomeFolder(const EnvLookup& env) {
    if (auto home = env("HOME"); home && std::filesystem::path(*home).is_absolute()) return *home;

    long size_hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it has no size to suggest, hence the fixed fallback.
    std::vector<char> buffer(size_hint > 0 ? static_cast<std::size_t>(size_hint) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the user has no entry, so `found` must be checked. Its
    // strings live in `buffer`; returning a path copies the text before the buffer goes away.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }

    // Static, so repeated lookups log the warning once per process.
    static bool warned = false;
    std::error_code ec;
    std::filesystem::path fallback = std::filesystem::temp_directory_path(ec);
    if (ec) fallback = "/tmp";
    if (!warned) {
        warned = true;
        Log::Warning("No home folder (HOME unset, no password entry); keeping user files under " +
                     fallback.string());
    }
    return fallback;
}

}  // namespace

EnvLookup ProcessEnvironment() {
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (value == nullptr || value[0] == '\0') return std::nullopt;
        return std::string(value);
    };
}

std::filesystem::path UserFolderBase(UserFolderKind kind, const EnvLookup& env) {
    const FolderRule rule = RuleFor(kind);
    // The emptiness check matters for custom lookups, which may return an empty string where
    // ProcessEnvironment gives nullopt.
    if (auto value = env(rule.override_var); value && !value->empty()) return *value;
    if (auto value = env(rule.xdg_var); value && std::filesystem::path(*value).is_absolute()) return *value;
    return HomeFolder(env) / rule.home_relative;
}

std::filesystem::path UserFolder(UserFolderKind kind, const EnvLookup& env) {
    return UserFolderBase(kind, env) / "Orvik";
}

}  // namespace engine
