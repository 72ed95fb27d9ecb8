#include "engine/ui/rich_text.h"

#include <charconv>
#include <string>

#include "math/utf8_text.h"

namespace engine::ui {
namespace {

enum class TagKind { Bold, Italic, Color, Size };

struct OpenTag {
    TagKind kind;
    math::Color color{};
    int size = 0;
};

struct State {
    std::vector<OpenTag> stack;

    // Goes from the outermost tag to the innermost, so the inner of two nested colours or sizes
    // wins.
    StyledChar Style(char32_t cp) const {
        StyledChar c;
        c.cp = cp;
        for (const OpenTag& t : stack) {
            switch (t.kind) {
                case TagKind::Bold: c.bold = true; break;
                case TagKind::Italic: c.italic = true; break;
                case TagKind::Color: c.has_color = true; c.color = t.color; break;
                case TagKind::Size: c.size = t.size; break;
            }
        }
        return c;
    }
    // Closes the innermost open tag of this kind; false when none is open.
    bool Close(TagKind kind) {
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            if (it->kind == kind) {
                // base() of a reverse iterator points one element further on, hence the std::next.
                // Tags opened later stay open: after <b><i></b> the text is still italic.
                stack.erase(std::next(it).base());
                return true;
            }
        }
        return false;
    }
};

std::string_view Unquote(std::string_view v) {
    // The length test keeps a lone quote from matching as both ends, which would make size() - 2
    // wrap around.
    if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
        return v.substr(1, v.size() - 2);
    return v;
}

// Applies one tag body (the text between < and >); false when it is not markup.
bool ApplyTag(std::string_view body, State& state) {
    if (body == "b" || body == "i") {
        state.stack.push_back({body == "b" ? TagKind::Bold : TagKind::Italic});
        return true;
    }
    if (body == "/b") return state.Close(TagKind::Bold);
    if (body == "/i") return state.Close(TagKind::Italic);
    if (body == "/color") return state.Close(TagKind::Color);
    if (body == "/size") return state.Close(TagKind::Size);
    if (body.starts_with("color=")) {
        const auto color = math::ParseHtmlColor(Unquote(body.substr(6)));
        if (!color) return false;
        state.stack.push_back({TagKind::Color, *color});
        return true;
    }
    if (body.starts_with("size=")) {
        const std::string_view v = Unquote(body.substr(5));
        int size = 0;
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), size);
        // The number must fill the whole value and lie in 1..1000, so "12px", "", "0" and "1001"
        // all leave the tag as text.
        if (ec != std::errc() || end != v.data() + v.size() || size <= 0 || size > 1000) return false;
        state.stack.push_back({TagKind::Size, {}, size});
        return true;
    }
    return false;
}

}  // namespace

std::vector<StyledChar> ParseRichText(std::string_view utf8, bool rich) {
    const std::vector<char32_t> cps = math::DecodeUtf8(utf8);
    std::vector<StyledChar> out;
    out.reserve(cps.size());
    State state;
    constexpr std::size_t kMaxTag = 64;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        if (rich && cps[i] == U'<') {
            std::size_t close = i + 1;
            while (close < cps.size() && close - i <= kMaxTag && cps[close] != U'>' && cps[close] != U'<') ++close;
            if (close < cps.size() && cps[close] == U'>') {
                std::string body;
                bool ascii = true;
                for (std::size_t k = i + 1; k < close; ++k) {
                    if (cps[k] >= 0x80) ascii = false;
                    body.push_back(static_cast<char>(cps[k]));
                }
                if (ascii && ApplyTag(body, state)) {
                    i = close;
                    continue;
                }
            }
        }
        out.push_back(state.Style(cps[i]));
    }
    return out;
}

std::string StripRichText(std::string_view utf8) {
    std::string out;
    for (const StyledChar& c : ParseRichText(utf8, true)) math::AppendUtf8(out, c.cp);
    return out;
}

}  // namespace engine::ui
