/*
 * Walks UTF-8 text one code point at a time through ForEachCodePoint, on which decoding, counting
 * and cutting are built, so the three agree about malformed bytes. Validation and encoding go
 * straight to utf8cpp.
 */
#include "math/utf8_text.h"

#include <iterator>

#include <utf8cpp/utf8.h>

namespace math {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Calls visit(code_point, end_of_it) for each code point of the text, a malformed byte counting
// as one U+FFFD; stops early when visit returns false. Linear: each byte is validated once.
template <class Visit>
void ForEachCodePoint(std::string_view text, Visit visit) {
    const char* it = text.data();
    const char* const end = it + text.size();
    while (it != end) {
        const char* bad = utf8::find_invalid(it, end);
        while (it != bad) {
            const char32_t cp = utf8::unchecked::next(it);
            if (!visit(cp, it)) return;
        }
        if (bad == end) return;
        // Steps over the one bad byte, and the search starts again right after it: 'a', 0xFF, 'b'
        // gives 'a', U+FFFD, 'b'.
        ++it;
        if (!visit(kReplacement, it)) return;
    }
}

}  // namespace

bool IsValidUtf8(std::string_view text) { return utf8::is_valid(text.begin(), text.end()); }

std::vector<char32_t> DecodeUtf8(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    ForEachCodePoint(text, [&](char32_t cp, const char*) {
        out.push_back(cp);
        return true;
    });
    return out;
}

void AppendUtf8(std::string& out, char32_t code_point) {
    // The unchecked append does not validate, so the range test has to come first.
    if (code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) code_point = kReplacement;
    utf8::unchecked::append(code_point, std::back_inserter(out));
}

std::size_t CountCodePoints(std::string_view text) {
    std::size_t count = 0;
    ForEachCodePoint(text, [&](char32_t, const char*) {
        ++count;
        return true;
    });
    return count;
}

std::string TruncateCodePoints(std::string_view text, std::size_t max_code_points) {
    // The visitor below takes a code point before it tests the limit, so a limit of 0 must return
    // here. With a limit of 2 it stops on the second call, with cut just past that code point.
    if (max_code_points == 0) return {};
    std::size_t count = 0;
    std::size_t cut = 0;
    ForEachCodePoint(text, [&](char32_t, const char* after) {
        cut = static_cast<std::size_t>(after - text.data());
        return ++count < max_code_points;
    });
    return std::string(text.substr(0, cut));
}

}  // namespace math
