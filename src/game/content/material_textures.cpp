/*
 * Generates a material's texture from its recipe. Draw finds the pattern function in kPatterns,
 * lets it paint the image, then adds details, layers, overlay, border, grain and alpha in a fixed
 * order. These steps share a Ctx, which bundles recipe, image, painter and random generator,
 * clamps numeric parameters and wraps coordinates so that marks continue across the edges. One
 * generator, seeded from the material number, serves the recipe and its layers, so the order and
 * number of random draws is part of the look: an extra draw changes whatever is drawn after it.
 */
#include "game/content/material_textures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "game/content/image_painter.h"
#include "game/content/texture_noise.h"
#include "math/random.h"

namespace game {

namespace {

using math::Color;
constexpr int S = kMaterialTextureSize;
constexpr float kTau = 2 * std::numbers::pi_v<float>;

// ---- colour helpers ----

Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

Color Ramp(const std::vector<Color>& cs, float t) {
    if (cs.empty()) return Color::Gray();
    if (cs.size() == 1) return cs[0];
    // With three colours, t = 0.75 becomes 1.5, halfway between cs[1] and cs[2]. Capping i at size
    // - 2 keeps i + 1 in range at t = 1, where the fraction is then 1.
    t = math::Clamp01(t) * static_cast<float>(cs.size() - 1);
    const auto i = std::min(static_cast<std::size_t>(t), cs.size() - 2);
    return Color::LerpUnclamped(cs[i], cs[i + 1], t - static_cast<float>(i));
}

// The built-in % keeps the sign of v; this gives Mod(-1, 64) = 63. n must be positive.
int Mod(int v, int n) { return ((v % n) + n) % n; }
// Using floor keeps the result non-negative below zero too: -0.25 gives 0.75.
float Fract(float v) { return v - std::floor(v); }

// Bounds of the parameters that size loops, buffers or divisors: a table asking for a step of
// 0 or a billion cells gets the nearest workable value instead of a crash or a hang.
struct Limit {
    std::string_view key;
    float lo, hi;
};
// A limit belongs to the key, not to a pattern: "size" is held to 1..64 for checkers, speckles and
// ornaments alike, and patterns that need a higher minimum add their own std::max. A new parameter
// that sizes a loop or divides something needs an entry here, as the general limit lets 0 and
// negative values through.
constexpr Limit kLimits[] = {
    {"step", 1, 16},      {"speckle_step", 1, 16}, {"grain_step", 1, 16}, {"scale", 1, 64},  {"octaves", 1, 5},
    {"count", 0, 512},    {"clusters", 0, 512},    {"marks", 0, 512},     {"cracks", 0, 512}, {"pebbles", 0, 512},
    {"size", 1, 64},      {"cell", 4, 64},         {"boards", 1, 32},     {"w", 2, 64},       {"h", 2, 64},
    {"gap", 0, 8},        {"bevel", 0, 8},         {"band", 1, 64},       {"ring", 1, 64},    {"small", 2, 64},
    {"panes", 1, 16},     {"frame", 0, 32},        {"panel", 8, 64},      {"slat", 2, 32},    {"spacing", 1, 64},
    {"width", 1, 64},     {"cross", 0, 64},        {"spokes", 1, 64},     {"stalks", 1, 16},  {"rib", 4, 64},
    {"depth", 0, 64},     {"jag", 0, 64},          {"bands", 0, 64},      {"border", 0, 32},  {"grid", 0, 64},
    {"bark", 0, 32},      {"edge", 0, 32},         {"round", 0.5f, 64},   {"period", 1, 64},  {"ripple_period", 1, 64},
    {"min", 0, 64},       {"max", 0, 64},
};
// Also keeps the later conversions to int well inside the range of int.
constexpr float kAnyLimit = 1e4f;  // any other number

float Limited(std::string_view key, float v) {
    for (const Limit& l : kLimits)
        if (l.key == key) return std::clamp(v, l.lo, l.hi);
    return std::clamp(v, -kAnyLimit, kAnyLimit);
}

// Everything a pattern needs: its recipe, the image, a painter and the seeded generator.
struct Ctx {
    // The references are borrowed, so recipe, image and generator must outlive the Ctx. Each layer
    // gets its own Ctx on its own image but the same generator.
    const MaterialRecipe& r;
    engine::Image& img;
    ImagePainter paint;
    math::Random& rng;

    Ctx(const MaterialRecipe& recipe, engine::Image& image, math::Random& random)
        : r(recipe), img(image), paint(image), rng(random) {}

    // The fallback passes through the limits as well, so a default outside them would be clamped.
    float N(std::string_view key, float fallback) const { return Limited(key, r.Number(key, fallback)); }
    // The conversion drops the fraction: 2.9 reads as 2.
    int I(std::string_view key, int fallback) const { return static_cast<int>(N(key, static_cast<float>(fallback))); }
    Color C(int i) const { return r.Color(i); }
    bool Flag(std::string_view key) const { return r.Flag(key); }
    // With no colours this returns grey without drawing from the generator, so emptying a recipe's
    // colour list also shifts the random values that follow.
    Color Pick() { return r.colors.empty() ? Color::Gray() : r.colors[static_cast<std::size_t>(rng.Range(0, static_cast<int>(r.colors.size())))]; }
    // For a random value between 0 and 1 the factor lies in 1 - amount to 1 + amount. A number is
    // drawn even when amount is 0, so setting "vary" to 0 does not disturb the rest of the
    // sequence.
    float Jitter(float amount) { return 1 + amount * (rng.Value() * 2 - 1); }
    // Get, Set and Blend wrap both coordinates, so a mark running off one edge reappears at the
    // opposite one. Calls made directly on `paint` do not get this wrapping.
    Color Get(int x, int y) const { return img.GetPixel(Mod(x, S), Mod(y, S)).ToColor(); }
    void Set(int x, int y, Color c) { paint.Set(Mod(x, S), Mod(y, S), c); }
    void Blend(int x, int y, Color c) { paint.Blend(Mod(x, S), Mod(y, S), c); }
    template <class F>
    void Each(F&& f) {
        for (int y = 0; y < S; ++y)
            for (int x = 0; x < S; ++x) f(x, y);
    }
};

// Pixel coordinates snapped to blocks of `step` (the sample point of a chunky pixel).
float Snap(int v, int step) { return static_cast<float>(v / step * step) + step * 0.5f; }

// ---- patterns ----

void Empty(Ctx& c) { c.paint.Fill(Color::Clear()); }

void Solid(Ctx& c) {
    c.paint.Fill(c.C(0));
    const int grid = c.I("grid", 0);
    const Color line = c.r.NamedColor("line", Shade(c.C(0), 0.7f));
    // The test also guards the modulo below, as the limit for "grid" allows 0.
    if (grid > 0)
        c.Each([&](int x, int y) {
            if (x % grid == 0 || y % grid == 0) c.Set(x, y, line);
        });
}

void Noise(Ctx& c) {
    TileFbm f(c.rng, c.I("scale", 4), c.I("octaves", 3));
    // Pixels of one step share a sample point: at step 2, x = 4 and x = 5 both read the noise at
    // 5.0, which gives chunky pixels.
    const int step = c.I("step", 2);
    const float contrast = c.N("contrast", 2.0f);
    c.Each([&](int x, int y) {
        // Stretches the noise about its middle: at contrast 2, 0.6 becomes 0.7. Ramp clamps what
        // leaves 0..1.
        const float v = 0.5f + (f.At(Snap(x, step), Snap(y, step)) - 0.5f) * contrast;
        c.Set(x, y, Ramp(c.r.colors, v));
    });
}

void Gradient(Ctx& c) {
    // Sampling at pixel centres keeps t strictly between 0 and 1, with the first colour at the
    // top.
    c.Each([&](int x, int y) { c.Set(x, y, Ramp(c.r.colors, (y + 0.5f) / S)); });
}

void Checker(Ctx& c) {
    const int size = std::max(1, c.I("size", 8));
    // The sum of the cell indices alternates between neighbours, so the first two colours take
    // turns.
    c.Each([&](int x, int y) { c.Set(x, y, c.C((x / size + y / size) % 2)); });
}

void Stripes(Ctx& c) {
    const int w = std::max(1, c.I("width", 8));
    const int angle = c.I("angle", 0);
    const int n = std::max(1, static_cast<int>(c.r.colors.size()));
    c.Each([&](int x, int y) {
        // Angles other than 45, 90 and 135 leave t at y and give horizontal stripes.
        int t = y;
        if (angle == 90) t = x;
        if (angle == 45) t = x + y;
        // Adding S keeps t positive; the division below rounds towards zero and would otherwise
        // make the stripe around 0 twice as wide.
        if (angle == 135) t = x - y + S;
        // The stripes join at the texture's edges when w * n divides S.
        c.Set(x, y, c.C(Mod(t / w, n)));
    });
}

// Bricks and tiles: a grid of blocks in mortar, each block its own tint with bevelled edges.
void Masonry(Ctx& c, int def_w, int def_h, float def_offset) {
    const int w = std::max(2, c.I("w", def_w)), h = std::max(2, c.I("h", def_h));
    const int gap = c.I("gap", 1);
    const float offset = c.N("offset", def_offset);
    const float vary = c.N("vary", 0.1f), rough = c.N("rough", 0.18f);
    const bool checker = c.r.Word("mode") == "checker";
    const int bevel = c.I("bevel", 1);
    const Color mortar = c.r.NamedColor("mortar", Color{0.7f, 0.68f, 0.63f, 1});
    const int rows = S / h, cols = S / w;
    // One column more than fits: if w does not divide S, the remainder at the right is a narrower
    // block with its own index. With S = 64 and w = 24, cols is 2, yet pixels 48 to 63 fall in
    // column 2.
    std::vector<Color> tint(static_cast<std::size_t>(rows * (cols + 1)));
    for (int i = 0; i < static_cast<int>(tint.size()); ++i) {
        const int row = i / (cols + 1), col = i % (cols + 1);
        tint[static_cast<std::size_t>(i)] = Shade(checker ? c.C(row + col) : c.Pick(), c.Jitter(vary));
    }
    TileFbm grain(c.rng, 16, 2);
    c.Each([&](int x, int y) {
        const int row = y / h, ly = y % h;
        // Odd rows move sideways by a fraction of the block width: w = 16 and offset 0.5 give 8
        // pixels.
        const int shift = static_cast<int>(std::lround(offset * w)) * (row % 2);
        // Wrapping before the division lets a shifted block continue at the other side. With S =
        // 64 and a shift of 8, x = 3 becomes 59, which is column 3, local x 11.
        const int xs = Mod(x - shift, S), col = xs / w, lx = xs % w;
        const float g = grain.At(static_cast<float>(x), static_cast<float>(y)) - 0.5f;
        // Mortar is drawn at the top and left of a block; the next block's gap closes the other
        // two sides.
        if (ly < gap || lx < gap) {
            c.Set(x, y, Shade(mortar, 1 + g * 0.4f));
            return;
        }
        float k = 1 + g * rough * 2;
        if (bevel > 0) {
            // Light falls from the upper left. The two factors multiply where they meet, so those
            // corner pixels get 1.12 * 0.84, about 0.94.
            if (ly < gap + bevel || lx < gap + bevel) k *= 1.12f;
            if (ly >= h - bevel || lx >= w - bevel) k *= 0.84f;
        }
        c.Set(x, y, Shade(tint[static_cast<std::size_t>(row * (cols + 1) + col)], k));
    });
}

// Bricks and Tiles differ in their defaults alone: running bond for bricks, an aligned square grid
// for tiles. A recipe can override each of the three numbers.
void Bricks(Ctx& c) { Masonry(c, 16, 8, 0.5f); }
void Tiles(Ctx& c) { Masonry(c, 16, 16, 0.0f); }

// Basket weave: square cells alternately filled with horizontal and vertical boards.
void Basket(Ctx& c) {
    const int cell = std::max(4, c.I("cell", 16));
    const int boards = std::max(1, c.I("boards", 2));
    const int bw = cell / boards;
    const Color seam = c.r.NamedColor("seam", Shade(c.C(0), 0.5f));
    // The two noises have their counts swapped, so that grain direction can follow the boards:
    // horizontal boards read grain_v, vertical ones grain.
    TileNoise grain(c.rng, 32, 4, S), grain_v(c.rng, 4, 32, S);
    std::vector<Color> tint(static_cast<std::size_t>((S / cell) * (S / cell) * boards));
    for (auto& t : tint) t = Shade(c.Pick(), c.Jitter(c.N("vary", 0.1f)));
    c.Each([&](int x, int y) {
        const int cx = x / cell, cy = y / cell;
        // Cells alternate like a checkerboard, which makes the weave.
        const bool horizontal = (cx + cy) % 2 == 0;
        const int lx = x % cell, ly = y % cell;
        const int along = horizontal ? lx : ly, across = horizontal ? ly : lx;
        // Pixels left over by the division join the last board: cell 16 with 6 boards gives bw =
        // 2, and across = 13 would be board 6 but is capped to 5.
        const int board = std::min(across / bw, boards - 1);
        if (across % bw == 0 || along == 0) {
            c.Set(x, y, seam);
            return;
        }
        const float g = horizontal ? grain_v.At(static_cast<float>(x), static_cast<float>(y)) : grain.At(static_cast<float>(x), static_cast<float>(y));
        // Tints are stored cell by cell, with `boards` consecutive entries per cell.
        const Color t = tint[static_cast<std::size_t>(((cy * (S / cell)) + cx) * boards + board)];
        c.Set(x, y, Shade(t, 0.85f + 0.3f * g));
    });
}

void Planks(Ctx& c) {
    const int boards = std::max(1, c.I("boards", 4));
    const int bh = S / boards;
    const bool vertical = c.Flag("vertical");
    const Color seam = c.r.NamedColor("seam", Shade(c.C(0), 0.55f));
    TileNoise grain(c.rng, 4, 48, S), knots(c.rng, 8, 8, S);
    const float streak = c.N("streak", 0.3f);
    // A board consists of two pieces, so it has two tints and one random joint position; the
    // second joint lies half a texture further on.
    std::vector<Color> tint(static_cast<std::size_t>(boards * 2));
    std::vector<int> joint(static_cast<std::size_t>(boards));
    for (auto& t : tint) t = Shade(c.Pick(), c.Jitter(c.N("vary", 0.08f)));
    for (auto& j : joint) j = c.rng.Range(0, S);
    const bool nails = c.Flag("nails");
    c.Each([&](int px, int py) {
        // Swapping the axes here lets the rest of the function treat vertical boards as horizontal
        // ones. The final Set therefore uses px and py again.
        const int x = vertical ? py : px, y = vertical ? px : py;  // x runs along the boards
        const int board = y / bh, ly = y % bh;
        const int jx = joint[static_cast<std::size_t>(board)];
        // The wrapped distance from the joint tells the pieces apart: the first half of S belongs
        // to piece 0, the rest to piece 1.
        const int part = Mod(x - jx, S) < S / 2 ? 0 : 1;
        Color col = tint[static_cast<std::size_t>(board * 2 + part)];
        const float g = grain.At(static_cast<float>(x), static_cast<float>(y));
        float k = 1 - streak / 2 + streak * g;
        if (knots.At(static_cast<float>(x), static_cast<float>(y)) > 0.85f) k *= 0.88f;
        // A k of 0 marks a seam pixel. The later factors leave it at 0, so the exact comparison
        // below works.
        if (ly == 0) k = 0;  // seam between boards
        if (ly == 1) k *= 1.1f;
        if (ly == bh - 1) k *= 0.85f;
        const bool at_joint = Mod(x - jx, S) == 0 || Mod(x - jx - S / 2, S) == 0;
        if (at_joint && ly != 0) k = 0;
        Color out = k == 0 ? seam : Shade(col, k);
        if (nails && (ly == 2 || ly == bh - 3)) {
            // Nails sit two pixels to either side of both joints, in the third pixel row from each
            // edge of the board.
            const int d1 = Mod(x - jx, S), d2 = Mod(x - jx - S / 2, S);
            if (d1 == 2 || d1 == S - 2 || d2 == 2 || d2 == S - 2) out = Shade(seam, 0.6f);
        }
        c.Set(px, py, out);
    });
}

void Bark(Ctx& c) {
    TileNoise streaks(c.rng, 12, 2, S), detail(c.rng, 24, 8, S);
    const float contrast = c.N("contrast", 1.6f);
    c.Each([&](int x, int y) {
        // The weights add up to 1, so the mix keeps the range of the two noises until the contrast
        // is applied.
        float v = 0.65f * streaks.At(static_cast<float>(x), static_cast<float>(y)) + 0.35f * detail.At(static_cast<float>(x), static_cast<float>(y));
        v = 0.5f + (v - 0.5f) * contrast;
        c.Set(x, y, Ramp(c.r.colors, v));
    });
}

void Birch(Ctx& c) {
    TileFbm base(c.rng, 4, 2);
    c.Each([&](int x, int y) { c.Set(x, y, Shade(c.C(0), 0.92f + 0.12f * base.At(static_cast<float>(x), static_cast<float>(y)))); });
    const int marks = c.I("marks", 30);
    for (int i = 0; i < marks; ++i) {
        const int x = c.rng.Range(0, S), y = c.rng.Range(0, S);
        const int len = c.rng.Range(4, 16), thick = c.rng.Range(1, 4);
        // Every third mark takes the third colour, the others the second.
        const Color mark = i % 3 == 0 ? c.C(2) : c.C(1);
        // Rows get shorter by two pixels and start one further right, so a mark tapers evenly:
        // length 10 and thickness 3 give 10, 8 and 6 pixels. A short mark may have no pixels left
        // in its last row.
        for (int dy = 0; dy < thick; ++dy)
            for (int dx = 0; dx < len - dy * 2; ++dx) c.Set(x + dx + dy, y + dy, mark);
    }
}

// A log's cut end: rings around the middle, bark round the edge.
void Rings(Ctx& c) {
    TileNoise wobble(c.rng, 8, 8, S);
    const float spacing = c.N("spacing", 5);
    const int bark = c.I("bark", 4);
    c.Each([&](int x, int y) {
        const float dx = x + 0.5f - S / 2.0f, dy = y + 0.5f - S / 2.0f;
        // The larger of the two distances is the distance to a square, so the bark follows the
        // texture's edge while the wood inside has round rings.
        if (std::max(std::fabs(dx), std::fabs(dy)) > S / 2.0f - bark) {
            c.Set(x, y, Shade(c.C(2), 0.85f + 0.3f * wobble.At(static_cast<float>(x * 3), static_cast<float>(y))));
            return;
        }
        // Noise added to the radius bends the rings out of perfect circles.
        const float d = std::sqrt(dx * dx + dy * dy) + 2.5f * wobble.At(static_cast<float>(x), static_cast<float>(y));
        // The first 30 percent of each period is the ring line: at spacing 5 that is 1.5 pixels.
        const float t = Fract(d / spacing);
        c.Set(x, y, t < 0.3f ? c.C(1) : Shade(c.C(0), 0.95f + 0.1f * t));
    });
}

// Voronoi cells: cobbles, pebbles, magma. Each cell its tint (or a ramp from rim to middle),
// edges in the edge colour.
void Cells(Ctx& c) {
    TileVoronoi v(c.rng, c.I("count", 14));
    const float edge = c.N("edge", 1.5f);
    const float round = c.N("round", 8);
    const bool ramp = c.Flag("ramp");
    const bool glow = c.Flag("glow");
    const Color edge_color = c.r.NamedColor("edge_color", Shade(c.C(0), 0.4f));
    // Sized by the generator's own count because s.cell indexes it.
    std::vector<Color> tint(static_cast<std::size_t>(v.count()));
    for (auto& t : tint) t = Shade(c.Pick(), c.Jitter(c.N("vary", 0.12f)));
    TileFbm grain(c.rng, 16, 2);
    const int step = c.I("step", 1);
    c.Each([&](int x, int y) {
        const auto s = v.At(Snap(x, step), Snap(y, step));
        // The difference of the two distances is near 0 where neighbouring cells meet and grows
        // towards a cell's middle, so it measures how far a pixel is from the rim.
        const float gap = s.d2 - s.d1;
        const float g = grain.At(static_cast<float>(x), static_cast<float>(y)) - 0.5f;
        if (gap < edge) {
            if (glow) {
                // The division cannot be by zero: gap is not negative and is below edge in this
                // branch.
                c.Set(x, y, Color::Lerp(edge_color, Shade(edge_color, 0.6f), gap / edge));
            } else {
                c.Set(x, y, Shade(edge_color, 1 + g * 0.3f));
            }
            return;
        }
        // Runs from 0 at the rim to 1 inside: with edge 1.5 and round 8, a gap of 5.5 gives 0.5.
        // The lower limit of 0.5 for "round" keeps the divisor above zero.
        const float t = math::Clamp01((gap - edge) / round);
        if (ramp) {
            // The ramp replaces the per-cell tints, though those have still taken their random
            // draws.
            c.Set(x, y, Shade(Ramp(c.r.colors, t + g * 0.3f), 1));
        } else {
            c.Set(x, y, Shade(tint[static_cast<std::size_t>(s.cell)], (0.72f + 0.28f * t) * (1 + g * c.N("rough", 0.25f))));
        }
    });
}

// Roof tiles in overlapping rows; each row's lower rims ("tip": round, pointed or flat) lie
// over the row below.
void Shingles(Ctx& c) {
    const int w = std::max(4, c.I("w", 16)), h = std::max(4, c.I("h", 8));
    const std::string tip = c.r.Word("tip", "round");
    const bool flat = tip == "flat";
    // How far a tile reaches below its row at u in [-1, 1] across it.
    auto reach_at = [&](float u) {
        // A flat tile overlaps the next row by one pixel. The other shapes reach h / 2 in the
        // middle and nothing at the sides: for round tiles with h = 8, u = 0 gives 4 pixels and u
        // = 0.6 gives 3.2.
        if (flat) return 1.0f;
        if (tip == "pointed") return h * 0.5f * std::max(0.0f, 1 - std::fabs(u));
        return h * 0.5f * std::sqrt(std::max(0.0f, 1 - u * u));
    };
    const int rows = S / h, cols = S / w;
    std::vector<Color> tint(static_cast<std::size_t>(rows * cols));
    for (auto& t : tint) t = Shade(c.Pick(), c.Jitter(c.N("vary", 0.08f)));
    const Color rim = c.r.NamedColor("rim", Shade(c.C(0), 0.45f));
    TileFbm grain(c.rng, 16, 2);
    // The tile covering (x, y) among the row at `row`: its column and its local coordinates.
    auto locate = [&](int x, int row, int& col, int& lx) {
        // Mod rather than % because the caller passes row -1 at the top of the texture, which has
        // to count as an odd row.
        const int shift = (Mod(row, 2)) * (w / 2);
        const int xs = Mod(x - shift, S);
        col = xs / w;
        lx = xs % w;
    };
    c.Each([&](int x, int y) {
        const int row = y / h, ly = y % h;
        int col = 0, lx = 0;
        int use_row = row, use_ly = ly;
        // The rounded rim of the row above reaches down into this row.
        int acol = 0, alx = 0;
        // The row above is shifted by half a tile against this one, so its column and local x must
        // be found separately before its overhang can be tested.
        locate(x, row - 1, acol, alx);
        const float half = w / 2.0f;
        const float u = (alx + 0.5f - half) / half;
        const float reach = reach_at(u);
        if (ly + 0.5f < reach) {
            use_row = row - 1;
            // Local y goes on counting past h, so a value of h or more means the part hanging over
            // the next row.
            use_ly = ly + h;
        }
        locate(x, use_row, col, lx);
        // Row -1 wraps to the last row, giving the overhang at the top edge the tints of the tiles
        // at the bottom edge.
        const Color t = tint[static_cast<std::size_t>(Mod(use_row, rows) * cols + col)];
        const float g = grain.At(static_cast<float>(x), static_cast<float>(y)) - 0.5f;
        // Lighter towards the exposed lower part, a dark rim at the lower edge and the sides.
        float k = 0.78f + 0.3f * (static_cast<float>(use_ly) / (h * 1.5f)) + g * 0.25f;
        const bool edge_x = lx == 0;
        const float u2 = (lx + 0.5f - half) / half;
        const float my_reach = reach_at(u2);
        // True where the centre of the next pixel down would miss the overhang. With a reach of 4,
        // local rows 0 to 3 are covered and just row 3 is rim, since 3 + 1.5 >= 4 but 2 + 1.5 is
        // not.
        const bool edge_bottom = use_ly >= h && use_ly - h + 1.5f >= my_reach;
        c.Set(x, y, edge_x || edge_bottom || (flat && use_ly == h - 1) ? rim : Shade(t, k));
    });
}

// Repeating ornaments in square cells.
void Ornament(Ctx& c) {
    const std::string variant = c.r.Word("variant", "argyle");
    // The cells fit the texture without a cut when size divides S.
    const int cell = std::max(4, c.I("size", 16));
    const int n = std::max(1, static_cast<int>(c.r.colors.size()));
    c.Each([&](int x, int y) {
        const float lx = x % cell + 0.5f - cell / 2.0f, ly = y % cell + 0.5f - cell / 2.0f;
        const int cx = x / cell, cy = y / cell;
        const float half = cell / 2.0f;
        Color out = c.C(0);
        if (variant == "argyle") {
            // The sum of the distances is constant along a diamond; with `half` as the bound its
            // corners touch the middles of the cell's sides.
            const bool in = std::fabs(lx) + std::fabs(ly) <= half;
            out = in ? c.C(1 + (cx + cy) % 2) : c.C(0);
            // Both diagonals of a cell are overlaid as dotted lines, drawn at even x.
            if ((x + y) % cell == 0 || Mod(x - y, cell) == 0) out = (x % 2 == 0) ? c.C(3) : out;
        } else if (variant == "chevron") {
            const int band = c.I("band", 4);
            // Adding the distance from the cell's middle column bends straight bands into a
            // zigzag.
            const int t = y + static_cast<int>(std::fabs(lx));
            out = c.C(Mod(t / band, n));
        } else if (variant == "circles") {
            const float d = std::sqrt(lx * lx + ly * ly);
            const int ring = c.I("ring", 3);
            // Ring colours cycle through the list without the background: with 4 colours and ring
            // 3, d = 7 gives 1 + 2 % 3, colour 3. The max keeps the modulo from being by zero for
            // a single colour.
            out = d >= half ? c.C(0) : c.C(1 + static_cast<int>(d) / ring % std::max(1, n - 1));
        } else if (variant == "stars") {
            const float d = std::sqrt(lx * lx + ly * ly);
            const float a = std::atan2(ly, lx);
            // The cosine term peaks along the two axes, giving four points that reach 0.95 of
            // `half`, with 0.45 of it between them. The sixth power makes them narrow.
            const float r = half * (0.45f + 0.5f * std::pow(std::fabs(std::cos(a * 2)), 6.0f));
            out = d < r ? c.C(1) : c.C(0);
            if (d < half * 0.22f) out = c.C(2);
            if (std::fabs(lx) + std::fabs(ly) > half * 1.6f) out = c.C(3);
        } else if (variant == "polka") {
            // Odd rows of cells are moved by half a cell so that the dots are staggered.
            const int shift = (cy % 2) * cell / 2;
            const float sx = Mod(x + shift, cell) + 0.5f - half;
            out = std::sqrt(sx * sx + ly * ly) < half * c.N("dot", 0.5f) ? c.C(1 + (cx + cy) % std::max(1, n - 1)) : c.C(0);
        } else if (variant == "crosses") {
            const float arm = half * 0.3f;
            const bool in = (std::fabs(lx) < arm && std::fabs(ly) < half * 0.8f) || (std::fabs(ly) < arm && std::fabs(lx) < half * 0.8f);
            out = in ? c.C(1 + (cx + cy) % std::max(1, n - 1)) : c.C(0);
        } else if (variant == "scales") {
            // Rows of half-offset circles; the lowest circle covering the point wins.
            const int hrow = cell / 2;
            const int row = y / hrow;
            out = c.C(0);
            for (int r = row + 1; r >= row - 1; --r) {
                const int shift = Mod(r, 2) * cell / 2;
                const float sx = Mod(x - shift, cell) + 0.5f - half;
                const float sy = y + 0.5f - static_cast<float>(r * hrow);
                const float d = std::sqrt(sx * sx + sy * sy);
                if (sy <= 0 && d < half) {
                    // The outer 1.5 pixels of a scale are its rim; inside, the shade rises from
                    // 0.8 towards 1.1 at the centre.
                    out = d > half - 1.5f ? c.C(2) : Shade(c.C(1), 0.8f + 0.3f * (1 - d / half));
                    break;
                }
            }
        }
        c.Set(x, y, out);
    });
}

// Square designs in cells: concentric frames, quarters, a diamond, a grid of small squares.
void Squares(Ctx& c) {
    const std::string variant = c.r.Word("variant", "concentric");
    const int cell = std::max(4, c.I("size", 32));
    const int n = std::max(1, static_cast<int>(c.r.colors.size()));
    const int step = std::max(1, c.I("step", 4));
    c.Each([&](int x, int y) {
        const int lx = x % cell, ly = y % cell;
        const float fx = lx + 0.5f - cell / 2.0f, fy = ly + 0.5f - cell / 2.0f;
        const float half = cell / 2.0f;
        Color out = c.C(0);
        if (variant == "concentric") {
            const float d = std::max(std::fabs(fx), std::fabs(fy));
            // Counts frames from the outside in. With cell 32 and step 4, local x = 5 on the
            // middle row is 10.5 from the centre, so (16 - 10.5) / 4 truncates to 1, the second
            // colour.
            out = c.C(static_cast<int>(half - d) / step % n);
        } else if (variant == "quarters") {
            // Quadrants are numbered 0 to 3 and odd cells add 1, so adjacent cells use shifted
            // colours.
            out = c.C((lx < cell / 2 ? 0 : 1) + (ly < cell / 2 ? 0 : 2) + ((x / cell + y / cell) % 2));
        } else if (variant == "diamond") {
            const float d = std::fabs(fx) + std::fabs(fy);
            out = d < half * 0.55f ? c.C(2) : d < half ? c.C(1) : c.C(0);
            // Drawn last so that the line covers the boundary between diamond and background on
            // both sides.
            if (std::fabs(d - half) < 1.0f) out = c.C(3);
        } else if (variant == "grid") {
            const int small = std::max(2, c.I("small", 8));
            const int gx = lx % small, gy = ly % small;
            out = gx == 0 || gy == 0 ? c.C(0) : c.C(1 + ((lx / small) + (ly / small)) % std::max(1, n - 1));
        } else if (variant == "frame") {
            const float d = std::max(std::fabs(fx), std::fabs(fy));
            // Three frames of `step` pixels each from the outside in, then the centre in the
            // fourth colour.
            out = d > half - step ? c.C(1) : d > half - 2 * step ? c.C(0) : d > half - 3 * step ? c.C(2) : c.C(3);
        } else if (variant == "cross") {
            const bool bar = std::fabs(fx) < step || std::fabs(fy) < step;
            const bool diag = std::fabs(std::fabs(fx) - std::fabs(fy)) < step * 0.75f;
            out = bar ? c.C(1) : diag ? c.C(2) : c.C(0);
        }
        c.Set(x, y, out);
    });
}

void Glass(Ctx& c) {
    const int frame = c.I("frame", 3);
    const int panes = std::max(1, c.I("panes", 1));
    const int pane = S / panes;
    const Color f = c.C(0), glass = c.C(1), shine = c.C(2);
    c.Each([&](int x, int y) {
        const int lx = x % pane, ly = y % pane;
        // Distance to the nearest side of the pane, 0 on its outermost pixels.
        const int edge = std::min({lx, ly, pane - 1 - lx, pane - 1 - ly});
        // Mullions are half as wide inside the window as round its edge.
        const bool outer = x < frame || y < frame || x >= S - frame || y >= S - frame;
        // Each pane contributes its own part of the bar: frame 3 gives edge < 2, two pixels on
        // either side of a pane boundary.
        const bool mullion = !outer && edge < (frame + 1) / 2;
        if (outer || mullion) {
            const bool lit = lx <= 1 || ly <= 1;
            c.Set(x, y, Shade(f, lit ? 1.15f : (edge == 0 ? 0.8f : 1.0f)));
            return;
        }
        c.Set(x, y, glass);
    });
    // Shine: short diagonal streaks in the upper left of each pane.
    for (int py = 0; py < panes; ++py) {
        for (int px = 0; px < panes; ++px) {
            const int ox = px * pane + frame + 3, oy = py * pane + frame + 3;
            const int len = std::max(3, pane / 4);
            // The first streak climbs to the right; the second lies three pixels down and right of
            // it and is two pixels shorter.
            for (int i = 0; i < len; ++i) {
                c.Set(ox + i, oy + len - i, shine);
                if (i < len - 2) c.Set(ox + i + 3, oy + len - i + 3, shine);
            }
        }
    }
}

// Clusters of coloured pixels (ore, crystals) on a clear background.
void Speckles(Ctx& c) {
    c.paint.Fill(Color::Clear());
    const int clusters = c.I("clusters", 8), size = c.I("size", 5), step = c.I("step", 2);
    // Read as a number because shadows are on by default, whereas Flag treats an absent key as
    // false.
    const bool shadow = c.N("shadow", 1) != 0;
    for (int i = 0; i < clusters; ++i) {
        // Starting on multiples of step and moving by step keeps the blocks of a cluster aligned.
        int x = c.rng.Range(0, S / step) * step, y = c.rng.Range(0, S / step) * step;
        const Color col = c.Pick();
        for (int k = 0; k < size; ++k) {
            const Color px = Shade(col, c.Jitter(0.12f));
            for (int dy = 0; dy < step; ++dy)
                for (int dx = 0; dx < step; ++dx) {
                    // A shadow goes on clear pixels alone, so it does not darken colour already
                    // placed. Pixels of the same block drawn afterwards cover it again, which
                    // leaves it visible along the right and lower sides.
                    if (shadow && c.Get(x + dx + 1, y + dy + 1).a == 0) c.Set(x + dx + 1, y + dy + 1, Shade(col, 0.45f));
                    c.Set(x + dx, y + dy, dx == 0 && dy == 0 ? Shade(px, 1.2f) : px);
                }
            // A random walk to one of four neighbours. It may return to earlier blocks, so `size`
            // is the largest number of blocks in a cluster, not the exact one.
            switch (c.rng.Range(0, 4)) {
                case 0: x += step; break;
                case 1: x -= step; break;
                case 2: y += step; break;
                default: y -= step; break;
            }
        }
    }
}

// Round spots of random sizes (mushroom caps, paint), wrapping round the edges.
void Spots(Ctx& c) {
    c.paint.Fill(Color::Clear());
    const int count = c.I("count", 8);
    const float rmin = c.N("min", 3), rmax = c.N("max", 6);
    for (int i = 0; i < count; ++i) {
        const float x = c.rng.Value() * S, y = c.rng.Value() * S;
        const float r = rmin + (rmax - rmin) * c.rng.Value();
        const Color col = c.Pick();
        // Circles go straight to the painter, which has no wrapping, so nine copies one texture
        // apart bring the parts cut off at an edge back in at the other side.
        for (int oy = -1; oy <= 1; ++oy)
            for (int ox = -1; ox <= 1; ++ox) {
                c.paint.Circle(x + ox * S, y + oy * S, r, col);
                if (c.Flag("shine")) c.paint.Circle(x + ox * S - r * 0.3f, y + oy * S - r * 0.3f, r * 0.35f, Shade(col, 1.15f));
            }
    }
}

// A jagged band hanging from the top edge (grass over the side of a dirt block, snow).
void Fringe(Ctx& c) {
    c.paint.Fill(Color::Clear());
    const int depth = c.I("depth", 12), jag = c.I("jag", 6), step = c.I("step", 2);
    TileFbm f(c.rng, 8, 2);
    std::vector<int> reach(S / step);
    // Each column gets its own length: depth 12 and jag 6 vary it by about 3 pixels either way.
    for (auto& r : reach) r = depth + c.rng.Range(-jag / 2, jag / 2 + 1);
    c.Each([&](int x, int y) {
        const int col = x / step;
        // Pixels below the fringe keep zero alpha, so used as a layer it leaves the pattern
        // beneath visible there.
        if (y >= reach[static_cast<std::size_t>(col)]) return;
        const float v = f.At(Snap(x, step), Snap(y, step));
        Color out = Ramp(c.r.colors, 0.5f + (v - 0.5f) * 2.2f);
        // The lowest `step` pixels of a column are darker and form a rim.
        if (y >= reach[static_cast<std::size_t>(col)] - step) out = Shade(out, 0.75f);
        c.Set(x, y, out);
    });
}

// Small flowers (a centre and four petals) on a clear background.
void Flowers(Ctx& c) {
    c.paint.Fill(Color::Clear());
    const int count = c.I("count", 7), step = c.I("step", 2);
    const Color centre = c.r.NamedColor("center", Color{1, 0.85f, 0.2f, 1});
    const Color stem = c.r.NamedColor("stem", Color{0.2f, 0.45f, 0.15f, 1});
    auto block = [&](int x, int y, Color col) {
        for (int dy = 0; dy < step; ++dy)
            for (int dx = 0; dx < step; ++dx) c.Set(x + dx, y + dy, col);
    };
    for (int i = 0; i < count; ++i) {
        // Positions are multiples of step, and a flower is three blocks wide and five tall.
        // Whatever passes an edge wraps through Set; later flowers overwrite earlier ones.
        const int x = c.rng.Range(0, S / step) * step, y = c.rng.Range(0, S / step) * step;
        const Color petal = c.Pick();
        block(x, y + 2 * step, stem);
        block(x, y + 3 * step, stem);
        block(x - step, y, petal);
        block(x + step, y, petal);
        block(x, y - step, petal);
        // The lower petal is darker, as if lit from above.
        block(x, y + step, Shade(petal, 0.8f));
        block(x, y, centre);
    }
}

void Water(Ctx& c) {
    TileFbm f(c.rng, 4, 3);
    TileNoise warp(c.rng, 4, 4, S);
    const float period = c.N("period", 12);
    const int step = c.I("step", 2);
    c.Each([&](int x, int y) {
        const float sx = Snap(x, step), sy = Snap(y, step);
        const float v = f.At(sx, sy);
        Color out = Ramp(c.r.colors, 0.5f + (v - 0.5f) * 2.0f);
        // The sine completes two whole waves across S, so the crests meet at the left and right
        // edges; the noise makes them irregular.
        const float wave = Fract((sy + 4 * std::sin(kTau * sx / S * 2) + 6 * warp.At(sx, sy)) / period);
        // The first 14 percent of a period is crest, about 1.7 pixels at period 12, and foam is
        // mixed in at 45 percent so the water colour stays visible.
        if (wave < 0.14f) out = Color::Lerp(out, c.r.NamedColor("foam", Color::White()), 0.45f);
        c.Set(x, y, out);
    });
}

void Lava(Ctx& c) {
    TileFbm f(c.rng, 3, 4);
    TileNoise wx(c.rng, 3, 3, S), wy(c.rng, 3, 3, S);
    const float warp = c.N("warp", 10), contrast = c.N("contrast", 2.6f);
    const int step = c.I("step", 2);
    c.Each([&](int x, int y) {
        const float sx = Snap(x, step), sy = Snap(y, step);
        // The sample point is displaced by two independent noises before the main noise is read,
        // which pulls its blobs into flowing shapes. For noise in 0..1 the shift is at most `warp`
        // pixels per axis.
        const float v = f.At(sx + warp * (wx.At(sx, sy) - 0.5f) * 2, sy + warp * (wy.At(sx, sy) - 0.5f) * 2);
        c.Set(x, y, Ramp(c.r.colors, 0.5f + (v - 0.5f) * contrast));
    });
}

void Metal(Ctx& c) {
    const int panel = std::max(8, c.I("panel", 32));
    const bool rivets = c.Flag("rivets"), tread = c.Flag("tread");
    const Color base = c.C(0), dark = c.C(1), light = c.C(2);
    std::vector<float> row(S);
    // One brightness factor per pixel row gives the long horizontal brush marks.
    for (auto& r : row) r = c.Jitter(0.04f);
    c.Each([&](int x, int y) {
        const int lx = x % panel, ly = y % panel;
        // Brushed along the rows, with a soft sheen down each panel.
        const float k = row[static_cast<std::size_t>(y)] * c.Jitter(0.02f) * (1.06f - 0.12f * ly / panel);
        Color out = Shade(base, k);
        if (lx == 0 || ly == 0) out = dark;
        // A light line just inside the dark seam makes the panel look raised; the seam's own
        // pixels are left out of it.
        if ((lx == 1 && ly != 0) || (ly == 1 && lx != 0)) out = light;
        if (rivets) {
            // Rivets are 3 by 3 pixels and centred 4 pixels in from each side: for a panel of 32
            // at 4 and 27.
            for (int cx : {4, panel - 5})
                for (int cy : {4, panel - 5}) {
                    const int dx = lx - cx, dy = ly - cy;
                    if (std::abs(dx) > 1 || std::abs(dy) > 1) continue;
                    // Pixels above the rivet's rising diagonal are lit and those below it dark, in
                    // keeping with light from the upper left.
                    out = dx + dy < 0 ? light : (dx + dy == 0 ? Shade(base, 1.08f) : dark);
                }
        }
        if (tread) {
            const int cell = 8, tx = x % cell, ty = y % cell;
            const bool forward = ((x / cell) + (y / cell)) % 2 == 0;
            // d is 0 on the cell's diagonal and 1 on the pixel to its right, so each stroke gets a
            // dark side. Alternate cells use the opposite diagonal.
            const int d = forward ? tx - (cell - 1 - ty) : tx - ty;
            // Leaving out the outer pixels separates the strokes of neighbouring cells.
            if (tx >= 1 && tx <= 6 && ty >= 1 && ty <= 6) {
                if (d == 0) out = light;
                if (d == 1) out = dark;
            }
        }
        c.Set(x, y, out);
    });
}

// Horizontal slats, each lit from above (roller doors, sheet metal).
void Corrugated(Ctx& c) {
    const int slat = std::max(2, c.I("slat", 4));
    const float shades[] = {1.18f, 1.05f, 0.95f, 0.82f, 0.7f, 0.6f};
    TileFbm dirt(c.rng, 4, 3);
    c.Each([&](int x, int y) {
        const int ly = y % slat;
        // Spreads the six shades over a slat of any height: for slat 4 the rows use entries 0, 1,
        // 3 and 5.
        const int idx = ly * 5 / std::max(1, slat - 1);
        const float k = shades[std::min(idx, 5)] * (0.9f + 0.2f * dirt.At(static_cast<float>(x), static_cast<float>(y)));
        c.Set(x, y, Shade(c.C((y / slat) % std::max<int>(1, static_cast<int>(c.r.colors.size()))), k));
    });
}

void Leaves(Ctx& c) {
    TileFbm f(c.rng, 8, 2), holes(c.rng, 8, 2);
    const int step = c.I("step", 2);
    const float hole = c.N("holes", 0.3f);
    const Color hole_color = c.r.NamedColor("hole_color", Color::Clear());
    c.Each([&](int x, int y) {
        const float sx = Snap(x, step), sy = Snap(y, step);
        if (holes.At(sx, sy) < hole) {
            c.Set(x, y, hole_color);
            return;
        }
        const float v = 0.5f + (f.At(sx, sy) - 0.5f) * 2.4f;
        Color out = Ramp(c.r.colors, v);
        // Brightens leaves right under a gap. This relies on Each going from top to bottom, so the
        // pixel above is finished; y >= step ignores the wrapped read from rows not painted yet.
        // It works for clear gaps, not for an opaque hole_color.
        if (c.Get(x, y - step).a == 0 && y >= step) out = Shade(out, 1.15f);
        c.Set(x, y, out);
    });
}

void Bookshelf(Ctx& c) {
    const Color wood = c.C(0), wood_dark = c.C(1), back = c.r.NamedColor("back", Shade(wood_dark, 0.5f));
    const auto& books = c.r.ColorList("books");
    c.paint.Fill(back);
    TileNoise grain(c.rng, 4, 32, S);
    auto plank = [&](int y0, int h) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = 0; x < S; ++x)
                c.Set(x, y, Shade(y == y0 + h - 1 ? wood_dark : wood, 0.85f + 0.3f * grain.At(static_cast<float>(x), static_cast<float>(y))));
    };
    // The layout is in fixed pixels: planks 4 high at 0, 30 and 60 leave two shelves of 26,
    // starting at 4 and 34. Moving a plank means changing the shelf numbers below as well.
    plank(0, 4);
    plank(30, 4);
    plank(60, 4);
    for (int shelf : {4, 34}) {
        int x = 0;
        while (x < S) {
            // The last book is cut to the space left, so it does not wrap round to the start of
            // the shelf.
            const int w = std::min(c.rng.Range(3, 7), S - x);
            const int h = 26 - c.rng.Range(0, 7);
            const bool leaning = c.rng.Range(0, 9) == 0 && w < 5;
            // ColorList falls back to the recipe's colours, so `books` is empty just when both
            // lists are.
            const Color col = books.empty() ? c.Pick() : books[static_cast<std::size_t>(c.rng.Range(0, static_cast<int>(books.size())))];
            // A book marked as leaning is not drawn; its width stays as a gap that shows the back.
            if (!leaning) {
                for (int y = shelf + 26 - h; y < shelf + 26; ++y)
                    for (int dx = 0; dx < w - 1; ++dx) {
                        float k = dx == 0 ? 1.2f : (dx == w - 2 ? 0.8f : 1.0f);
                        const int ly = y - (shelf + 26 - h);
                        if (ly == 3 || ly == h - 5) k *= 0.6f;  // bands on the spine
                        c.Set(x + dx, y, Shade(col, k));
                    }
            }
            x += w;
        }
    }
}

void Camo(Ctx& c) {
    const int n = static_cast<int>(c.r.colors.size());
    std::vector<TileFbm> fields;
    // One noise field for each colour after the first. With fewer than two colours there are none,
    // and the first colour, or grey, fills the image.
    for (int i = 1; i < n; ++i) fields.emplace_back(c.rng, c.I("scale", 3), 3);
    const float threshold = c.N("threshold", 0.54f);
    const int step = c.I("step", 2);
    c.Each([&](int x, int y) {
        Color out = c.C(0);
        for (int i = 1; i < n; ++i)
            if (fields[static_cast<std::size_t>(i - 1)].At(Snap(x, step), Snap(y, step)) > threshold) out = c.C(i);
        c.Set(x, y, out);
    });
}

// Vertical metal bars on a clear background, with optional cross bars.
void Bars(Ctx& c) {
    c.paint.Fill(Color::Clear());
    const int spacing = std::max(4, c.I("spacing", 16)), width = c.I("width", 4);
    const int cross = c.I("cross", 0);
    auto bar_shade = [&](int i) { return i == 0 ? c.C(2) : (i == width - 1 ? c.C(1) : c.C(0)); };
    c.Each([&](int x, int y) {
        // Centres a bar in its interval: spacing 16 and width 4 put it at pixels 6 to 9.
        const int lx = Mod(x - (spacing - width) / 2, spacing);
        if (lx < width) c.Set(x, y, bar_shade(lx));
        // Cross bars come second and so run in front of the vertical ones; the check also protects
        // the modulo from a zero `cross`.
        if (cross > 0) {
            const int ly = Mod(y - (cross - width) / 2, cross);
            if (ly < width) c.Set(x, y, ly == 0 ? c.C(2) : (ly == width - 1 ? c.C(1) : c.C(0)));
        }
    });
}

void Ladder(Ctx& c) {
    c.paint.Fill(Color::Clear());
    TileNoise grain(c.rng, 4, 16, S);
    const Color wood = c.C(0), dark = c.C(1);
    auto wood_at = [&](int x, int y, bool edge) {
        c.Set(x, y, edge ? dark : Shade(wood, 0.85f + 0.3f * grain.At(static_cast<float>(x), static_cast<float>(y))));
    };
    for (int y = 0; y < S; ++y) {
        for (int x = 6; x < 12; ++x) wood_at(x, y, x == 11);
        for (int x = 52; x < 58; ++x) wood_at(x, y, x == 57);
    }
    // Rungs repeat every 16 pixels, so ladders stacked on top of each other continue evenly when S
    // is a multiple of 16. They start at x = 12 and stop before 52, exactly between the rails.
    for (int ry = 6; ry < S; ry += 16)
        for (int y = ry; y < ry + 4; ++y)
            for (int x = 12; x < 52; ++x) wood_at(x, y, y == ry + 3);
}

void Web(Ctx& c) {
    c.paint.Fill(Color::Clear());
    const Color silk = c.C(0);
    const float cx = S / 2.0f, cy = S / 2.0f;
    const int spokes = c.I("spokes", 8);
    std::vector<float> angles;
    // Even spacing with up to 0.15 radians of variation either way.
    for (int i = 0; i < spokes; ++i) angles.push_back(kTau * i / spokes + (c.rng.Value() - 0.5f) * 0.3f);
    // S is longer than the distance from centre to corner, so the spokes reach the edge in any
    // direction.
    for (float a : angles) c.paint.Line(cx, cy, cx + std::cos(a) * S, cy + std::sin(a) * S, 1, silk);
    // The corners are about 0.707 * S from the centre, so the rings go on almost to there.
    for (float r = 6; r < S * 0.7f; r += 7 + c.rng.Value() * 2) {
        for (int i = 0; i < spokes; ++i) {
            // Straight threads join neighbouring spokes; the modulo connects the last spoke to the
            // first.
            const float a0 = angles[static_cast<std::size_t>(i)], a1 = angles[static_cast<std::size_t>((i + 1) % spokes)];
            c.paint.Line(cx + std::cos(a0) * r, cy + std::sin(a0) * r, cx + std::cos(a1) * r, cy + std::sin(a1) * r, 1, silk);
        }
    }
}

void Reeds(Ctx& c) {
    c.paint.Fill(Color::Clear());
    const int stalks = c.I("stalks", 5);
    for (int i = 0; i < stalks; ++i) {
        const int x0 = i * S / stalks + c.rng.Range(1, S / stalks - 5);
        const int w = c.rng.Range(3, 5);
        const int node = c.rng.Range(0, 12);
        const int top = c.rng.Range(0, 10);
        const Color col = Shade(c.Pick(), c.Jitter(0.08f));
        for (int y = top; y < S; ++y)
            for (int dx = 0; dx < w; ++dx) {
                float k = dx == 0 ? 1.2f : (dx == w - 1 ? 0.75f : 1.0f);
                // A darker joint every 14 pixels, offset per stalk so that the joints do not line
                // up.
                if ((y + node) % 14 == 0) k *= 0.7f;
                c.Set(x0 + dx, y, Shade(col, k));
            }
        // a leaf leaning out
        const int ly = c.rng.Range(18, 50);
        const int dir = c.rng.Range(0, 2) ? 1 : -1;
        // Eight pixels leading away from the stalk, starting just outside it and rising one pixel
        // for every two sideways.
        for (int k = 0; k < 8; ++k) c.Set(x0 + (dir > 0 ? w + k : -1 - k), ly - k / 2, Shade(col, 1.1f));
    }
}

void Cactus(Ctx& c) {
    TileNoise n(c.rng, 8, 8, S);
    const int rib = std::max(4, c.I("rib", 8));
    c.Each([&](int x, int y) {
        // v is near 1 at the borders of a rib and near 0 in its middle, so the middle takes
        // colours from the start of the ramp and the grooves those near its end.
        const float v = 0.5f + 0.5f * std::cos(kTau * (x + 0.5f) / rib);
        Color out = Ramp(c.r.colors, 0.2f + 0.7f * v + 0.2f * (n.At(static_cast<float>(x), static_cast<float>(y)) - 0.5f));
        // Spines repeat every 8 pixels and are moved by 4 on odd ribs; each is a light pixel with
        // a dark one beneath.
        const int lx = x % rib, ly = (y + (x / rib % 2) * 4) % 8;
        if (lx == rib / 2 && ly == 0) out = c.r.NamedColor("spine", Color{0.95f, 0.92f, 0.75f, 1});
        if (lx == rib / 2 && ly == 1) out = c.r.NamedColor("spine_dark", Color{0.1f, 0.2f, 0.05f, 1});
        c.Set(x, y, out);
    });
}

// Pixel art: "pixels" rows of characters, each a colour of "key" (characters not in the key
// stay clear), scaled up to fill the texture.
void Bitmap(Ctx& c) {
    c.paint.Fill(Color::Clear());
    auto rows_it = c.r.rows.find("pixels");
    auto key_it = c.r.keys.find("key");
    if (rows_it == c.r.rows.end() || key_it == c.r.keys.end() || rows_it->second.empty()) return;
    const auto& rows = rows_it->second;
    const auto& key = key_it->second;
    const int h = static_cast<int>(rows.size());
    // The first row sets the width. Longer rows are cut to it, and shorter ones leave the rest
    // clear.
    const int w = static_cast<int>(rows[0].size());
    if (w == 0) return;
    const float vary = c.N("vary", 0.05f);
    // One factor per art pixel instead of per texture pixel, so that an enlarged pixel keeps a
    // single tone.
    std::vector<float> jitter(static_cast<std::size_t>(w * h));
    for (auto& j : jitter) j = c.Jitter(vary);
    c.Each([&](int x, int y) {
        // Integer scaling needs no exact fit. With w = 16 and S = 64, x = 63 gives 63 * 16 / 64 =
        // 15, the last column.
        const int bx = x * w / S, by = y * h / S;
        const std::string& row = rows[static_cast<std::size_t>(by)];
        if (bx >= static_cast<int>(row.size())) return;
        auto k = key.find(row[static_cast<std::size_t>(bx)]);
        if (k == key.end()) return;
        c.Set(x, y, Shade(k->second, jitter[static_cast<std::size_t>(by * w + bx)]));
    });
}

using PatternFn = void (*)(Ctx&);
struct PatternEntry {
    std::string_view name;
    PatternFn fn;
};
// Maps a recipe's "pattern" word to its function. A new pattern has to be entered here to be
// found, and MaterialPatternKinds lists the names in this order.
constexpr PatternEntry kPatterns[] = {
    {"empty", Empty},       {"solid", Solid},         {"noise", Noise},       {"gradient", Gradient},
    {"checker", Checker},   {"stripes", Stripes},     {"bricks", Bricks},     {"tiles", Tiles},
    {"basket", Basket},     {"planks", Planks},       {"bark", Bark},         {"birch", Birch},
    {"rings", Rings},       {"cells", Cells},         {"shingles", Shingles}, {"ornament", Ornament},
    {"squares", Squares},   {"glass", Glass},         {"speckles", Speckles}, {"spots", Spots},
    {"fringe", Fringe},     {"flowers", Flowers},     {"water", Water},       {"lava", Lava},
    {"metal", Metal},       {"corrugated", Corrugated}, {"leaves", Leaves},   {"bookshelf", Bookshelf},
    {"camo", Camo},         {"bars", Bars},           {"ladder", Ladder},     {"web", Web},
    {"reeds", Reeds},       {"cactus", Cactus},       {"bitmap", Bitmap},
};

PatternFn FindPattern(std::string_view name) {
    for (const auto& p : kPatterns)
        if (p.name == name) return p.fn;
    return nullptr;
}

// ---- details any pattern may add ----

void Cracks(Ctx& c) {
    // The default of 0 skips the loop without a random draw, so recipes without cracks keep their
    // sequence.
    const int count = c.I("cracks", 0);
    const Color crack = c.r.NamedColor("crack", Shade(c.C(0), 0.45f));
    for (int i = 0; i < count; ++i) {
        int x = c.rng.Range(0, S), y = c.rng.Range(0, S);
        // The sideways direction is fixed per crack. With 60 percent chances on each axis it
        // wanders down and to that side, sometimes staying put, so it may cover fewer than `len`
        // pixels.
        const int dx = c.rng.Range(0, 2) ? 1 : -1;
        const int len = c.rng.Range(8, 24);
        for (int k = 0; k < len; ++k) {
            c.Set(x, y, crack);
            if (c.rng.Value() < 0.6f) x += dx;
            if (c.rng.Value() < 0.6f) y += 1;
        }
    }
}

void Speckle(Ctx& c) {
    const float density = c.N("speckle", 0);
    // Returns before the first draw, leaving the random sequence of recipes without speckles
    // alone.
    if (density <= 0) return;
    const auto& colors = c.r.ColorList("speckle_colors");
    const int step = c.I("speckle_step", 1);
    for (int y = 0; y < S; y += step)
        for (int x = 0; x < S; x += step) {
            // One draw per block of speckle_step: a density of 0.1 recolours roughly a tenth of
            // the blocks.
            if (c.rng.Value() >= density) continue;
            // The list falls back to the recipe's colours, so darkening the existing pixel happens
            // when both are empty.
            const Color col = colors.empty() ? Shade(c.Get(x, y), 0.7f) : colors[static_cast<std::size_t>(c.rng.Range(0, static_cast<int>(colors.size())))];
            for (int dy = 0; dy < step; ++dy)
                for (int dx = 0; dx < step; ++dx) c.Set(x + dx, y + dy, col);
        }
}

void Pebbles(Ctx& c) {
    const int count = c.I("pebbles", 0);
    const auto& colors = c.r.ColorList("pebble_colors");
    for (int i = 0; i < count; ++i) {
        const float x = c.rng.Value() * S, y = c.rng.Value() * S;
        const float rx = 1.5f + c.rng.Value() * 2.0f, ry = rx * (0.6f + 0.3f * c.rng.Value());
        const Color col = colors.empty() ? c.Pick() : colors[static_cast<std::size_t>(c.rng.Range(0, static_cast<int>(colors.size())))];
        for (int oy = -1; oy <= 1; ++oy)
            for (int ox = -1; ox <= 1; ++ox) {
                // The shadow is drawn first, 0.7 pixels down and right, so the pebble covers all
                // but its edge. As in Spots, nine copies do the wrapping.
                c.paint.Ellipse(x + ox * S + 0.7f, y + oy * S + 0.7f, rx, ry, Shade(col, 0.6f));
                c.paint.Ellipse(x + ox * S, y + oy * S, rx, ry, col);
                c.paint.Rect(x + ox * S - rx * 0.5f, y + oy * S - ry * 0.5f, 1, 1, Shade(col, 1.25f));
            }
    }
}

void Bands(Ctx& c) {
    const int bands = c.I("bands", 0);
    if (bands <= 0) return;
    TileNoise n(c.rng, 8, 4, S);
    const float amp = c.N("band_amp", 2), contrast = c.N("band_contrast", 0.12f);
    const float shades[] = {1.0f, 1 - contrast, 1 + contrast, 1 - contrast * 0.5f};
    c.Each([&](int x, int y) {
        // t counts bands from the top, with one sine wave across the width: `bands` 8 on S = 64
        // gives 8 pixels each. Wobble aside, the cycle of four shades closes at the bottom edge
        // when bands is a multiple of 4.
        const float t = (y + amp * std::sin(kTau * x / S) + 3 * n.At(static_cast<float>(x), static_cast<float>(y))) * bands / S;
        // floor comes before the conversion because truncation would put -0.5 and 0.5 into the
        // same band.
        const int band = Mod(static_cast<int>(std::floor(t)), 4);
        c.Set(x, y, Shade(c.Get(x, y), shades[band]));
    });
}

void Ripples(Ctx& c) {
    const float amount = c.N("ripples", 0);
    if (amount <= 0) return;
    const float period = c.N("ripple_period", 8);
    c.Each([&](int x, int y) {
        const float t = (y + 2.5f * std::sin(kTau * x / 32)) / period;
        // The first quarter of each period is lighter, the second darker at 0.6 of the strength,
        // the rest unchanged: amount 0.1 gives 1.1, 0.94 and 1.
        c.Set(x, y, Shade(c.Get(x, y), 1 + amount * (Fract(t) < 0.25f ? 1.0f : (Fract(t) < 0.5f ? -0.6f : 0.0f))));
    });
}

void Border(Ctx& c) {
    const int width = c.I("border", 0);
    if (width <= 0) return;
    const Color b = c.r.NamedColor("border_color", Shade(c.C(0), 0.6f));
    c.Each([&](int x, int y) {
        const int edge = std::min({x, y, S - 1 - x, S - 1 - y});
        // The innermost ring is lighter, unless the border is a single pixel wide.
        if (edge < width) c.Set(x, y, edge == width - 1 && width > 1 ? Shade(b, 1.2f) : b);
    });
}

void Grain(Ctx& c) {
    // Grain is on by default: a recipe has to set 0 to be rid of it, which also saves the draws
    // below.
    const float amount = c.N("grain", 0.05f);
    if (amount <= 0) return;
    const int step = std::max(1, c.I("grain_step", 1));
    for (int y = 0; y < S; y += step)
        for (int x = 0; x < S; x += step) {
            const float k = c.Jitter(amount);
            for (int dy = 0; dy < step; ++dy)
                for (int dx = 0; dx < step; ++dx) c.Set(x + dx, y + dy, Shade(c.Get(x + dx, y + dy), k));
        }
}

void Alpha(Ctx& c) {
    const float alpha = c.N("alpha", 1);
    if (alpha >= 1) return;
    c.Each([&](int x, int y) {
        // Scales the alpha that is there, so clear pixels stay clear; in a layer this weakens the
        // whole layer before it is blended.
        Color p = c.Get(x, y);
        p.a *= alpha;
        c.Set(x, y, p);
    });
}

void Missing(engine::Image& img) {
    ImagePainter p(img);
    // An opaque-looking checker of 8 pixels that shows an unknown pattern name at a glance.
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) p.Set(x, y, (x / 8 + y / 8) % 2 ? Color::Magenta() : Color::Black());
}

// Draws one recipe (and its layers) into `img`, which starts clear.
void Draw(const MaterialRecipe& r, engine::Image& img, math::Random& rng) {
    PatternFn fn = FindPattern(r.pattern);
    if (!fn) {
        Missing(img);
        // Details, layers and overlay are skipped as well, so nothing hides the marker.
        return;
    }
    Ctx c(r, img, rng);
    // The pattern comes first because many patterns fill the whole image. Details go beneath the
    // layers, whereas border, grain and alpha come last and act on the finished stack.
    fn(c);
    Cracks(c);
    Speckle(c);
    Pebbles(c);
    Bands(c);
    Ripples(c);
    for (const MaterialRecipe& layer : r.layers) {
        // A layer needs its own clear image: its pattern replaces pixels, often starting with a
        // clear fill, and would wipe out the base if drawn straight into img.
        engine::Image top("layer", S, S);
        ImagePainter(top).Fill(Color::Clear());
        // Layers draw from the same generator in turn, so a change to one can alter the layers
        // after it and this recipe's grain.
        Draw(layer, top, rng);
        for (int y = 0; y < S; ++y)
            for (int x = 0; x < S; ++x) c.paint.Blend(x, y, top.GetPixel(x, y).ToColor());
    }
    // The overlay's palette is built from the first two colours of this recipe, not from those of
    // its layers.
    DrawShapes(c.paint, r.overlay, ShapePalette::FromBody(r.Color(0), r.Color(1)));
    Border(c);
    Grain(c);
    Alpha(c);
}

}  // namespace

engine::Image GenerateMaterialTexture(const MaterialRecipe& recipe) {
    engine::Image img(recipe.name, S, S);
    img.filter = engine::TextureFilter::Point;
    // The texture is repeated across surfaces, which is why the patterns take care to wrap at the
    // edges.
    img.wrap = engine::TextureWrap::Repeat;
    ImagePainter(img).Fill(Color::Clear());
    // Seeded by the number so that each material keeps its look when others change.
    math::Random rng(static_cast<std::uint32_t>(recipe.number + 1) * 2654435761u + static_cast<std::uint32_t>(static_cast<int>(Limited("seed", recipe.Number("seed", 0)))));
    // The number of skipped outputs is part of the look too: changing it would change the textures
    // that use randomness.
    for (int i = 0; i < 8; ++i) rng.NextUInt();  // the first outputs of nearby seeds are alike
    Draw(recipe, img, rng);
    return img;
}

engine::Image GenerateMaterialTexture(int number) {
    const MaterialRecipe* r = BuiltInMaterials().Find(number);
    // An unknown number gives an empty image, unlike an unknown pattern name, which gives the
    // checker; callers can test for it with Empty().
    return r ? GenerateMaterialTexture(*r) : engine::Image{};
}

bool IsMaterialPattern(std::string_view kind) { return FindPattern(kind) != nullptr; }

std::vector<std::string_view> MaterialPatternKinds() {
    std::vector<std::string_view> kinds;
    // The views refer to string literals in kPatterns and stay valid for the whole run.
    for (const auto& p : kPatterns) kinds.push_back(p.name);
    return kinds;
}

}  // namespace game
