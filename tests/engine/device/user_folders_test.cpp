/*
 * Checks where data, cache and config folders are placed: the program's own override first, then
 * the XDG variable, then a default below HOME. Each row is run through a lookup that sees only its
 * own variables, once for the base folder and once for the application folder inside it.
 */
#include "engine/device/user_folders.h"

#include <gtest/gtest.h>

#include <map>

namespace engine {
namespace {

// A variable left out of env counts as unset; expected_base is the folder before "Orvik" is added.
struct FolderCase {
    const char* what;
    UserFolderKind kind;
    std::map<std::string, std::string> env;
    const char* expected_base;
};

// A relative XDG value is passed over as if unset, so "rel" leads to the default below HOME. The
// config override row has no HOME, which shows that an override is enough by itself.
const FolderCase kFolderCases[] = {
    {"override wins", UserFolderKind::Data,
     {{"ORVIK_DATA_DIR", "/t/data"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}}, "/t/data"},
    {"xdg next", UserFolderKind::Data, {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}}, "/xdg"},
    {"home default", UserFolderKind::Data, {{"HOME", "/home/u"}}, "/home/u/.local/share"},
    {"relative xdg ignored", UserFolderKind::Data, {{"XDG_DATA_HOME", "rel"}, {"HOME", "/home/u"}},
     "/home/u/.local/share"},
    {"cache override", UserFolderKind::Cache, {{"ORVIK_CACHE_DIR", "/t/cache"}, {"HOME", "/home/u"}}, "/t/cache"},
    {"cache xdg", UserFolderKind::Cache, {{"XDG_CACHE_HOME", "/xc"}, {"HOME", "/home/u"}}, "/xc"},
    {"cache home", UserFolderKind::Cache, {{"HOME", "/home/u"}}, "/home/u/.cache"},
    {"config override", UserFolderKind::Config, {{"ORVIK_CONFIG_DIR", "/t/cfg"}}, "/t/cfg"},
    {"config xdg", UserFolderKind::Config, {{"XDG_CONFIG_HOME", "/xcfg"}, {"HOME", "/home/u"}}, "/xcfg"},
    {"config home", UserFolderKind::Config, {{"HOME", "/home/u"}}, "/home/u/.config"},
    // One kind's override does not leak into another.
    {"other override", UserFolderKind::Cache, {{"ORVIK_DATA_DIR", "/t/data"}, {"HOME", "/home/u"}},
     "/home/u/.cache"},
};

TEST(UserFolders, FollowOverrideThenXdgThenHome) {
    for (const FolderCase& c : kFolderCases) {
        SCOPED_TRACE(c.what);
        auto lookup = [&](const char* name) -> std::optional<std::string> {
            auto it = c.env.find(name);
            if (it == c.env.end()) return std::nullopt;
            return it->second;
        };
        EXPECT_EQ(UserFolderBase(c.kind, lookup), std::filesystem::path(c.expected_base));
        // An override gets the suffix too, so "/t/data" becomes "/t/data/Orvik".
        EXPECT_EQ(UserFolder(c.kind, lookup), std::filesystem::path(c.expected_base) / "Orvik");
    }
}

}  // namespace
}  // namespace engine
