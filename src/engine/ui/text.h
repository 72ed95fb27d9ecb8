// Text: a UI label drawn from the font atlas. Wraps at word boundaries (or overflows), aligns
// to one of nine anchors, optionally shrinks or grows to fit its rectangle (best fit), and reads
// rich-text markup (<b>, <i>, <color=...>, <size=...>; see rich_text.h) unless that is switched
// off. Sizes are in canvas units; glyphs are rasterised at the canvas's pixel scale so they stay
// sharp on scaled canvases. Without a font (the default font missing) it draws nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"

namespace engine::ui {

// Nine anchors; the numbers 0..8 run row by row from the upper left.
enum class TextAnchor {
    UpperLeft = 0, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

// One laid-out glyph quad in the rectangle's local space, and the caret stops of the text.
struct TextLayout {
    struct Quad {
        float x0, y0, x1, y1;
        float u0, v0, u1, v1;  // v0 at the top
        math::Color32 color;
    };
    std::vector<Quad> quads;
    // For each character index i of the text without markup, where a caret before it sits
    // (x, baseline y); one more entry for the end. Characters in truncated lines have none.
    struct Caret {
        float x, y, height;
    };
    std::vector<Caret> carets;
    int font_size = 0;    // the size used (best fit may change it)
    int line_count = 0;   // lines shown
    float width = 0;      // widest line shown
    float height = 0;     // height of the lines shown
};

class Text final : public Graphic {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string text);

    // The font; the default font when none was set.
    std::shared_ptr<Font> font() const;
    void SetFont(std::shared_ptr<Font> font);
    int fontSize() const { return font_size_; }
    void SetFontSize(int size);
    FontStyle fontStyle() const { return font_style_; }
    void SetFontStyle(FontStyle style);
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor anchor);
    bool supportRichText() const { return rich_text_; }
    void SetSupportRichText(bool on);
    bool resizeTextForBestFit() const { return best_fit_; }
    void SetResizeTextForBestFit(bool on);
    int resizeTextMinSize() const { return best_min_; }
    int resizeTextMaxSize() const { return best_max_; }
    void SetResizeTextMinSize(int size);
    void SetResizeTextMaxSize(int size);
    HorizontalWrapMode horizontalOverflow() const { return h_wrap_; }
    void SetHorizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode verticalOverflow() const { return v_wrap_; }
    void SetVerticalOverflow(VerticalWrapMode mode);
    float lineSpacing() const { return line_spacing_; }
    void SetLineSpacing(float spacing);

    // The layout as last drawn (laid out now if it is out of date).
    const TextLayout& layout();
    // The text's size at fontSize: unwrapped width, and height when wrapped at the current width.
    float preferredWidth() const;
    float preferredHeight() const;

    std::shared_ptr<const engine::Image> mainTexture() const override;
    float LayoutPreferredSize(int axis) const override;

protected:
    void PopulateMesh(UiMesh& mesh) override;
    bool NeedsRebuild() override;

private:
    struct Options {
        int size = 0;          // 0: the widget's size, or best fit when that is on
        bool wrap = true;
        bool truncate = true;
        bool best_fit = false;
        bool rasterise = false;
    };
    // Lays the text out in `rect`; pixel_scale is screen pixels per canvas unit.
    TextLayout Lay(const Rect& rect, float pixel_scale, const Options& options) const;
    float PixelScale() const;
    const std::vector<StyledChar>& Chars() const;
    void Invalidate();

    std::string text_;
    std::shared_ptr<Font> font_;
    int font_size_ = 14;
    FontStyle font_style_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool rich_text_ = true;
    bool best_fit_ = false;
    int best_min_ = 10;
    int best_max_ = 40;
    HorizontalWrapMode h_wrap_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode v_wrap_ = VerticalWrapMode::Truncate;
    float line_spacing_ = 1;

    mutable std::vector<StyledChar> chars_;
    mutable bool chars_valid_ = false;
    // Layout groups ask for the preferred size several times a frame; it only changes with the
    // text's values (and, for the height, the width it wraps at).
    mutable float preferred_width_ = -1;
    mutable float preferred_height_ = -1;
    mutable float preferred_height_at_ = -1;
    TextLayout layout_;
    bool layout_valid_ = false;
    float built_scale_ = 0;
    std::uint64_t built_generation_ = 0;
    const Font* built_font_ = nullptr;
    math::Vec2 built_size_{-1, -1};
};

}  // namespace engine::ui
