// The game's own text tables (assets/localization/Text<language>.json), compiled into the program so
// that no asset folder is needed at run time. Each is registered as the TextAsset resource
// "LanguageText/Text" + lower-case language name, which is where the settings' default text path
// (prefix "LanguageText/Text") looks for it.
#pragma once

#include <span>
#include <string_view>

#include "engine/core/resources.h"

namespace Kelmo::Localization {

struct ShippedTextTable {
    std::string_view resource;  // "LanguageText/Textenglish"
    std::string_view text;      // the JSON table
};

// Every shipped table, in file-name order.
std::span<const ShippedTextTable> ShippedTextTables();

// Registers each shipped table unless something is already registered at its resource; returns how
// many were registered.
int RegisterShippedTextTables(engine::Resources& resources);

}  // namespace Kelmo::Localization
