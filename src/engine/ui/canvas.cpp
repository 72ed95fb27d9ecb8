/*
 * Works out how large a canvas unit is on screen and fits screen-space root canvases to the
 * screen. CanvasScaler derives a factor from the screen size, and EffectiveScale chooses between
 * it and the canvas's own factor. RootRect and DriveRoot divide the screen by that factor, and the
 * transform's scale multiplies it back. Created links the RectTransform to its canvas, which is
 * how rootCanvas recognises canvases while climbing the parents.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

float CanvasScaler::ComputeScale(float w, float h) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    // Written as negations so that NaN also ends in 1. Past this point both ratios are positive,
    // as log2 needs.
    if (!(w > 0) || !(h > 0) || !(referenceResolution.x > 0) || !(referenceResolution.y > 0)) return 1;
    const float sx = w / referenceResolution.x, sy = h / referenceResolution.y;
    switch (screenMatchMode) {
        // For an 800x600 reference on a 1600x900 screen the ratios are 2 and 1.5. Expand takes
        // 1.5, so the whole reference area fits; Shrink takes 2, so the canvas is never larger
        // than the reference.
        case ScreenMatchMode::Expand: return std::min(sx, sy);
        case ScreenMatchMode::Shrink: return std::max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    const float m = math::Clamp01(matchWidthOrHeight);
    // Blending logarithms balances doubling against halving: ratios 2 and 0.5 at an even match
    // give 1, where a plain average would give 1.25.
    return std::exp2(math::Lerp(std::log2(sx), std::log2(sy), m));
}

void Canvas::Created() {
    rect_transform_ = gameObject().GetComponent<RectTransform>();
    if (!rect_transform_) rect_transform_ = gameObject().AddComponent<RectTransform>();
    rect_transform_->driving_canvas_ = this;
    if (!scaler_) scaler_ = Ref<CanvasScaler>(gameObject().GetComponent<CanvasScaler>());
}

void Canvas::Enabled() {
    if (UiSystem* ui = engine().GetSubsystem<UiSystem>()) ui->RegisterCanvas(*this);
}

void Canvas::Disabled() {
    if (UiSystem* ui = engine().GetSubsystem<UiSystem>()) ui->UnregisterCanvas(*this);
}

void Canvas::Destroyed() {
    // Clears the link only if it still points here, so another canvas's link survives.
    if (rect_transform_ && rect_transform_->Alive() && rect_transform_->driving_canvas_ == this)
        rect_transform_->driving_canvas_ = nullptr;
}

float Canvas::scaleFactor() const { return scale_factor_; }

// Canvases above are found through the UI parents (a canvas under a non-UI object is a root).
bool Canvas::isRootCanvas() const {
    if (!rect_transform_) return true;
    const RectTransform* parent = rect_transform_->parentRectTransform();
    return !parent || !parent->nearestCanvas();
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (const RectTransform* rt = rect_transform_ ? rect_transform_->parentRectTransform() : nullptr; rt;
         rt = rt->parentRectTransform()) {
        Canvas* c = rt->drivingCanvas();
        // The climb goes on to the top, so the outermost active canvas wins and disabled ones in
        // between are skipped. Without any, the canvas is its own root.
        if (c && c->IsActiveAndEnabled()) root = c;
    }
    return root;
}

float Canvas::EffectiveScale() const {
    if (!IsScreenSpace()) return 1;
    const Screen& screen = engine().screen();
    // A missing or disabled scaler leaves the canvas's own factor in charge.
    if (const CanvasScaler* scaler = scaler_.Get(); scaler && scaler->enabled())
        return scaler->ComputeScale(static_cast<float>(screen.width()), static_cast<float>(screen.height()));
    return scale_factor_;
}

bool Canvas::DrivesRootRect() const { return IsScreenSpace() && isRootCanvas(); }

Rect Canvas::RootRect() const {
    const Screen& screen = engine().screen();
    const float s = EffectiveScale();
    // A 1920x1080 screen at scale 1.5 gives a 1280x720 rectangle starting at (-640, -360), centred
    // on the origin.
    const float w = static_cast<float>(screen.width()) / s, h = static_cast<float>(screen.height()) / s;
    return {-w * 0.5f, -h * 0.5f, w, h};
}

void Canvas::DriveRoot() {
    if (!rect_transform_ || !DrivesRootRect()) return;
    const Screen& screen = engine().screen();
    const float s = EffectiveScale();
    const math::Vec2 size{static_cast<float>(screen.width()) / s, static_cast<float>(screen.height()) / s};
    RectTransform& rt = *rect_transform_;
    // Written directly: the root's rectangle is not relative to any parent.
    rt.anchor_min_ = rt.anchor_max_ = {0, 0};
    rt.pivot_ = {0.5f, 0.5f};
    rt.size_delta_ = size;
    // The position is in screen pixels, while the size above is in canvas units.
    rt.anchored_position_ = {screen.width() * 0.5f, screen.height() * 0.5f};
    const math::Vec3 p{screen.width() * 0.5f, screen.height() * 0.5f, 0};
    Transform& t = transform();
    if (t.parent()) {
        // Under a parent the world position is set, so the parent's own offset does not shift the
        // canvas. An unchanged position is not written again.
        if (t.position() != p) t.SetPosition(p);
    } else if (t.localPosition() != p) {
        t.SetLocalPosition(p);
    }
    // Read back instead of reusing p, because under a parent the local position can differ from
    // it.
    const math::Vec3 local = t.localPosition();
    rt.written_local_ = {local.x, local.y};
    rt.written_ = true;
    const math::Vec3 scale{s, s, 1};
    if (t.localScale() != scale) t.SetLocalScale(scale);
}

}  // namespace engine::ui
