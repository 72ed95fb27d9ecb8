/*
 * Loads TrueType faces through stb_truetype, measures text with them and draws glyphs on demand
 * into one shared atlas image. Load requires the regular face and treats the other styles and the
 * fallback as optional; FaceFor then picks the face for each character, for measuring and drawing
 * alike. GetGlyph rasterizes a character once per face and pixel size and caches the result. When
 * the atlas is full, ResetAtlas replaces it, empties the cache and raises generation_, so glyph
 * pointers and texture coordinates obtained earlier must be fetched again.
 */
#include "engine/ui/font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"
#include "stb_rect_pack.h"
#include "stb_truetype.h"

namespace engine::ui {
namespace {

constexpr int kFirstAtlasSize = 512;
constexpr int kLargestAtlasSize = 2048;
// Empty pixels on each side of a glyph, so bilinear filtering at its edge does not pick up a
// neighbour.
constexpr int kPadding = 1;

bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file counts as unreadable.
    return !out.empty();
}

std::uint32_t BigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// stb_truetype trusts the offsets inside the file; a truncated or damaged file must not make it
// read past the end, so every table of the directory has to lie inside the data.
bool TablesInside(const std::vector<unsigned char>& data) {
    if (data.size() < 12) return false;
    // The header takes 12 bytes, with the table count in bytes 4 and 5, and each directory entry
    // 16. Ten tables therefore need at least 172 bytes.
    const std::size_t tables = (std::size_t{data[4]} << 8) | data[5];
    if (tables == 0 || 12 + tables * 16 > data.size()) return false;
    for (std::size_t i = 0; i < tables; ++i) {
        const unsigned char* entry = &data[12 + i * 16];
        // 64-bit so that the sum cannot wrap: in 32 bits 0xFFFFFFF0 + 0x20 would give 0x10 and
        // pass the check.
        const std::uint64_t offset = BigEndian32(entry + 8), length = BigEndian32(entry + 12);
        if (offset + length > data.size()) return false;
    }
    return true;
}

}  // namespace

struct Font::Face {
    // `info` points into these bytes, so they must stay unchanged for as long as the face is used.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float em_scale = 0;  // font units to pixels for a 1-pixel em
    int ascent = 0, descent = 0, line_gap = 0;
    // Both caches are filled from const methods, so even measuring text writes to the face.
    mutable std::unordered_map<char32_t, int> glyph_index;
    mutable std::unordered_map<char32_t, int> advance_units;

    bool Open(const std::string& path, std::string* error) {
        if (!ReadFile(path, data)) {
            if (error) *error = "cannot read font file " + path;
            return false;
        }
        const int offset = TablesInside(data) ? stbtt_GetFontOffsetForIndex(data.data(), 0) : -1;
        // A font collection is refused here, since its first font does not start at offset 0,
        // where TablesInside looked for the directory.
        if (offset != 0 || !stbtt_InitFont(&info, data.data(), offset)) {
            if (error) *error = "not a TrueType font: " + path;
            return false;
        }
        em_scale = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &line_gap);
        return em_scale > 0;
    }
    int Index(char32_t cp) const {
        auto it = glyph_index.find(cp);
        if (it != glyph_index.end()) return it->second;
        // Index 0 means the font lacks the character. It is cached too, so a missing character is
        // searched for once per face.
        const int idx = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        glyph_index.emplace(cp, idx);
        return idx;
    }
    int AdvanceUnits(char32_t cp) const {
        auto it = advance_units.find(cp);
        if (it != advance_units.end()) return it->second;
        int advance = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&info, Index(cp), &advance, &lsb);
        // Kept in font units, so one entry serves every size.
        advance_units.emplace(cp, advance);
        return advance;
    }
};

struct Font::Packer {
    stbrp_context context{};
    // The context keeps pointers into this array, so it must not be resized after
    // stbrp_init_target.
    std::vector<stbrp_node> nodes;
};

Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const FontFiles& files, std::string* error) {
    std::shared_ptr<Font> font(new Font());
    font->faces_.resize(4);
    auto regular = std::make_unique<Face>();
    if (!regular->Open(files.regular, error)) return nullptr;
    font->faces_[0] = std::move(regular);
    const std::string* optional[3] = {&files.bold, &files.italic, &files.bold_italic};
    for (int i = 0; i < 3; ++i) {
        if (optional[i]->empty()) continue;
        auto face = std::make_unique<Face>();
        std::string why;
        if (face->Open(*optional[i], &why)) {
            // Slot 0 is the regular face, so these land in 1 to 3. The order must match the
            // FontFace values, which are used as indices.
            font->faces_[static_cast<std::size_t>(i + 1)] = std::move(face);
        } else {
            Log::Warning("Font: " + why + "; that style is drawn from the regular face");
        }
    }
    if (!files.fallback.empty()) {
        auto face = std::make_unique<Face>();
        std::string why;
        if (face->Open(files.fallback, &why))
            font->fallback_ = std::move(face);
        else
            Log::Warning("Font: " + why + "; glyphs the main font lacks show as boxes (the package "
                         "fonts-droid-fallback has them)");
    }
    const std::size_t slash = files.regular.find_last_of('/');
    font->name_ = slash == std::string::npos ? files.regular : files.regular.substr(slash + 1);
    // Comes after name_ is set, because the atlas image takes its name from it.
    font->ResetAtlas(kFirstAtlasSize);
    return font;
}

std::shared_ptr<Font> Font::Default() {
    // Runs once per process. A failed load is remembered as well: later calls return the same
    // nullptr without retrying or logging again.
    static const std::shared_ptr<Font> font = [] {
        const char* env = std::getenv("ORVIK_FONT_DIR");
        const std::string dir = (env && *env) ? env : "/usr/share/fonts/truetype/dejavu";
        FontFiles files{dir + "/DejaVuSans.ttf", dir + "/DejaVuSans-Bold.ttf", dir + "/DejaVuSans-Oblique.ttf",
                        dir + "/DejaVuSans-BoldOblique.ttf"};
        const char* fallback = std::getenv("ORVIK_FALLBACK_FONT");
        files.fallback = (fallback && *fallback) ? fallback : "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
        std::string error;
        auto loaded = Load(files, &error);
        if (!loaded)
            Log::Error("UI font missing (" + error +
                       "): install the package fonts-dejavu-core or set ORVIK_FONT_DIR to a folder with "
                       "DejaVuSans.ttf; texts will not be drawn");
        return loaded;
    }();
    return font;
}

bool Font::HasFace(FontFace face) const { return faces_[static_cast<std::size_t>(face)] != nullptr; }

const Font::Face& Font::FaceFor(FontFace face) const {
    // Each row is tried from left to right. With only regular and italic loaded, BoldItalic skips
    // Bold and gets Italic. Each row ends in Regular, which Load guarantees.
    static constexpr FontFace kFallback[4][4] = {
        {FontFace::Regular, FontFace::Regular, FontFace::Regular, FontFace::Regular},
        {FontFace::Bold, FontFace::Regular, FontFace::Regular, FontFace::Regular},
        {FontFace::Italic, FontFace::Regular, FontFace::Regular, FontFace::Regular},
        {FontFace::BoldItalic, FontFace::Bold, FontFace::Italic, FontFace::Regular},
    };
    for (FontFace f : kFallback[static_cast<int>(face)])
        if (const auto& p = faces_[static_cast<std::size_t>(f)]) return *p;
    return *faces_[0];
}

const Font::Face& Font::FaceFor(FontFace face, char32_t cp) const {
    const Face& styled = FaceFor(face);
    // ASCII stays in the styled face without any lookup. If neither font has the character, the
    // styled face is kept and draws its own missing-glyph shape.
    if (!fallback_ || cp < 0x80 || styled.Index(cp) != 0 || fallback_->Index(cp) == 0) return styled;
    return *fallback_;
}

bool Font::HasGlyph(char32_t cp) const {
    return FaceFor(FontFace::Regular).Index(cp) != 0 || (fallback_ && fallback_->Index(cp) != 0);
}

Font::Metrics Font::GetMetrics(FontFace face, float size) const {
    const Face& f = FaceFor(face);
    // em_scale is for a 1-pixel em, so with 2048 units per em and size 16, k is 16 / 2048 and an
    // ascent of 1900 units becomes about 14.8 pixels.
    const float k = f.em_scale * size;
    return {f.ascent * k, f.descent * k, f.line_gap * k};
}

float Font::Advance(char32_t cp, FontFace face, float size) const {
    // Must choose the face as GetGlyph does, or measured widths would differ from the drawn ones.
    const Face& f = FaceFor(face, cp);
    return static_cast<float>(f.AdvanceUnits(cp)) * f.em_scale * size;
}

float Font::Kerning(char32_t left, char32_t right, FontFace face, float size) const {
    const Face& f = FaceFor(face);
    if (&FaceFor(face, left) != &f || &FaceFor(face, right) != &f) return 0;  // no pairs across fonts
    if (!f.info.kern && !f.info.gpos) return 0;
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&f.info, f.Index(left), f.Index(right))) * f.em_scale * size;
}

void Font::ResetAtlas(int size) {
    auto image = std::make_shared<engine::Image>(name_ + " atlas", size, size);
    // Clears only the alpha bytes, the one channel GetGlyph writes.
    for (std::size_t i = 3; i < image->rgba.size(); i += 4) image->rgba[i] = 0;
    image->filter = TextureFilter::Bilinear;
    image->wrap = TextureWrap::Clamp;
    // Continues the old count, so the replacement image never shows a version already used.
    if (atlas_) image->version = atlas_->version + 1;
    atlas_ = std::move(image);
    packer_ = std::make_unique<Packer>();
    // One node per pixel of width lets the packer place rectangles at exact pixel positions.
    packer_->nodes.resize(static_cast<std::size_t>(size));
    stbrp_init_target(&packer_->context, size, size, packer_->nodes.data(), size);
    glyphs_.clear();
    ++generation_;
}

bool Font::Pack(int w, int h, int& x, int& y) {
    stbrp_rect r{};
    r.w = w;
    r.h = h;
    // The context remembers earlier rectangles, so packing one at a time keeps filling the same
    // atlas. On failure x and y are left alone.
    if (!stbrp_pack_rects(&packer_->context, &r, 1) || !r.was_packed) return false;
    x = r.x;
    y = r.y;
    return true;
}

const Glyph* Font::GetGlyph(char32_t cp, FontFace face, int pixel_size) {
    pixel_size = std::clamp(pixel_size, 1, 256);
    // Size is clamped first, so out-of-range requests share an entry. Face, size and character
    // occupy separate bits: regular 'A' at 16 pixels is 0x1000000041.
    const std::uint64_t key = (static_cast<std::uint64_t>(face) << 56) | (static_cast<std::uint64_t>(pixel_size) << 32) | cp;
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;

    const Face& f = FaceFor(face, cp);
    const int index = f.Index(cp);
    const float scale = f.em_scale * static_cast<float>(pixel_size);
    Glyph g;
    g.advance = static_cast<float>(f.AdvanceUnits(cp)) * scale;
    int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    stbtt_GetGlyphBitmapBox(&f.info, index, scale, scale, &bx0, &by0, &bx1, &by1);
    const int w = bx1 - bx0, h = by1 - by0;
    // A space has an empty box: it takes no atlas room and is cached with just its advance.
    if (w > 0 && h > 0) {
        int x = 0, y = 0;
        if (!Pack(w + 2 * kPadding, h + 2 * kPadding, x, y)) {
            const int size = atlas_->width;
            // Grows 512, 1024, 2048, then starts again empty at 2048. Glyphs still needed are
            // drawn again when next requested.
            ResetAtlas(std::min(size * 2, kLargestAtlasSize));
            if (!Pack(w + 2 * kPadding, h + 2 * kPadding, x, y)) {
                Log::Warning("Font: a glyph of " + std::to_string(pixel_size) + " px does not fit the atlas");
                // Cached without a picture, so layout still has the advance and the warning is not
                // repeated on each request.
                return &glyphs_.emplace(key, g).first->second;
            }
        }
        std::vector<unsigned char> bitmap(static_cast<std::size_t>(w) * h);
        stbtt_MakeGlyphBitmap(&f.info, bitmap.data(), w, h, w, scale, scale, index);
        engine::Image& atlas = *atlas_;
        for (int row = 0; row < h; ++row) {
            std::uint8_t* dst = &atlas.rgba[(static_cast<std::size_t>(y + kPadding + row) * atlas.width + x + kPadding) * 4];
            const unsigned char* src = &bitmap[static_cast<std::size_t>(row) * w];
            for (int col = 0; col < w; ++col) dst[col * 4 + 3] = src[col];
        }
        ++atlas.version;
        const float aw = static_cast<float>(atlas.width), ah = static_cast<float>(atlas.height);
        g.x0 = bx0;
        g.x1 = bx1;
        // stb's box has y pointing down from the baseline, so the values are negated and swapped:
        // by0 = -12, by1 = 3 become y0 = -3, y1 = 12.
        g.y0 = -by1;
        g.y1 = -by0;
        g.u0 = static_cast<float>(x + kPadding) / aw;
        g.u1 = static_cast<float>(x + kPadding + w) / aw;
        // Row y is the top of the bitmap, so v0 belongs with y1 and v1 with y0. The padding stays
        // outside the coordinates.
        g.v0 = static_cast<float>(y + kPadding) / ah;
        g.v1 = static_cast<float>(y + kPadding + h) / ah;
        g.visible = true;
    }
    // Inserted after any reset above, so the entry survives it. The pointer holds until the next
    // ResetAtlas, which a later GetGlyph may trigger.
    return &glyphs_.emplace(key, g).first->second;
}

}  // namespace engine::ui
