// The game's stored preferences: a small typed key/value store (int, float, string) kept in one
// JSON file. Every key has one type, set by its last write; reading it as another type gives the
// caller's default, never a conversion. Writes stay in memory until Save(), which replaces the
// file atomically, so a framework can fold many writes into one save (see Generation()).
//
// Keys and strings are UTF-8; bytes that are not valid UTF-8 are written to the file as U+FFFD.
// Each engine has its own store (Engine::prefs()); game code reaches the one of the engine running
// the frame through Prefs::Current(). A store is used from one thread at a time (the main thread).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/device/user_folders.h"

namespace engine {

class Prefs {
public:
    // An empty store bound to no file until Open; Save refuses to write it.
    Prefs() = default;
    // Opens the store kept at `path` (see Open).
    explicit Prefs(std::filesystem::path path);

    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // Binds the store to `path` and loads it; unsaved changes of the previous file are dropped.
    // A missing file gives an empty store. A file that cannot be read or parsed is reported once
    // (warning), renamed aside to "<name>.corrupt-<yyyymmdd-hhmmss>" so nothing is lost, and the
    // store starts empty; the call then returns false. If it cannot even be renamed, Save()
    // refuses to write over it.
    bool Open(std::filesystem::path path);
    const std::filesystem::path& Path() const { return path_; }

    // The value of `key`, or `default_value` when the key is missing or holds another type.
    int GetInt(std::string_view key, int default_value = 0) const;
    float GetFloat(std::string_view key, float default_value = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view default_value = {}) const;
    bool HasKey(std::string_view key) const;

    // Sets the value and the type of `key`. Floats read back bit for bit (after a Save and a
    // reload too); infinities survive, and NaN reads back as NaN.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the store to its file: a temporary file in the same folder (created when missing),
    // flushed to disk, then renamed over the old one. On failure (full disk, read-only folder)
    // the reason is logged as an error, the old file stays as it was, and false is returned.
    bool Save();

    // Goes up by one with every write that changes the store; never goes down.
    std::uint64_t Generation() const { return generation_; }
    // True when the store differs from its file: changed since the last load or successful Save.
    bool Dirty() const { return generation_ != saved_generation_; }

    // <user config folder>/prefs.json: $ORVIK_CONFIG_DIR, $XDG_CONFIG_HOME or ~/.config, then
    // "Orvik/prefs.json" (see UserFolder).
    static std::filesystem::path DefaultPath(const EnvLookup& env = ProcessEnvironment());
    // The store of the current engine (Engine::Current(): the one running a frame, or named by
    // an Engine::Scope). With no current engine, an empty store bound to no file, emptied on
    // every call so that nothing written there is seen by anyone (a warning is logged once).
    static Prefs& Current();

private:
    using Value = std::variant<int, float, std::string>;

    void Put(std::string_view key, Value value);
    void MarkChanged() { ++generation_; }

    std::filesystem::path path_;
    std::map<std::string, Value, std::less<>> values_;
    std::uint64_t generation_ = 0;
    std::uint64_t saved_generation_ = 0;
    bool file_blocked_ = false;  // an unreadable file is still in place: never write over it
};

}  // namespace engine
