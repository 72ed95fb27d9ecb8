// TextAsset: a text file among the game's resources ("LanguageText/Textenglish"), registered by
// the module that ships it and read by whoever knows its format.
#pragma once

#include <string>

namespace Kelmo::Localization {

struct TextAsset {
    std::string text;
};

}  // namespace Kelmo::Localization
