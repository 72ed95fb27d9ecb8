// LoadableLangText: the loadable that fetches the text table of one language and hands it to a
// result handler (the localization manager). Its identifier is the table's location: a resource
// name ("LanguageText/Textrussian") for tables shipped with the game, or a web address
// ("https://host/texts/Textrussian") for downloaded ones. A downloaded table is kept in the cache
// folder + "/CachedText/" under its name and the application version, and read from there on later
// starts of the same version without any request.
//
// Every failure ends in a call of the handler with successfully = false (or, for a format that
// holds no tables, in no call at all); nothing is thrown, and the cache only ever holds a table
// that parsed, written atomically.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kelmo/localization/localization_text.h"
#include "kelmo/scene_management/loadable_object.h"
#include "kelmo/utility/enumerator.h"
#include "kelmo/utility/path_info.h"

namespace Kelmo::Localization {

class TextDownload;

class LoadableLangText final : public SceneManagement::LoadableObject {
public:
    static constexpr std::string_view cacheFolder = "/CachedText/";

    // (result, successfully, lang): the table on success, nullptr otherwise.
    using LoadResult = std::function<void(std::shared_ptr<LocalizationText>, bool, Language)>;

    // The identifier is path's resource location for targetLang, local-storage languages allowed
    // (a local language's root is cut to its last folder). A format of none or Obsolete logs
    // "LoadableLangText are not supported text format " + its name, and the loader then finishes
    // without calling anyone.
    LoadableLangText(const Utility::PathInfo& path, TextFormat format, LoadResult onDone, Language targetLang);

    // Cycles 0 .. 1 once a second; there is no measured progress for a table.
    float progress() const override;
    // The load: from resources when the identifier is no web address; otherwise from the cache,
    // else downloaded (polled a frame at a time), delivered, and cached one frame later.
    std::shared_ptr<Utility::IEnumerator> GetInstruction() override;

    // Reads and parses the resource at the identifier and delivers the outcome. True on success.
    bool LoadFromResources();
    // Reads and parses the cached copy and delivers it. False, with the broken copy deleted, when
    // there is no usable one; cachedPath is the cache file (nullopt when there is no cache folder).
    bool LoadFromCache(std::optional<std::string>& cachedPath);

    // The cache folder + last path segment of url + the application version + ".t"; the folder is
    // made when missing. nullopt (logged) when it cannot be made.
    static std::optional<std::string> GetCachePath(std::string_view url);
    // Whether the identifier is fetched over the web: a well-formed https address, or http to
    // this machine's loopback address (local servers).
    bool IsWebAddress() const;

    TextFormat format() const { return format_; }
    Language targetLang() const { return targetLang_; }
    const std::shared_ptr<LocalizationText>& result() const { return result_; }

private:
    static Utility::Enumerator Load(std::shared_ptr<LoadableLangText> self);
    bool TryParseLogged(std::string_view content, const std::string& prefix);
    void Deliver(bool successfully);

    TextFormat format_ = TextFormat::none;
    Language targetLang_ = Language::None;
    LoadResult onDone_;
    std::shared_ptr<LocalizationText> result_;
};

}  // namespace Kelmo::Localization
