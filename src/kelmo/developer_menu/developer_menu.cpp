// nlohmann-json stays in the few files that read JSON.
#include "kelmo/developer_menu/developer_menu.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "kelmo/developer_menu/hidden_menu_extension.h"
#include "kelmo/services/kelmo_runtime.h"
#include "kelmo/ui/warning_panel.h"

namespace Kelmo {
namespace {

struct MenuSettingsState {
    DeveloperMenuSettings settings;
};

}  // namespace

using math::Error;
using math::ErrorCode;

// Checks keys one at a time and returns at the first bad one, so the caller gets either a complete
// record or an error, not a half-filled one.
math::Result<DeveloperMenuSettings> ParseDeveloperMenuSettings(std::string_view json) {
    // With exceptions switched off, malformed text gives a discarded value, which is not an object
    // and so fails the next check.
    nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
    if (!j.is_object()) return Error{ErrorCode::InvalidData, "developer menu settings must be a JSON object", {}};
    DeveloperMenuSettings s;
    for (const auto& [key, value] : j.items()) {
        if (key == "access_code" || key == "store_page_url") {
            // The offending key travels in the error as well as in its message.
            if (!value.is_string()) return Error{ErrorCode::InvalidData, "\"" + key + "\" must be a string", key};
            (key == "access_code" ? s.access_code : s.store_page_url) = value.get<std::string>();
        } else if (key == "console_phrase") {
            if (!value.is_string()) return Error{ErrorCode::InvalidData, "\"" + key + "\" must be a string", key};
            // Assigning "" still fills the optional, which keeps "disabled" apart from a key that
            // is missing.
            s.console_phrase = value.get<std::string>();
        } else if (key == "authoring_environment") {
            if (!value.is_boolean()) return Error{ErrorCode::InvalidData, "\"" + key + "\" must be true or false", key};
            s.authoring_environment = value.get<bool>();
        } else {
            return Error{ErrorCode::InvalidData, "developer menu settings have an unknown key \"" + key + "\"", key};
        }
    }
    return s;
}

// Any failure to open counts as NotFound. An empty file does open, and then fails in the parser as
// InvalidData.
math::Result<DeveloperMenuSettings> LoadDeveloperMenuSettings(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{ErrorCode::NotFound, "no developer menu settings at " + path.string(), {}};
    std::stringstream text;
    text << in.rdbuf();
    return ParseDeveloperMenuSettings(text.str());
}

void RegisterDeveloperMenu(engine::Engine& engine, const DeveloperMenuSettings& settings) {
    engine::Engine::Scope scope(engine);
    // Ensure lets this work even if no runtime exists yet; a later call replaces the settings.
    KelmoRuntime::Ensure(engine).State<MenuSettingsState>().settings = settings;
    HiddenMenuExtensions::RegisterFrameworkExtensions();
    // The update prompt's "Update" leads to the same store page as "Rate app".
    UI::WarningPanel::SetStorePageAddress(settings.store_page_url);
}

const DeveloperMenuSettings& GetDeveloperMenuSettings() {
    // Static, so the returned reference stays valid when there is no state to refer to.
    static const DeveloperMenuSettings defaults;
    MenuSettingsState* s = KelmoRuntime::CurrentState<MenuSettingsState>();
    return s ? s->settings : defaults;
}

}  // namespace Kelmo
