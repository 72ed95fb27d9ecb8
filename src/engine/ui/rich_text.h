// Rich-text markup of UI texts: <b>bold</b>, <i>italic</i>, <color=#RRGGBB>, <color=#RRGGBBAA>,
// <color=red> (the colour names of math::ParseHtmlColor) ... </color>, and <size=N> (font size
// in canvas units) ... </size>. Tags nest. A tag that is not one of these, is malformed, or
// closes nothing open is shown as plain text; tags left open run to the end.
#pragma once

#include <string_view>
#include <vector>

#include "math/color.h"

namespace engine::ui {

struct StyledChar {
    char32_t cp = 0;
    bool bold = false;
    bool italic = false;
    bool has_color = false;
    math::Color color{};
    int size = 0;  // 0: the text's own size
};

// Decodes UTF-8 and, when `rich` is set, applies and removes the markup.
std::vector<StyledChar> ParseRichText(std::string_view utf8, bool rich);

// The text without its markup (UTF-8).
std::string StripRichText(std::string_view utf8);

}  // namespace engine::ui
