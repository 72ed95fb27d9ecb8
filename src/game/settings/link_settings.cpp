/*
 * Reads a link address from the preferences and trims it; text made only of blanks counts as no
 * address.
 */
#include "game/settings/link_settings.h"

#include "engine/prefs/prefs.h"

namespace game {

std::string LinkSettings::Address(const engine::Prefs& prefs, const char* key) {
    const std::string stored = prefs.GetString(key);
    const auto first = stored.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = stored.find_last_not_of(" \t\r\n");
    // For " ab " first is 1 and last is 2, giving 2 characters.
    return stored.substr(first, last - first + 1);
}

}  // namespace game
