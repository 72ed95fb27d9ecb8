// The lookup the UI services use for their localized texts (the quit question). Localization
// installs its provider (LocalizationManager.GetString); until then every key gives its default.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Kelmo::UI {

std::string GetFrameworkString(std::string_view key, std::string_view default_value);
// An empty provider puts back the defaults.
void SetFrameworkStringProvider(std::function<std::string(std::string_view key, std::string_view default_value)> provider);

}  // namespace Kelmo::UI
