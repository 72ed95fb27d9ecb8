/*
 * Holds one settings record in the current engine's state and derives version numbers, asset
 * folders and icon paths from it and from the device. Readers go through settings(), which calls
 * Init on first use; Init also hands the start-up switch to AwakeStatic. With no runtime, readers
 * share one constant default record and nothing is loaded. A later Init overwrites the record in
 * place, so references handed out earlier then show the new values.
 */
#include "kelmo/services/kelmo_settings.h"

#include <cctype>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/device/device.h"
#include "kelmo/services/awake_static.h"
#include "kelmo/services/kelmo_runtime.h"
#include "kelmo/utility/catched_exception.h"

namespace Kelmo {
namespace {

struct SettingsState {
    std::optional<KelmoSettingsData> container;
};

const KelmoSettingsData& FreshRecord() {
    static const KelmoSettingsData fresh;
    return fresh;
}

}  // namespace

std::uint32_t KelmoSettingsData::GlobalAssetsVersion() const {
    // Tested first, since the marker is itself a number and would otherwise be returned as the
    // version. A field of 0 with application version "1.2.10" gives 1210.
    if (custom_global_assets_version == Utility::PathInfo::without_version_folder) return 1;
    if (custom_global_assets_version == 0) return ConstSettings::GetVersionNumber();
    return custom_global_assets_version;
}

std::string KelmoSettingsData::GlobalAssetsVersionFolder() const {
    if (custom_global_assets_version == Utility::PathInfo::without_version_folder) return {};
    return std::to_string(GlobalAssetsVersion());
}

const KelmoSettingsData& KelmoSettings::settings() {
    SettingsState* s = KelmoRuntime::CurrentState<SettingsState>();
    if (!s) return FreshRecord();
    // Init cannot return early here: the state slot just found proves that a runtime exists.
    if (!s->container) Init();
    return *s->container;
}

void KelmoSettings::Init() {
    KelmoRuntime* rt = KelmoRuntime::Current();
    if (!rt) return;
    SettingsState& s = rt->State<SettingsState>();
    auto loaded = rt->engine().resources().Load<KelmoSettingsData>(kResourceName);
    s.container = loaded ? *loaded : KelmoSettingsData{};
    AwakeStatic::SetEnabled(s.container->static_awake_initialization);
}

bool KelmoSettings::IsLoaded() {
    SettingsState* s = KelmoRuntime::CurrentState<SettingsState>();
    return s && s->container.has_value();
}

bool KelmoSettings::AllowedAssetBundles() { return settings().asset_bundle_storage_enabled; }

std::optional<std::string> ConstSettings::GetStorageIconPath(std::string_view alias) {
    if (alias.empty()) return std::nullopt;
    const std::string folder = engine::Device::Current().PersistentDataPath().string() + "/" +
                               std::string(cacheIconsFolder) + "/";
    std::error_code ec;
    // An existing folder sets no error, so repeated calls pass.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        CatchedException("Create storage icon", "IOException", ec.message()).Write();
        return std::nullopt;
    }
    // "shop/big" gives "shop.png"; without a slash, find returns npos and the whole alias is kept.
    return folder + std::string(alias.substr(0, alias.find('/'))) + ".png";
}

std::uint32_t ConstSettings::GetVersionNumber(std::string_view version_str) {
    std::uint64_t value = 0;
    bool any = false;
    for (char c : version_str) {
        if (!std::isdigit(static_cast<unsigned char>(c))) continue;
        any = true;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Checking after each digit keeps value within 32 bits before the next multiplication, so
        // the 64-bit sum cannot wrap: "4294967296" returns 1.
        if (value > std::numeric_limits<std::uint32_t>::max()) return 1;
    }
    return any ? static_cast<std::uint32_t>(value) : 1;
}

std::uint32_t ConstSettings::GetVersionNumber() {
    return GetVersionNumber(engine::Device::Current().ApplicationVersion());
}

}  // namespace Kelmo
