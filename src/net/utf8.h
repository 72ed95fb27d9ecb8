// UTF-8 checks for text that arrives from the network.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace net {

// True for well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// Number of code points of valid UTF-8 text.
std::size_t CountCodePoints(std::string_view text);

// The first max_code_points code points of valid UTF-8 text.
std::string TruncateCodePoints(std::string_view text, std::size_t max_code_points);

}  // namespace net
