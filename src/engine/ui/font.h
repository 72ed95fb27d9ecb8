// Font: TrueType faces (regular, and bold / italic / bold italic where available) rendered with
// stb_truetype into one shared glyph atlas, an engine::Image the renderer uploads (alpha is the
// coverage, colour is white). Glyphs are rasterised on first use at the pixel size asked for;
// measuring text needs no rasterising. When the atlas fills up it grows, and at its largest it
// is cleared and refilled; either way generation() changes and every cached glyph position must
// be asked again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/image.h"

namespace engine::ui {

enum class FontFace : std::uint8_t { Regular = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

struct Glyph {
    float advance = 0;        // pixels at the rasterised size
    int x0 = 0, y0 = 0;       // bitmap box relative to the pen on the baseline, y up
    int x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0;     // atlas coordinates, v0 at the top of the bitmap
    float u1 = 0, v1 = 0;
    bool visible = false;     // has pixels (spaces do not)
};

struct FontFiles {
    std::string regular;  // required
    std::string bold, italic, bold_italic;  // optional; missing faces fall back to regular
    // Optional: glyphs that the faces above lack (Chinese, Japanese, Korean) come from here.
    std::string fallback;
};

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Loads the faces; nullptr with a reason in `error` when the regular face cannot be read.
    // Optional faces that fail are left out with a warning.
    static std::shared_ptr<Font> Load(const FontFiles& files, std::string* error = nullptr);
    // DejaVu Sans from $ORVIK_FONT_DIR or /usr/share/fonts/truetype/dejavu (the
    // fonts-dejavu-core package), loaded once per process, with Droid Sans Fallback
    // (fonts-droid-fallback, $ORVIK_FALLBACK_FONT overrides the file) for CJK text. nullptr when
    // DejaVu is missing: the error that names the file and the package is logged once, and texts
    // draw nothing; a missing fallback only draws those glyphs as boxes, with one warning.
    static std::shared_ptr<Font> Default();

    const std::string& name() const { return name_; }
    const std::shared_ptr<engine::Image>& atlas() const { return atlas_; }
    std::uint64_t generation() const { return generation_; }

    // Whether the face exists in its own file (bold without a bold file is drawn thickened).
    bool HasFace(FontFace face) const;
    // Whether some face, the fallback included, has a glyph for the code point.
    bool HasGlyph(char32_t cp) const;

    // Line metrics in pixels for a font size of `size` (em size): ascent above the baseline,
    // descent below it (negative), and the extra gap between lines.
    struct Metrics {
        float ascent = 0, descent = 0, line_gap = 0;
        float LineHeight() const { return ascent - descent + line_gap; }
    };
    Metrics GetMetrics(FontFace face, float size) const;
    // Horizontal advance and kerning in pixels at `size`, without rasterising.
    float Advance(char32_t cp, FontFace face, float size) const;
    float Kerning(char32_t left, char32_t right, FontFace face, float size) const;

    // The glyph rasterised at `pixel_size` (clamped to 1..256); rasterises it into the atlas on
    // first use. The pointer stays valid until the generation changes.
    const Glyph* GetGlyph(char32_t cp, FontFace face, int pixel_size);

    // Number of glyphs rasterised in the current generation.
    std::size_t GlyphCount() const { return glyphs_.size(); }

private:
    struct Face;
    Font() = default;
    const Face& FaceFor(FontFace face) const;
    // The style's face, or the fallback when only the fallback has the glyph.
    const Face& FaceFor(FontFace face, char32_t cp) const;
    void ResetAtlas(int size);
    bool Pack(int w, int h, int& x, int& y);

    std::string name_;
    std::vector<std::unique_ptr<Face>> faces_;  // indexed by FontFace; null when missing
    std::unique_ptr<Face> fallback_;            // null when none was given or it failed
    std::shared_ptr<engine::Image> atlas_;
    std::uint64_t generation_ = 1;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    struct Packer;
    std::unique_ptr<Packer> packer_;
};

}  // namespace engine::ui
