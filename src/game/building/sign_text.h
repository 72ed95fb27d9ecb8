// The one rule for sign text, applied at the editor, to remote edits and to the stream read:
// valid UTF-8 cut to 100 code points at a character boundary, with control characters removed.
// Markup is kept as typed; signs show it literally (their text widget has rich text off).
#pragma once

#include <string>
#include <string_view>

namespace game {

inline constexpr std::size_t kSignTextLimit = 100;

std::string CleanSignText(std::string_view text);

}  // namespace game
