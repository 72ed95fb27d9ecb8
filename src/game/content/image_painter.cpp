/*
 * Draws shapes and text into the image by testing pixel centres: pixel x has its centre at x + 0.5
 * and is either painted or not, with no partial coverage at edges. Rect, Ellipse, Ring and Polygon
 * clip their loops to the image and paint through Blend, while Line and Text are reduced to
 * polygons and rectangles. Fill, Clear and Outline overwrite pixels without blending.
 */
#include "game/content/image_painter.h"

#include <algorithm>
#include <cmath>
#include <string>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

namespace game {

namespace {

// Pixel indices of coordinates, held far outside any image so the conversion is always defined
// (NaN lands outside too).
constexpr float kFar = 1 << 20;
// NaN fails the first comparison and so takes the last branch, -1048576.
int Floor(float v) { return v > -kFar ? (v < kFar ? static_cast<int>(std::floor(v)) : static_cast<int>(kFar)) : -static_cast<int>(kFar); }
int Ceil(float v) { return v > -kFar ? (v < kFar ? static_cast<int>(std::ceil(v)) : static_cast<int>(kFar)) : -static_cast<int>(kFar); }

}  // namespace

void ImagePainter::Fill(math::Color c) {
    const math::Color32 c32 = c.ToColor32();
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x) image_.SetPixel(x, y, c32);
}

void ImagePainter::Set(int x, int y, math::Color c) { image_.SetPixel(x, y, c.ToColor32()); }

// Source-over blending with colours not premultiplied, hence the division by the resulting alpha.
// White at 0.5 over opaque black gives alpha 0.5 + 1 * 0.5 = 1 and grey 0.5. Over a fully
// transparent pixel the old colour has weight 0, so the new colour comes through unchanged.
void ImagePainter::Blend(int x, int y, math::Color c) {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    if (c.a >= 1.0f) {
        Set(x, y, c);
        return;
    }
    if (c.a <= 0.0f) return;
    const math::Color d = Get(x, y);
    const float a = c.a + d.a * (1 - c.a);
    if (a <= 0) return;
    const math::Color rgb = (c * c.a + d * (d.a * (1 - c.a))) / a;
    Set(x, y, {rgb.r, rgb.g, rgb.b, a});
}

void ImagePainter::Rect(float x, float y, float w, float h, math::Color c) {
    // Pixel centres inside [x, x+w) x [y, y+h).
    const int x0 = std::max(0, Ceil(x - 0.5f)), x1 = std::min(width(), Ceil(x + w - 0.5f));
    // The end is exclusive, so rectangles that share an edge never paint a pixel twice, which
    // would show with translucent colours. For y = 2 and h = 3 the bounds are Ceil(1.5) = 2 and
    // Ceil(4.5) = 5, rows 2 to 4.
    const int y0 = std::max(0, Ceil(y - 0.5f)), y1 = std::min(height(), Ceil(y + h - 0.5f));
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) Blend(px, py, c);
}

// Writes transparent pixels directly, because Blend ignores a colour with alpha 0. It covers the
// same pixels as Rect.
void ImagePainter::Clear(float x, float y, float w, float h) {
    const int x0 = std::max(0, Ceil(x - 0.5f)), x1 = std::min(width(), Ceil(x + w - 0.5f));
    const int y0 = std::max(0, Ceil(y - 0.5f)), y1 = std::min(height(), Ceil(y + h - 0.5f));
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) image_.SetPixel(px, py, {0, 0, 0, 0});
}

void ImagePainter::Circle(float cx, float cy, float r, math::Color c) { Ellipse(cx, cy, r, r, c); }

void ImagePainter::Ellipse(float cx, float cy, float rx, float ry, math::Color c) {
    // The radii are divisors below.
    if (rx <= 0 || ry <= 0) return;
    const int x0 = std::max(0, Floor(cx - rx)), x1 = std::min(width() - 1, Ceil(cx + rx));
    const int y0 = std::max(0, Floor(cy - ry)), y1 = std::min(height() - 1, Ceil(cy + ry));
    for (int py = y0; py <= y1; ++py) {
        for (int px = x0; px <= x1; ++px) {
            // Dividing by the radii turns the ellipse into a unit circle. With cx = 5 and rx = 2,
            // pixel 3 gives -0.75 and can be inside, while pixel 2 gives -1.25 and is outside.
            const float dx = (px + 0.5f - cx) / rx, dy = (py + 0.5f - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f) Blend(px, py, c);
        }
    }
}

void ImagePainter::Ring(float cx, float cy, float r, float w, math::Color c) {
    // The width is taken inwards: r = 10 and w = 3 paint distances 7 to 10. A width of r or more
    // fills the whole disc.
    const float inner = std::max(0.0f, r - w);
    const int x0 = std::max(0, Floor(cx - r)), x1 = std::min(width() - 1, Ceil(cx + r));
    const int y0 = std::max(0, Floor(cy - r)), y1 = std::min(height() - 1, Ceil(cy + r));
    for (int py = y0; py <= y1; ++py) {
        for (int px = x0; px <= x1; ++px) {
            const float dx = px + 0.5f - cx, dy = py + 0.5f - cy;
            const float d2 = dx * dx + dy * dy;
            if (d2 <= r * r && d2 >= inner * inner) Blend(px, py, c);
        }
    }
}

// Scanline fill: for each row it collects where the edges cross the row's centre line, sorts the
// crossings and fills between pairs. The last point joins the first, so callers need not repeat
// it.
void ImagePainter::Polygon(const std::vector<math::Vec2>& pts, math::Color c) {
    if (pts.size() < 3) return;
    // A NaN crossing would break the ordering that std::sort requires.
    for (const auto& p : pts)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    float min_y = pts[0].y, max_y = pts[0].y;
    for (const auto& p : pts) min_y = std::min(min_y, p.y), max_y = std::max(max_y, p.y);
    const int y0 = std::max(0, Floor(min_y)), y1 = std::min(height() - 1, Ceil(max_y));
    std::vector<float> xs;
    for (int py = y0; py <= y1; ++py) {
        const float sy = py + 0.5f;
        xs.clear();
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const math::Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
            // Counting an end on the line as below it makes a vertex the outline passes through
            // count once, and a peak twice or not at all, so crossings stay paired. Horizontal
            // edges are never taken, which also rules out dividing by zero.
            if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy)) xs.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        std::sort(xs.begin(), xs.end());
        // Even-odd pairing: where an outline overlaps itself, a doubly enclosed area stays empty.
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
            const int px0 = std::max(0, Ceil(xs[i] - 0.5f)), px1 = std::min(width(), Ceil(xs[i + 1] - 0.5f));
            for (int px = px0; px < px1; ++px) Blend(px, py, c);
        }
    }
}

void ImagePainter::Line(float x0, float y0, float x1, float y1, float w, math::Color c) {
    const float dx = x1 - x0, dy = y1 - y0;
    const float len = std::sqrt(dx * dx + dy * dy);
    // A line without length has no direction to divide by, so it becomes a square dot of side w.
    if (len <= 0) {
        Rect(x0 - w / 2, y0 - w / 2, w, w, c);
        return;
    }
    // Extended by half the width at both ends (square caps).
    const float ux = dx / len * w / 2, uy = dy / len * w / 2;
    // The normal is the half-width direction turned by 90 degrees. From (0, 0) to (10, 0) with w =
    // 2 the corners are (-1, 1), (11, 1), (11, -1) and (-1, -1).
    const float nx = -uy, ny = ux;
    Polygon({{x0 - ux + nx, y0 - uy + ny}, {x1 + ux + nx, y1 + uy + ny}, {x1 + ux - nx, y1 + uy - ny}, {x0 - ux - nx, y0 - uy - ny}},
            c);
}

float ImagePainter::TextWidth(std::string_view text, float scale) {
    // The font code needs a writable, null-terminated string, which a string_view does not
    // promise.
    std::string s(text);
    return static_cast<float>(stb_easy_font_width(s.data())) * scale;
}

float ImagePainter::Text(float x, float y, float scale, std::string_view text, math::Color c) {
    std::string s(text);
    // About 270 bytes a character; 16 bytes a vertex, 4 vertices a quad.
    std::vector<float> buffer(s.size() * 96 + 64);
    // The buffer size is passed in bytes: 96 floats are 384 bytes a character, above the estimate.
    const int quads = stb_easy_font_print(0, 0, s.data(), nullptr, buffer.data(), static_cast<int>(buffer.size() * sizeof(float)));
    for (int q = 0; q < quads; ++q) {
        const float* v = &buffer[static_cast<std::size_t>(q) * 16];  // 4 vertices of x, y, z, colour
        // Vertices 0 and 2 are opposite corners, enough for an upright rectangle.
        const float qx0 = v[0], qy0 = v[1], qx1 = v[8], qy1 = v[9];
        Rect(x + qx0 * scale, y + qy0 * scale, (qx1 - qx0) * scale, (qy1 - qy0) * scale, c);
    }
    return TextWidth(text, scale);
}

void ImagePainter::Outline(math::Color c) {
    // The mask is taken before anything is painted; reading alpha live would count fresh outline
    // pixels as content and let the outline spread across the image.
    std::vector<std::uint8_t> opaque(static_cast<std::size_t>(width()) * height());
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x) opaque[static_cast<std::size_t>(y) * width() + x] = image_.GetPixel(x, y).a > 0;
    // Outside the image counts as transparent, so border pixels need no special case.
    auto at = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width() && y < height() && opaque[static_cast<std::size_t>(y) * width() + x];
    };
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x)
            if (!at(x, y) && (at(x - 1, y) || at(x + 1, y) || at(x, y - 1) || at(x, y + 1))) Set(x, y, c);
}

}  // namespace game
