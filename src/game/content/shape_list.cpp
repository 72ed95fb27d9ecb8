/*
 * Turns JSON shape arrays into Shape records and paints them. ParseShapeList checks each array
 * against a table of kinds, and DrawShapes later indexes the numbers without checking them again,
 * so it relies on the counts enforced there. Palette slots are kept as letters and become colours
 * only while drawing, which lets one parsed list be drawn with different palettes.
 */
#include "game/content/shape_list.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace game {

namespace {

// What must follow the kind name in the array: so many numbers, then a text, then a colour, the
// last two only where flagged.
struct KindInfo {
    const char* name;
    Shape::Kind kind;
    int numbers;  // -1: an even count of at least 6 (polygon points)
    bool has_text;
    bool has_color;
};

// A kind added here also needs a case in DrawShapes, which reads exactly as many numbers as its
// row demands.
constexpr KindInfo kKinds[] = {
    {"rect", Shape::Kind::Rect, 4, false, true},     {"circle", Shape::Kind::Circle, 3, false, true},
    {"ellipse", Shape::Kind::Ellipse, 4, false, true}, {"ring", Shape::Kind::Ring, 4, false, true},
    {"poly", Shape::Kind::Poly, -1, false, true},    {"line", Shape::Kind::Line, 5, false, true},
    {"text", Shape::Kind::Text, 3, true, true},      {"clear", Shape::Kind::Clear, 4, false, false},
};

// A slot letter wins over the shape's own colour. Blending with black or white would also blend
// alpha, so the body's alpha is put back. A body channel of 0.5 becomes 0.3 for 'd' and 0.725 for
// 'l'.
math::Color Resolve(const Shape& s, const ShapePalette& p) {
    switch (s.slot) {
        case 'c': return p.body;
        case 'd': return math::Color::Lerp(p.body, math::Color::Black(), 0.4f).WithAlpha(p.body.a);
        case 'l': return math::Color::Lerp(p.body, math::Color::White(), 0.45f).WithAlpha(p.body.a);
        case 'a': return p.accent;
        case 'k': return p.outline;
        default: return s.color;
    }
}

}  // namespace

// The outline is not a parameter and keeps its default.
ShapePalette ShapePalette::FromBody(math::Color body, math::Color accent) {
    ShapePalette p;
    p.body = body;
    p.accent = accent;
    return p;
}

// Shapes are appended to `out`, which is not cleared first. After a fault it still holds the
// shapes read before the faulty one.
std::string ParseShapeList(const nlohmann::json& list, ShapeList& out) {
    if (!list.is_array()) return "a shape list is not an array";
    for (const auto& j : list) {
        if (!j.is_array() || j.empty() || !j[0].is_string()) return "a shape is not [kind, ...]";
        const std::string kind = j[0].get<std::string>();
        const KindInfo* info = nullptr;
        for (const auto& k : kKinds)
            if (kind == k.name) info = &k;
        if (!info) return "unknown shape kind '" + kind + "'";
        Shape s;
        s.kind = info->kind;
        std::size_t i = 1;
        // Takes the whole run of numbers and leaves `i` on the first other value, where the text
        // or colour is expected.
        for (; i < j.size() && j[i].is_number(); ++i) {
            const double v = j[i].get<double>();
            // Written as a negated comparison so that NaN, which compares false, is refused too.
            if (!(std::fabs(v) <= 1e6)) return "shape '" + kind + "' has a number out of range";
            s.numbers.push_back(static_cast<float>(v));
        }
        // A polygon needs at least three points in x, y pairs: 6 or 8 numbers pass, 4 or 7 do not.
        const bool count_ok = info->numbers < 0 ? s.numbers.size() >= 6 && s.numbers.size() % 2 == 0
                                                : s.numbers.size() == static_cast<std::size_t>(info->numbers);
        if (!count_ok) return "shape '" + kind + "' has the wrong count of numbers";
        if (info->has_text) {
            if (i >= j.size() || !j[i].is_string()) return "a text shape has no text";
            s.text = j[i++].get<std::string>();
        }
        if (info->has_color) {
            if (i >= j.size() || !j[i].is_string()) return "shape '" + kind + "' has no colour";
            const std::string c = j[i++].get<std::string>();
            // Only a dollar sign with one known letter is a slot; any other string goes to the
            // colour parser.
            if (c.size() == 2 && c[0] == '$' && std::string("cdlak").find(c[1]) != std::string::npos) {
                s.slot = c[1];
            } else if (auto parsed = math::ParseHtmlColor(c)) {
                s.color = *parsed;
            } else {
                return "shape '" + kind + "' has a malformed colour '" + c + "'";
            }
        }
        // Every value must have been used. For ["circle", 8, 8, 3, "$c"] the numbers bring `i` to
        // 4 and the colour to 5, the array's size.
        if (i != j.size()) return "shape '" + kind + "' has extra values";
        out.push_back(std::move(s));
    }
    return {};
}

// Positions are scaled and then moved, while sizes, radii and widths are only scaled. With scale 2
// and dx 10, x = 3 lands on 16 and a width of 4 becomes 8. Later shapes paint over earlier ones,
// so a "clear" affects just what was drawn before it.
void DrawShapes(ImagePainter& painter, const ShapeList& shapes, const ShapePalette& palette, float scale, float dx,
                float dy) {
    for (const Shape& s : shapes) {
        const auto& n = s.numbers;
        const math::Color c = Resolve(s, palette);
        auto X = [&](float v) { return v * scale + dx; };
        auto Y = [&](float v) { return v * scale + dy; };
        switch (s.kind) {
            case Shape::Kind::Rect: painter.Rect(X(n[0]), Y(n[1]), n[2] * scale, n[3] * scale, c); break;
            case Shape::Kind::Clear: painter.Clear(X(n[0]), Y(n[1]), n[2] * scale, n[3] * scale); break;
            case Shape::Kind::Circle: painter.Circle(X(n[0]), Y(n[1]), n[2] * scale, c); break;
            case Shape::Kind::Ellipse: painter.Ellipse(X(n[0]), Y(n[1]), n[2] * scale, n[3] * scale, c); break;
            case Shape::Kind::Ring: painter.Ring(X(n[0]), Y(n[1]), n[2] * scale, n[3] * scale, c); break;
            case Shape::Kind::Line: painter.Line(X(n[0]), Y(n[1]), X(n[2]), Y(n[3]), n[4] * scale, c); break;
            case Shape::Kind::Text: painter.Text(X(n[0]), Y(n[1]), n[2] * scale, s.text, c); break;
            case Shape::Kind::Poly: {
                std::vector<math::Vec2> pts;
                for (std::size_t i = 0; i + 1 < n.size(); i += 2) pts.push_back({X(n[i]), Y(n[i + 1])});
                painter.Polygon(pts, c);
                break;
            }
        }
    }
}

}  // namespace game
