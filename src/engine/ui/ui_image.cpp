/*
 * Turns a widget's sprite or texture and its rectangle into coloured, textured triangles. The
 * setters only store a value and mark the vertices dirty; the geometry is worked out when
 * PopulateMesh runs. That method reads the current rectangle and colour and hands them to one of
 * three builders, for a stretched, nine-slice or partly filled sprite. The builders append to the
 * mesh they are given and leave the widget unchanged. Positions have y pointing up while v grows
 * downwards from the top row of the texture, so lower edges get the larger v.
 */
#include "engine/ui/ui_image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "math/mathf.h"

namespace engine::ui {
namespace {

// The defaults cover the whole texture, with v 1 at the bottom edge because v 0 is the top row.
struct UvBox {
    float u0 = 0, u1 = 1, v_bottom = 1, v_top = 0;
};

UvBox UvOf(const Sprite* s) {
    if (!s) return {};
    return {s->u0(), s->u1(), s->vBottom(), s->vTop()};
}

// The point where a ray from the centre at `angle` (radians) leaves the rectangle.
math::Vec2 EdgePoint(const Rect& r, float angle) {
    // The distance to the nearer pair of sides wins. In a 200 by 100 rectangle at 45 degrees the
    // vertical sides are 141 away and the horizontal ones 70.7, so the ray leaves through the top
    // at (50, 50) from the centre. A direction component near zero is skipped, as it would divide
    // by almost nothing.
    const math::Vec2 c = r.center();
    const float hw = r.width * 0.5f, hh = r.height * 0.5f;
    const float dx = std::cos(angle), dy = std::sin(angle);
    float t = 1e30f;
    if (std::fabs(dx) > 1e-6f) t = std::min(t, hw / std::fabs(dx));
    if (std::fabs(dy) > 1e-6f) t = std::min(t, hh / std::fabs(dy));
    return {c.x + dx * t, c.y + dy * t};
}

}  // namespace

void Image::SetSprite(std::shared_ptr<const Sprite> sprite) {
    // Compares pointers, not contents: setting the same sprite object again causes no rebuild.
    if (sprite == sprite_) return;
    sprite_ = std::move(sprite);
    SetVerticesDirty();
}
void Image::SetType(Type t) { type_ = t; SetVerticesDirty(); }
void Image::SetFillMethod(FillMethod m) { fill_method_ = m; SetVerticesDirty(); }
void Image::SetFillOrigin(int origin) { fill_origin_ = origin; SetVerticesDirty(); }
void Image::SetFillAmount(float amount) {
    // Clamped before the comparison, so setting 1.5 on an image that is already full changes
    // nothing and rebuilds nothing.
    amount = math::Clamp01(amount);
    if (amount == fill_amount_) return;
    fill_amount_ = amount;
    SetVerticesDirty();
}
void Image::SetFillClockwise(bool cw) { fill_clockwise_ = cw; SetVerticesDirty(); }
void Image::SetFillCenter(bool on) { fill_center_ = on; SetVerticesDirty(); }
void Image::SetPreserveAspect(bool on) { preserve_aspect_ = on; SetVerticesDirty(); }

void Image::SetNativeSize() {
    if (!sprite_) return;
    RectTransform& rt = rectTransform();
    rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, sprite_->width);
    rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, sprite_->height);
}

float Image::LayoutPreferredSize(int axis) const {
    if (!sprite_) return 0;
    return axis == 0 ? sprite_->width : sprite_->height;
}

void Image::PopulateMesh(UiMesh& mesh) {
    Rect r = rectTransform().rect();
    const math::Color32 c = color().ToColor32();
    // A Sliced image without a sprite or without any border falls through to the last branch, so
    // preserveAspect applies to it as well.
    if (type_ == Type::Sliced && sprite_ && (sprite_->border.x > 0 || sprite_->border.y > 0 || sprite_->border.z > 0 ||
                                             sprite_->border.w > 0)) {
        Sliced(mesh, r, c);
    } else if (type_ == Type::Filled) {
        Filled(mesh, r, c);
    } else {
        // Both ratios below divide by a height, and the second case divides by the sprite's
        // aspect, hence the tests for positive sizes.
        if (preserve_aspect_ && sprite_ && sprite_->width > 0 && sprite_->height > 0 && r.width > 0 && r.height > 0) {
            const float sprite_aspect = sprite_->width / sprite_->height;
            if (r.width / r.height > sprite_aspect) {
                const float w = r.height * sprite_aspect;
                // The spare width is shared out by the pivot. A square sprite in a 200 by 100
                // rectangle becomes 100 wide; a pivot of 0.5 moves x by 50 and centres it, a pivot
                // of 0 leaves it at the left.
                r.x += (r.width - w) * rectTransform().pivot().x;
                r.width = w;
            } else {
                const float h = r.width / sprite_aspect;
                r.y += (r.height - h) * rectTransform().pivot().y;
                r.height = h;
            }
        }
        Simple(mesh, r, c);
    }
}

void Image::Simple(UiMesh& mesh, const Rect& r, math::Color32 c) const {
    const UvBox uv = UvOf(sprite_.get());
    mesh.AddQuad(r.xMin(), r.yMin(), r.xMax(), r.yMax(), uv.u0, uv.v_bottom, uv.u1, uv.v_top, c);
}

void Image::Sliced(UiMesh& mesh, const Rect& r, math::Color32 c) const {
    const Sprite& s = *sprite_;
    float left = s.border.x, bottom = s.border.y, right = s.border.z, top = s.border.w;
    // Borders larger than the rectangle shrink together so the frame still closes.
    if (left + right > r.width && left + right > 0) {
        // Borders of 30 and 30 in a width of 40 give k = 2/3, so each becomes 20 and no middle
        // column is left.
        const float k = r.width / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > r.height && top + bottom > 0) {
        const float k = r.height / (top + bottom);
        top *= k;
        bottom *= k;
    }
    const float xs[4] = {r.xMin(), r.xMin() + left, r.xMax() - right, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + bottom, r.yMax() - top, r.yMax()};
    const float tw = s.texture ? static_cast<float>(s.texture->width) : 1;
    const float th = s.texture ? static_cast<float>(s.texture->height) : 1;
    // The texture cuts use the unshrunken borders, so a squeezed border still shows its whole
    // strip of the sprite.
    const float us[4] = {s.x / tw, (s.x + s.border.x) / tw, (s.x + s.width - s.border.z) / tw, (s.x + s.width) / tw};
    // Listed from the bottom edge up, to match ys. With y 0, height 64, a bottom border of 16 and
    // a texture 128 high, the first two values are 0.5 and 0.375.
    const float vs[4] = {(s.y + s.height) / th, (s.y + s.height - s.border.y) / th, (s.y + s.border.w) / th, s.y / th};
    for (int iy = 0; iy < 3; ++iy) {
        for (int ix = 0; ix < 3; ++ix) {
            if (ix == 1 && iy == 1 && !fill_center_) continue;
            // Drops cells with no area, such as the column of a zero border.
            if (xs[ix + 1] <= xs[ix] || ys[iy + 1] <= ys[iy]) continue;
            mesh.AddQuad(xs[ix], ys[iy], xs[ix + 1], ys[iy + 1], us[ix], vs[iy], us[ix + 1], vs[iy + 1], c);
        }
    }
}

void Image::Filled(UiMesh& mesh, const Rect& r, math::Color32 c) const {
    if (fill_amount_ <= 0) return;
    const UvBox uv = UvOf(sprite_.get());
    // The uv comes from the position within the full rectangle, so a partial fill cuts the sprite
    // off instead of squeezing it.
    auto uv_at = [&](float x, float y, UiVertex& v) {
        const float fx = r.width != 0 ? (x - r.x) / r.width : 0, fy = r.height != 0 ? (y - r.y) / r.height : 0;
        v.x = x;
        v.y = y;
        v.u = uv.u0 + (uv.u1 - uv.u0) * fx;
        v.v = uv.v_bottom + (uv.v_top - uv.v_bottom) * fy;
        v.color = c;
    };
    if (fill_method_ == FillMethod::Horizontal || fill_method_ == FillMethod::Vertical) {
        float x0 = r.xMin(), x1 = r.xMax(), y0 = r.yMin(), y1 = r.yMax();
        if (fill_method_ == FillMethod::Horizontal) {
            const float w = (x1 - x0) * fill_amount_;
            // Origin 1 holds the right edge still, any other value the left. A width of 200 filled
            // to 0.25 leaves a strip 50 wide.
            if (fill_origin_ == 1) x0 = x1 - w; else x1 = x0 + w;
        } else {
            const float h = (y1 - y0) * fill_amount_;
            if (fill_origin_ == 1) y0 = y1 - h; else y1 = y0 + h;
        }
        UiVertex a, b, cc, d;
        uv_at(x0, y0, a);
        uv_at(x0, y1, b);
        uv_at(x1, y1, cc);
        uv_at(x1, y0, d);
        mesh.AddTriangle(a, b, cc);
        mesh.AddTriangle(a, cc, d);
        return;
    }
    // Radial360: a fan from the centre over the swept angle, split at the rectangle's corners.
    constexpr float kStartAngles[4] = {-math::kPi / 2, 0, math::kPi / 2, math::kPi};
    const float start = kStartAngles[std::clamp(fill_origin_, 0, 3)];
    const float dir = fill_clockwise_ ? -1.0f : 1.0f;
    const float sweep = fill_amount_ * 2 * math::kPi;
    std::vector<float> steps{0};
    const math::Vec2 cen = r.center();
    for (float sy : {-1.0f, 1.0f}) {
        for (float sx : {-1.0f, 1.0f}) {
            // Example: a square starting at the bottom, clockwise. The lower-left corner lies at
            // -3pi/4, the start at -pi/2, so d is pi/4. A fill of 0.25 sweeps pi/2, giving steps
            // 0, pi/4, pi/2 and thus two triangles.
            const float corner = std::atan2(sy * r.height * 0.5f, sx * r.width * 0.5f);
            // Distance from the start along the sweep direction, in [0, 2pi).
            float d = (corner - start) * dir;
            d = std::fmod(d, 2 * math::kPi);
            if (d < 0) d += 2 * math::kPi;
            // Without a step at each corner passed, a triangle's outer edge would run straight
            // across and cut the corner off.
            if (d > 0 && d < sweep) steps.push_back(d);
        }
    }
    steps.push_back(sweep);
    std::sort(steps.begin(), steps.end());
    UiVertex center;
    uv_at(cen.x, cen.y, center);
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        // Skips slivers, which arise when the sweep ends almost exactly on a corner.
        if (steps[i + 1] - steps[i] <= 1e-6f) continue;
        const math::Vec2 p0 = EdgePoint(r, start + dir * steps[i]);
        const math::Vec2 p1 = EdgePoint(r, start + dir * steps[i + 1]);
        UiVertex a, b;
        uv_at(p0.x, p0.y, a);
        uv_at(p1.x, p1.y, b);
        mesh.AddTriangle(center, a, b);
    }
}

void RawImage::SetTexture(std::shared_ptr<const engine::Image> texture) {
    texture_ = std::move(texture);
    SetVerticesDirty();
}

void RawImage::SetUvRect(Rect r) {
    uv_rect_ = r;
    SetVerticesDirty();
}

void RawImage::PopulateMesh(UiMesh& mesh) {
    const Rect r = rectTransform().rect();
    // The uv rectangle is measured from the top, so the lower edge takes y plus height.
    mesh.AddQuad(r.xMin(), r.yMin(), r.xMax(), r.yMax(), uv_rect_.x, uv_rect_.y + uv_rect_.height,
                 uv_rect_.x + uv_rect_.width, uv_rect_.y, color().ToColor32());
}

}  // namespace engine::ui
