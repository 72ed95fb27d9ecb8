// PathInfo: where a piece of content lives: a root (the project's global storage path, a root of its
// own, or none for content shipped with the game) and a postfix. It builds the path for a language,
// platform folder and assets version, and the resource path of content inside the game's files.
// Languages are given by their English name ("English"); "" or "None" is no language.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Kelmo::Utility {

class PathInfo {
public:
    static constexpr std::string_view postfix_bundles = "Bundles";
    static constexpr std::string_view osx_standalone_unified = "StandaloneOSX";
    static constexpr std::string_view windows_standalone_unified = "StandaloneWindows";
    static constexpr std::string_view android_unified = "Android";
    static constexpr std::string_view ios_unified = "iOS";
    static constexpr std::string_view separator = "/";
    static constexpr std::string_view main_project_folder = "main";
    static constexpr std::uint32_t without_version_folder = 4294967295u;

    // "main" stands for the settings' global storage path; "" is no root; anything else is the root.
    std::string prefix;
    std::string postfix;

    PathInfo() = default;
    PathInfo(std::string prefix_, std::string postfix_) : prefix(std::move(prefix_)), postfix(std::move(postfix_)) {}
    // The (postfix, unique) form: no root when unique, else the global storage path.
    static PathInfo FromPostfix(std::string postfix, bool unique);

    // The full path (see the root rule below): root, platform and version folders (downloaded
    // content), or local root and platform folder (shipped content); then the lower-case language
    // name and the postfix.
    std::string Path(std::string_view lang, std::string_view local_root, std::string_view platform,
                     std::string_view version, bool allow_editor_redirect, bool allow_local_lang) const;
    // With the shipped-content folder as local root and local languages allowed.
    std::string Path(std::string_view lang, std::string_view platform, std::string_view version,
                     bool allow_editor_redirect) const;
    // With this platform's folder and the settings' assets version folder.
    std::string Path(std::string_view lang) const;
    // The path of the content among the game's own resources: root (shortened to its last folder
    // when the content is local), lower-case language name, postfix.
    std::string PathResource(std::string_view lang, bool allow_local_lang, bool force_local) const;

    // Nothing when allow_local_lang and lang is a local-storage language of the settings; else the
    // global storage path for "main", else prefix.
    std::string GetRoot(std::string_view lang, bool allow_local_lang) const;
    std::string GetRootForResource(std::string_view lang, bool allow_local_lang, bool force_local) const;

    bool IsUnique() const { return prefix != main_project_folder; }
    void SetUnique(bool unique);
    bool IsHttps(std::string_view lang, bool allow_local_lang) const;
    bool IsLocal(std::string_view lang, bool allow_local_lang) const;

    // This platform's bundle folder name ("LinuxBundles", "AndroidBundles").
    static std::string GetPlatformFolderName();
    // "StandaloneOSX" for macOS, "StandaloneWindows" for Windows, "iOS", "Android", else the
    // platform's own name; followed by "Bundles".
    static std::string GetPlatformFolderName(std::string_view platform);
    // Asks the download cache to drop other versions of a bundle. There is no download cache on
    // this platform yet: always false.
    static bool ClearOtherCachedVersions(std::string_view bundle, std::string_view version);

    // Root with no language, local root, platform or version, then postfix.
    std::string ToString() const;

    bool operator==(const PathInfo& other) const { return prefix == other.prefix && postfix == other.postfix; }
    std::size_t Hash() const;

    // The folder of content shipped with the game ("assets").
    static std::string StreamingAssetsPath();
};

}  // namespace Kelmo::Utility
