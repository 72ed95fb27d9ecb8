/*
 * Looks up interface texts through a replaceable provider kept in the running framework's state,
 * with the caller's default as the fallback.
 */
#include "kelmo/ui/framework_text.h"

#include "kelmo/services/kelmo_runtime.h"

namespace Kelmo::UI {
namespace {

struct TextState {
    std::function<std::string(std::string_view, std::string_view)> provider;
};

}  // namespace

std::string GetFrameworkString(std::string_view key, std::string_view default_value) {
    TextState* s = KelmoRuntime::CurrentState<TextState>();
    if (s && s->provider) return s->provider(key, default_value);
    return std::string(default_value);
}

void SetFrameworkStringProvider(std::function<std::string(std::string_view, std::string_view)> provider) {
    // Without a current state the provider is dropped, so install it once the framework runs.
    if (TextState* s = KelmoRuntime::CurrentState<TextState>()) s->provider = std::move(provider);
}

}  // namespace Kelmo::UI
