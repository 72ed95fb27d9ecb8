// The language the framework's own texts follow (the warning panel's ready-made texts, the
// resource step's download message), by English name. Localization installs its provider; until
// then it is "English".
#pragma once

#include <functional>
#include <string>

namespace Kelmo {

std::string FrameworkLanguage();
// An empty provider puts back "English".
void SetFrameworkLanguageProvider(std::function<std::string()> provider);

}  // namespace Kelmo
