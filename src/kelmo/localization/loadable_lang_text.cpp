/*
 * Loads the text table of one language and hands it to a callback, from the application's
 * resources or from a web address. Load is the routine that drives this: a path that is no web
 * address is read from resources at once, while a web address is first looked up in the cache
 * folder and downloaded only when no usable copy is there. Each of these ways ends in Deliver,
 * which reports failure as well as success. A downloaded table is cached only after it has parsed
 * and been delivered.
 */
#include "kelmo/localization/loadable_lang_text.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "engine/device/atomic_file.h"
#include "engine/device/device.h"
#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/localization/text_asset.h"
#include "kelmo/localization/text_download.h"
#include "kelmo/services/kelmo_runtime.h"

namespace Kelmo::Localization {
namespace {

namespace fs = std::filesystem;
using Utility::Yield;

void LogException(std::string_view prefix, const std::string& message) {
    KelmoDebugExtensions::Exception(KelmoDebug::Localization, prefix, std::runtime_error(message));
}

void LogFsError(std::string_view prefix, const fs::path& path, const std::error_code& ec) {
    KelmoDebugExtensions::Exception(KelmoDebug::Localization, prefix, fs::filesystem_error(ec.message(), path, ec));
}

// The last segment of the address's path: "https://host/a/Textenglish?x" gives "Textenglish".
std::string LastPathSegment(std::string_view url) {
    const auto scheme = url.find("://");
    std::string_view rest = scheme == std::string_view::npos ? url : url.substr(scheme + 3);
    // The query is cut off before the last slash is sought, since it may contain slashes itself:
    // "host/a/Text?p=b/c" has to give "Text", not "c".
    rest = rest.substr(0, rest.find_first_of("?#"));
    const auto slash = rest.rfind('/');
    return std::string(slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1));
}

// Binary mode keeps the line ends as they are stored. An empty file counts as read and gives empty
// content; on failure content is left untouched.
bool ReadWholeFile(const fs::path& path, std::string& content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return false;
    content = std::move(buffer).str();
    return true;
}

}  // namespace

LoadableLangText::LoadableLangText(const Utility::PathInfo& path, TextFormat format, LoadResult onDone,
                                   Language targetLang)
    : LoadableObject(path.PathResource(Languages::Name(targetLang), true, false)) {
    if (format == TextFormat::none || format == TextFormat::Obsolete) {
        KelmoDebugExtensions::Error(KelmoDebug::Localization,
                                    "LoadableLangText are not supported text format " + TextFormatName(format));
        // Returning before onDone_ is set makes Load end at its first check, so the callback is
        // not called for these formats.
        return;
    }
    format_ = format;
    targetLang_ = targetLang;
    onDone_ = std::move(onDone);
}

// Not a measure of the bytes received: it is the fractional part of the engine's time, so it
// climbs from 0 towards 1 over and over. A time of 12.75 gives 0.75.
float LoadableLangText::progress() const {
    engine::Engine* e = engine::Engine::Current();
    if (!e) return 0;
    const double t = e->time().Now();
    return static_cast<float>(std::clamp(t - std::floor(t), 0.0, 1.0));
}

std::shared_ptr<Utility::IEnumerator> LoadableLangText::GetInstruction() {
    // The routine receives a shared pointer to this object and so keeps it alive until it ends or
    // is abandoned. The object must already be owned by a shared_ptr for shared_from_this to work.
    return Utility::Share(Load(std::static_pointer_cast<LoadableLangText>(shared_from_this())));
}

bool LoadableLangText::IsWebAddress() const {
    return IsValidURL() || (TextDownload::LoopbackHttpAllowed() && TextDownload::IsLoopbackHttp(identifier_));
}

Utility::Enumerator LoadableLangText::Load(std::shared_ptr<LoadableLangText> self) {
    if (!self->onDone_) co_return;
    if (!self->IsWebAddress()) {
        self->LoadFromResources();
        co_return;
    }
    // Filled in even when the cache has no usable copy, because the download is written to this
    // path later. It stays empty when the cache folder cannot be created, and then nothing is
    // cached.
    std::optional<std::string> cache_path;
    if (self->LoadFromCache(cache_path)) co_return;

    // Held by the routine: abandoning the routine aborts and releases the request.
    const std::string url = self->identifier_ + std::string(FileExtension(self->format_));
    TextDownload download(url);
    while (!download.Poll()) co_yield Yield::Frame();

    bool successfully = false;
    if (!download.ok()) {
        KelmoDebugExtensions::Log(KelmoDebug::Localization,
                                  "LoadableLangText: download of " + url + " failed: " + download.error());
    } else if (download.body().empty()) {
        KelmoDebugExtensions::Log(KelmoDebug::Localization, "LoadableLangText: download of " + url + " is empty");
    } else {
        std::string error;
        successfully = LocalizationText::TryParse(download.body(), self->format_, self->result_,
                                                  Languages::Name(self->targetLang_), &error);
        if (!successfully)
            KelmoDebugExtensions::Log(KelmoDebug::Localization,
                                      "LoadableLangText: download of " + url + " does not parse: " + error);
    }
    // Delivered before the cache is written, so whoever waits for the table does not wait for the
    // disk. If the routine is abandoned at the yield below, only the cached copy is lost and a
    // later load downloads again.
    self->Deliver(successfully);

    co_yield Yield::Frame();
    if (successfully && cache_path) {
        if (auto written = engine::WriteFileAtomically(*cache_path, download.body()); !written)
            LogException("LoadableLangText: Write cache error:", written.error().message);
    }
}

bool LoadableLangText::TryParseLogged(std::string_view content, const std::string& prefix) {
    std::string error;
    if (LocalizationText::TryParse(content, format_, result_, Languages::Name(targetLang_), &error)) return true;
    LogException(prefix, error);
    return false;
}

void LoadableLangText::Deliver(bool successfully) {
    // Drops whatever a failed parse may have left, so that the callback does not get a partial
    // table along with false.
    if (!successfully) result_.reset();
    try {
        onDone_(result_, successfully, targetLang_);
    } catch (...) {
        // The routine must end normally so that no transition keeps waiting for it.
        KelmoDebugExtensions::ExceptionCurrent(KelmoDebug::Localization, "LoadableLangText");
    }
}

bool LoadableLangText::LoadFromResources() {
    engine::Engine* e = engine::Engine::Current();
    auto asset = e ? e->resources().Load<TextAsset>(identifier_) : nullptr;
    // A missing asset skips the parse and its log entry, and is reported through the callback
    // alone.
    const bool ok =
        asset && TryParseLogged(asset->text, "LoadableLangText: could not read resources " + identifier_ + "\n");
    Deliver(ok);
    return ok;
}

// Returns true only when a cached table was delivered; false tells Load to download. An
// unreadable, empty or unparsable copy is deleted on the way, so that it is not tried again.
bool LoadableLangText::LoadFromCache(std::optional<std::string>& cachedPath) {
    cachedPath = GetCachePath(identifier_);
    if (!cachedPath) return false;
    const fs::path path(*cachedPath);
    std::error_code ec;
    if (!fs::exists(path, ec)) return false;

    std::string content;
    if (!ReadWholeFile(path, content)) {
        LogException("LoadableLangText: Read cache error:", "cannot read " + path.string());
        content.clear();
    }
    std::string error;
    if (!content.empty()) {
        if (LocalizationText::TryParse(content, format_, result_, Languages::Name(targetLang_), &error)) {
            Deliver(true);
            return true;
        }
        KelmoDebugExtensions::Log(KelmoDebug::Localization, "LoadableLangText: the cached copy " + path.string() +
                                                                " does not parse (" + error + "), downloading again");
    }
    // remove also returns false when the file is already gone, but then leaves ec clear, so only
    // real errors are logged.
    if (!fs::remove(path, ec) && ec) LogFsError("LoadableLangText: Delete cache error:", path, ec);
    return false;
}

std::optional<std::string> LoadableLangText::GetCachePath(std::string_view url) {
    const std::string folder = engine::Device::Current().CachePath().string() + std::string(cacheFolder);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        LogFsError("LoadableLangText", folder, ec);
        return std::nullopt;
    }
    // The version is part of the name, so an updated application does not find the old copy and
    // downloads anew: "Textenglish" in version 1.2 gives "Textenglish1.2.t". Nothing is put
    // between folder and name, so cacheFolder has to end with a separator.
    return folder + LastPathSegment(url) + engine::Device::Current().ApplicationVersion() + ".t";
}

}  // namespace Kelmo::Localization
