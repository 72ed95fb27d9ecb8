/*
 * Turns a string into positioned glyph quads and caret stops. Setters only mark cached results
 * stale; the work happens in Lay, which parses markup through Chars, picks a size, breaks lines,
 * drops those that do not fit and places the characters. PopulateMesh runs Lay with glyph
 * rasterising on, keeps the result in layout_ and copies its quads to the mesh. The preferred
 * sizes run the same Lay without glyphs and cache their numbers separately.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.h"
#include "math/mathf.h"

namespace engine::ui {
namespace {

// A line leaves out the newline or space it was broken at. Its width ignores trailing spaces, and
// its height already includes the line spacing.
struct Line {
    std::size_t begin = 0, end = 0;  // characters [begin, end)
    float width = 0;
    float ascent = 0;
    float height = 0;
};

}  // namespace

// ---- setters --------------------------------------------------------------------------------

#define ORVIK_TEXT_SET(field, value) \
    if (field == (value)) return;    \
    field = (value);                 \
    Invalidate()

void Text::Invalidate() {
    layout_valid_ = false;
    // A negative size means not measured yet. The parsed characters stay valid here, since only
    // the text and the rich-text switch affect them.
    preferred_width_ = preferred_height_ = -1;
    SetVerticesDirty();
}

void Text::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    chars_valid_ = false;
    Invalidate();
}
void Text::SetFont(std::shared_ptr<Font> font) { ORVIK_TEXT_SET(font_, font); }
// The limit is applied before the comparison, so asking for 0 when the size is already 1 changes
// nothing.
void Text::SetFontSize(int size) { ORVIK_TEXT_SET(font_size_, std::max(1, size)); }
void Text::SetFontStyle(FontStyle style) { ORVIK_TEXT_SET(font_style_, style); }
void Text::SetAlignment(TextAnchor anchor) { ORVIK_TEXT_SET(alignment_, anchor); }
void Text::SetResizeTextForBestFit(bool on) { ORVIK_TEXT_SET(best_fit_, on); }
void Text::SetResizeTextMinSize(int size) { ORVIK_TEXT_SET(best_min_, std::max(1, size)); }
void Text::SetResizeTextMaxSize(int size) { ORVIK_TEXT_SET(best_max_, std::max(1, size)); }
void Text::SetHorizontalOverflow(HorizontalWrapMode mode) { ORVIK_TEXT_SET(h_wrap_, mode); }
void Text::SetVerticalOverflow(VerticalWrapMode mode) { ORVIK_TEXT_SET(v_wrap_, mode); }
void Text::SetLineSpacing(float spacing) { ORVIK_TEXT_SET(line_spacing_, spacing); }
void Text::SetSupportRichText(bool on) {
    if (on == rich_text_) return;
    rich_text_ = on;
    chars_valid_ = false;
    Invalidate();
}

#undef ORVIK_TEXT_SET

std::shared_ptr<Font> Text::font() const { return font_ ? font_ : Font::Default(); }

std::shared_ptr<const engine::Image> Text::mainTexture() const {
    auto f = font();
    return f ? f->atlas() : nullptr;
}

const std::vector<StyledChar>& Text::Chars() const {
    if (!chars_valid_) {
        chars_ = ParseRichText(text_, rich_text_);
        chars_valid_ = true;
    }
    return chars_;
}

float Text::PixelScale() const {
    Canvas* c = canvas();
    if (!c) return 1;
    Canvas* root = c->rootCanvas();
    const float s = root->EffectiveScale();
    return s > 0 ? s : 1;
}

// ---- layout ---------------------------------------------------------------------------------

TextLayout Text::Lay(const Rect& rect, float pixel_scale, const Options& opt) const {
    // Without a font the result stays empty, carets included, so callers can't count on n + 1
    // carets.
    TextLayout out;
    const std::shared_ptr<Font> font_ptr = font();
    if (!font_ptr) return out;
    Font& f = *font_ptr;
    const std::vector<StyledChar>& chars = Chars();
    const std::size_t n = chars.size();

    const bool style_bold = font_style_ == FontStyle::Bold || font_style_ == FontStyle::BoldAndItalic;
    const bool style_italic = font_style_ == FontStyle::Italic || font_style_ == FontStyle::BoldAndItalic;
    auto face_of = [&](const StyledChar& c) {
        // Markup can add bold or italic to the widget's style but can't remove it.
        const bool b = c.bold || style_bold, i = c.italic || style_italic;
        return b ? (i ? FontFace::BoldItalic : FontFace::Bold) : (i ? FontFace::Italic : FontFace::Regular);
    };
    // A size from markup wins over the base size, so best fit does not scale those characters.
    auto size_at = [&](std::size_t i, int base) { return static_cast<float>(chars[i].size > 0 ? chars[i].size : base); };
    auto advance = [&](std::size_t i, int base) { return f.Advance(chars[i].cp, face_of(chars[i]), size_at(i, base)); };
    // Reads the character before i, so i must not be the first of its line.
    auto kerning = [&](std::size_t i, int base) {
        return f.Kerning(chars[i - 1].cp, chars[i].cp, face_of(chars[i]), size_at(i, base));
    };
    // Width of characters [begin, end) set on one line; trailing spaces do not count when trimmed.
    auto measure = [&](std::size_t begin, std::size_t end, int base, bool trim) {
        if (trim)
            while (end > begin && chars[end - 1].cp == U' ') --end;
        float w = 0;
        for (std::size_t i = begin; i < end; ++i) w += advance(i, base) + (i > begin ? kerning(i, base) : 0);
        return w;
    };
    auto finish_line = [&](Line& line, int base) {
        line.width = measure(line.begin, line.end, base, true);
        const Font::Metrics m0 = f.GetMetrics(style_bold ? FontFace::Bold : FontFace::Regular, static_cast<float>(base));
        float ascent = 0, height = 0;
        bool any = false;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const float size = static_cast<float>(chars[i].size > 0 ? chars[i].size : base);
            const Font::Metrics m = f.GetMetrics(face_of(chars[i]), size);
            ascent = std::max(ascent, m.ascent);
            height = std::max(height, m.LineHeight());
            any = true;
        }
        // An empty line still takes up the height of the widget's own font.
        if (!any) {
            ascent = m0.ascent;
            height = m0.LineHeight();
        }
        line.ascent = ascent;
        line.height = height * line_spacing_;
    };
    // Greedy breaking: each line takes characters until one passes max_width, then ends at the
    // last space, which is dropped. With "ab cd", 10 units per character and a limit of 35, the c
    // would reach 40, so the lines are [0, 2) and [3, 5).
    auto break_lines = [&](int base, bool wrap, float max_width) {
        std::vector<Line> lines;
        std::size_t start = 0;
        std::size_t last_space = static_cast<std::size_t>(-1);
        float x = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const char32_t cp = chars[i].cp;
            if (cp == U'\n') {
                lines.push_back({start, i});
                start = i + 1;
                x = 0;
                last_space = static_cast<std::size_t>(-1);
                continue;
            }
            const float step = advance(i, base) + (i > start ? kerning(i, base) : 0);
            // Spaces never cause a break, they hang past the edge. Requiring i > start leaves at
            // least one character on each wrapped line, so even a zero width makes progress.
            if (wrap && cp != U' ' && i > start && x + step > max_width + 0.001f) {
                if (last_space != static_cast<std::size_t>(-1) && last_space >= start) {
                    lines.push_back({start, last_space});
                    start = last_space + 1;
                } else {
                    // A word longer than the line has no space to break at and is split before
                    // this character.
                    lines.push_back({start, i});
                    start = i;
                }
                last_space = static_cast<std::size_t>(-1);
                // The characters after the space have moved to the new line, so x is measured
                // again, up to and including this one.
                x = measure(start, i + 1, base, false);
                continue;
            }
            if (cp == U' ') last_space = i;
            x += step;
        }
        // Always added, so empty text, or text ending in a newline, still has a last line.
        lines.push_back({start, n});
        for (Line& line : lines) finish_line(line, base);
        return lines;
    };
    auto total_height = [](const std::vector<Line>& lines) {
        float h = 0;
        for (const Line& l : lines) h += l.height;
        return h;
    };
    auto max_width = [](const std::vector<Line>& lines) {
        float w = 0;
        for (const Line& l : lines) w = std::max(w, l.width);
        return w;
    };

    const float width_limit = std::max(0.0f, rect.width);
    int size = opt.size > 0 ? opt.size : font_size_;
    std::vector<Line> lines;
    if (opt.best_fit) {
        auto fits = [&](int s) {
            lines = break_lines(s, opt.wrap, width_limit);
            if (total_height(lines) > rect.height + 0.01f) return false;
            return opt.wrap || max_width(lines) <= width_limit + 0.01f;
        };
        // Binary search for the largest size that fits, relying on smaller sizes fitting whenever
        // a larger one does. For 10..40 it tries 25 first, then 33 if that fits or 17 if not. best
        // starts at the smallest size, which is used when nothing fits.
        int lo = std::min(best_min_, best_max_), hi = std::max(best_min_, best_max_), best = lo;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (fits(mid)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        size = best;
    }
    // The last size tried need not be the one chosen, so the lines are broken again.
    lines = break_lines(size, opt.wrap, width_limit);

    // Truncation: lines that do not fit are dropped, but the first line always shows.
    if (opt.truncate) {
        float used = 0;
        std::size_t keep = 0;
        for (; keep < lines.size(); ++keep) {
            if (keep > 0 && used + lines[keep].height > rect.height + 0.01f) break;
            used += lines[keep].height;
        }
        lines.resize(keep);
    }

    out.font_size = size;
    out.line_count = static_cast<int>(lines.size());
    out.height = total_height(lines);
    out.width = max_width(lines);
    // Characters in dropped lines keep this zero-height caret at the upper left.
    out.carets.assign(n + 1, TextLayout::Caret{rect.xMin(), rect.yMax(), 0});

    // For example, MiddleRight is 5, which gives column 2 and row 1.
    const int column = static_cast<int>(alignment_) % 3, row = static_cast<int>(alignment_) / 3;
    float top = row == 0 ? rect.yMax() : row == 1 ? rect.center().y + out.height * 0.5f : rect.yMin() + out.height;
    const math::Color base_color = color();
    const float ps = pixel_scale > 0 ? pixel_scale : 1;
    for (const Line& line : lines) {
        const float baseline = top - line.ascent;
        // Column 0, 1 or 2 takes none, half or all of the spare width: a 60-wide line centred in
        // 100 starts 20 in.
        float x = rect.xMin() + (rect.width - line.width) * 0.5f * static_cast<float>(column);
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const StyledChar& c = chars[i];
            const float char_size = size_at(i, size);
            if (i > line.begin) x += kerning(i, size);
            out.carets[i] = {x, baseline, line.height};
            if (opt.rasterise && c.cp != U' ') {
                const FontFace face = face_of(c);
                // Glyphs are made in screen pixels and their offsets divided by ps again: size 14
                // at scale 1.5 is rasterised at 21.
                const int raster = std::max(1, static_cast<int>(std::lround(char_size * ps)));
                const Glyph* g = f.GetGlyph(c.cp, face, raster);
                if (g && g->visible) {
                    math::Color tint = base_color;
                    // Multiplying by the widget's alpha lets marked-up text fade along with the
                    // rest.
                    if (c.has_color) tint = math::Color(c.color.r, c.color.g, c.color.b, c.color.a * base_color.a);
                    const TextLayout::Quad q{x + g->x0 / ps, baseline + g->y0 / ps, x + g->x1 / ps, baseline + g->y1 / ps,
                                             g->u0,          g->v0,                  g->u1,          g->v1,
                                             tint.ToColor32()};
                    out.quads.push_back(q);
                    const bool wants_bold = face == FontFace::Bold || face == FontFace::BoldItalic;
                    if (wants_bold && !f.HasFace(face)) {
                        // No bold file: thicken by drawing the glyph again slightly to the right.
                        TextLayout::Quad thick = q;
                        const float dx = std::max(1.0f, raster / 14.0f) / ps;
                        thick.x0 += dx;
                        thick.x1 += dx;
                        out.quads.push_back(thick);
                    }
                }
            }
            x += advance(i, size);
        }
        // When a long word was split, this index is also the first character of the next line,
        // whose own caret then overwrites this one.
        out.carets[line.end] = {x, baseline, line.height};
        top -= line.height;
    }
    return out;
}

const TextLayout& Text::layout() {
    GetMesh();
    return layout_;
}

bool Text::NeedsRebuild() {
    // These can change without a setter being called: the default font, the atlas contents and the
    // canvas scale.
    const std::shared_ptr<Font> f = font();
    return !layout_valid_ || f.get() != built_font_ || (f && f->generation() != built_generation_) ||
           PixelScale() != built_scale_;
}

void Text::PopulateMesh(UiMesh& mesh) {
    const std::shared_ptr<Font> f = font();
    const Rect r = rectTransform().rect();
    const float scale = PixelScale();
    Options opt;
    opt.wrap = h_wrap_ == HorizontalWrapMode::Wrap;
    opt.truncate = v_wrap_ == VerticalWrapMode::Truncate;
    opt.best_fit = best_fit_;
    opt.rasterise = true;
    // A full atlas is rebuilt in the middle of a layout at most once; lay out again after it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::uint64_t generation = f ? f->generation() : 0;
        layout_ = Lay(r, scale, opt);
        // A new generation means quads made earlier in this pass may hold texture coordinates of
        // the old atlas.
        if (!f || f->generation() == generation) break;
    }
    built_font_ = f.get();
    built_generation_ = f ? f->generation() : 0;
    built_scale_ = scale;
    layout_valid_ = true;
    // y grows upwards while v0 is the glyph's top, so y0 is paired with v1.
    for (const TextLayout::Quad& q : layout_.quads) mesh.AddQuad(q.x0, q.y0, q.x1, q.y1, q.u0, q.v1, q.u1, q.v0, q.color);
}

float Text::preferredWidth() const {
    if (preferred_width_ < 0) {
        Options opt;
        opt.wrap = false;
        opt.truncate = false;
        // The huge rectangle stands for no limit, and with rasterising off, measuring requests no
        // glyphs. Newlines still split the text, so this is the widest line.
        preferred_width_ = Lay(Rect{0, 0, 1e6f, 1e6f}, 1, opt).width;
    }
    return preferred_width_;
}

float Text::preferredHeight() const {
    const float width = rectTransform().rect().width;
    // The wrap width is part of the cache key because a narrower rectangle can need more lines.
    if (preferred_height_ < 0 || width != preferred_height_at_) {
        Options opt;
        opt.wrap = h_wrap_ == HorizontalWrapMode::Wrap;
        opt.truncate = false;
        preferred_height_ = Lay(Rect{0, 0, width, 1e6f}, 1, opt).height;
        preferred_height_at_ = width;
    }
    return preferred_height_;
}

float Text::LayoutPreferredSize(int axis) const { return axis == 0 ? preferredWidth() : preferredHeight(); }

}  // namespace engine::ui
