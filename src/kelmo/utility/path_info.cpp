/*
 * Builds bundle and resource paths from a root, optional platform and version folders, a
 * lower-case language and the postfix. A prefix equal to main_project_folder is replaced by the
 * storage path of the current settings at each call, so the same object can give another path once
 * those settings change. In Path an empty root means local storage, and the version folder is then
 * left out. PathResource has no such switch: for local use it shortens the root to its last
 * folder.
 */
#include "kelmo/utility/path_info.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "engine/device/device.h"
#include "kelmo/utility/utility_hooks.h"

namespace Kelmo::Utility {
namespace {

bool IsNoLanguage(std::string_view lang) { return lang.empty() || lang == "None"; }

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The match is exact, case included: with "French" in the list, "french" is not local, although
// both give "french" in a path.
bool IsLocalLanguage(std::string_view lang) {
    if (IsNoLanguage(lang)) return false;
    const auto local = UtilityHooks::CurrentStorage().localized_local_storage;
    return std::find(local.begin(), local.end(), lang) != local.end();
}

// The part after the second-to-last '/': "a/b/c/" gives "c/"; fewer than two '/' keep it whole.
std::string LastFolder(const std::string& root) {
    // For "a/b/c/" last is 5 and before is 3, so the result starts at 4. Without the closing slash
    // "a/b/c" gives "b/c". The test for 0 keeps last - 1 from wrapping round to the end of the
    // string.
    const auto last = root.rfind('/');
    if (last == std::string::npos || last == 0) return root;
    const auto before = root.rfind('/', last - 1);
    if (before == std::string::npos) return root;
    return root.substr(before + 1);
}

}  // namespace

PathInfo PathInfo::FromPostfix(std::string postfix, bool unique) {
    return PathInfo(unique ? std::string() : std::string(main_project_folder), std::move(postfix));
}

std::string PathInfo::GetRoot(std::string_view lang, bool allow_local_lang) const {
    // Tested before the prefix, so a local language gives an empty root even when the path has a
    // prefix of its own.
    if (allow_local_lang && IsLocalLanguage(lang)) return {};
    if (prefix == main_project_folder) return UtilityHooks::CurrentStorage().global_bundle_storage_path;
    return prefix;
}

std::string PathInfo::Path(std::string_view lang, std::string_view local_root, std::string_view platform,
                           std::string_view version, bool allow_editor_redirect, bool allow_local_lang) const {
    (void)allow_editor_redirect;  // only the authoring tool redirects to a local build folder
    // The root must bring its own closing slash, and none is put between language and postfix.
    // Root "r/", platform "p", version "7", language "French" and postfix "/x" give
    // "r/p/7/french/x"; with an empty root and local root "assets" the result is
    // "assets/p/french/x".
    std::string out = GetRoot(lang, allow_local_lang);
    if (!out.empty()) {
        if (!platform.empty()) out += std::string(platform) + "/";
        if (!version.empty()) out += std::string(version) + "/";
    } else {
        if (!local_root.empty()) out += std::string(local_root) + "/";
        if (!platform.empty()) out += std::string(platform) + "/";
    }
    if (!IsNoLanguage(lang)) out += Lower(lang);
    return out + postfix;
}

std::string PathInfo::Path(std::string_view lang, std::string_view platform, std::string_view version,
                           bool allow_editor_redirect) const {
    return Path(lang, StreamingAssetsPath(), platform, version, allow_editor_redirect, true);
}

std::string PathInfo::Path(std::string_view lang) const {
    return Path(lang, StreamingAssetsPath(), GetPlatformFolderName(),
                UtilityHooks::CurrentStorage().global_assets_version_folder, true, true);
}

std::string PathInfo::GetRootForResource(std::string_view lang, bool allow_local_lang, bool force_local) const {
    // An empty prefix wins over force_local, so PathResource then gives just the language and the
    // postfix.
    if (prefix.empty()) return {};
    std::string root =
        prefix == main_project_folder ? UtilityHooks::CurrentStorage().global_bundle_storage_path : prefix;
    if (force_local || (allow_local_lang && IsLocalLanguage(lang))) root = LastFolder(root);
    return root;
}

std::string PathInfo::PathResource(std::string_view lang, bool allow_local_lang, bool force_local) const {
    std::string out = GetRootForResource(lang, allow_local_lang, force_local);
    if (!IsNoLanguage(lang)) out += Lower(lang);
    return out + postfix;
}

// Turning unique on clears only the shared prefix and keeps a custom one. Turning it off
// overwrites any prefix, so a custom one is lost.
void PathInfo::SetUnique(bool unique) {
    if (unique && prefix == main_project_folder) prefix.clear();
    if (!unique) prefix = std::string(main_project_folder);
}

bool PathInfo::IsHttps(std::string_view lang, bool allow_local_lang) const {
    const std::string root = GetRoot(lang, allow_local_lang);
    return root.rfind("https://", 0) == 0;
}

bool PathInfo::IsLocal(std::string_view lang, bool allow_local_lang) const { return !IsHttps(lang, allow_local_lang); }

std::string PathInfo::GetPlatformFolderName() { return GetPlatformFolderName(engine::Device::Current().PlatformName()); }

std::string PathInfo::GetPlatformFolderName(std::string_view platform) {
    std::string name;
    if (platform == "OSX" || platform == "macOS" || platform == "OSXPlayer") {
        name = osx_standalone_unified;
    } else if (platform == "Windows" || platform == "WindowsPlayer") {
        name = windows_standalone_unified;
    } else if (platform == "iOS" || platform == "IPhonePlayer") {
        name = ios_unified;
    } else if (platform == "Android") {
        name = android_unified;
    } else {
        // An unlisted platform keeps its name as given, and the postfix is still added.
        name = platform;
    }
    return name + std::string(postfix_bundles);
}

bool PathInfo::ClearOtherCachedVersions(std::string_view bundle, std::string_view version) {
    (void)bundle;
    (void)version;
    return false;
}

std::string PathInfo::ToString() const { return GetRoot("", false) + postfix; }

std::size_t PathInfo::Hash() const {
    const std::size_t a = std::hash<std::string>{}(prefix);
    const std::size_t b = std::hash<std::string>{}(postfix);
    // The shifts of a make the result depend on order, so swapping prefix and postfix generally
    // gives another hash.
    return a ^ (b + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
}

std::string PathInfo::StreamingAssetsPath() { return "assets"; }

}  // namespace Kelmo::Utility
