// Small helpers shared by the audio framework's files; not part of its interface.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kelmo/utility/delegate.h"

namespace engine {
class Engine;
}

namespace Kelmo::Audio::detail {

// The engine of the running framework, or nullptr.
engine::Engine* AudioEngine();
// Whether development-only errors are reported (a development build of the game).
bool IsDevelopment();
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// Runs each action; a failing one is logged as an exception with `prefix` and the rest still run.
void RunActions(const std::vector<Utility::Action>& actions, const std::string& prefix);
// This frame's game-time duration (0 without an engine).
float FrameTime();

}  // namespace Kelmo::Audio::detail
