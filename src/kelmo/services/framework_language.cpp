/*
 * Asks the installed provider anew on every call, so a language change shows without reinstalling
 * it; without a runtime or a provider the answer is "English".
 */
#include "kelmo/services/framework_language.h"

#include "kelmo/services/kelmo_runtime.h"

namespace Kelmo {
namespace {

struct LanguageState {
    std::function<std::string()> provider;
};

}  // namespace

std::string FrameworkLanguage() {
    LanguageState* s = KelmoRuntime::CurrentState<LanguageState>();
    return s && s->provider ? s->provider() : std::string("English");
}

void SetFrameworkLanguageProvider(std::function<std::string()> provider) {
    if (LanguageState* s = KelmoRuntime::CurrentState<LanguageState>()) s->provider = std::move(provider);
}

}  // namespace Kelmo
