// Image (the UI widget; engine::Image is the pixel buffer): draws a sprite, or a plain rectangle
// in its colour when there is none. Simple stretches the sprite over the rectangle, Sliced keeps
// the sprite's borders unscaled (nine-slice), Filled shows only fillAmount of it: horizontally,
// vertically or as a clock sweep (Radial360), from fillOrigin.
//
// RawImage draws an engine::Image directly with a uv rectangle (no sprite needed).
#pragma once

#include <memory>

#include "engine/ui/graphic.h"
#include "engine/ui/rect.h"
#include "engine/ui/sprite.h"

namespace engine::ui {

class Image final : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal: Left, Right. Vertical: Bottom, Top. Radial360: Bottom, Right, Top, Left.
    enum OriginValue { Origin0 = 0, Origin1 = 1, Origin2 = 2, Origin3 = 3 };

    const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<const Sprite> sprite);
    Type type() const { return type_; }
    void SetType(Type t);
    FillMethod fillMethod() const { return fill_method_; }
    void SetFillMethod(FillMethod m);
    int fillOrigin() const { return fill_origin_; }
    void SetFillOrigin(int origin);
    // 0..1; values outside are clamped.
    float fillAmount() const { return fill_amount_; }
    void SetFillAmount(float amount);
    bool fillClockwise() const { return fill_clockwise_; }
    void SetFillClockwise(bool cw);
    bool fillCenter() const { return fill_center_; }
    void SetFillCenter(bool on);
    // Simple images keep the sprite's aspect ratio inside the rectangle.
    bool preserveAspect() const { return preserve_aspect_; }
    void SetPreserveAspect(bool on);

    // Sizes the rectangle to the sprite's pixel size.
    void SetNativeSize();

    std::shared_ptr<const engine::Image> mainTexture() const override { return sprite_ ? sprite_->texture : nullptr; }
    float LayoutPreferredSize(int axis) const override;

protected:
    void PopulateMesh(UiMesh& mesh) override;

private:
    void Simple(UiMesh& mesh, const Rect& r, math::Color32 c) const;
    void Sliced(UiMesh& mesh, const Rect& r, math::Color32 c) const;
    void Filled(UiMesh& mesh, const Rect& r, math::Color32 c) const;

    std::shared_ptr<const Sprite> sprite_;
    Type type_ = Type::Simple;
    FillMethod fill_method_ = FillMethod::Radial360;
    int fill_origin_ = 0;
    float fill_amount_ = 1;
    bool fill_clockwise_ = true;
    bool fill_center_ = true;
    bool preserve_aspect_ = false;
};

class RawImage final : public Graphic {
public:
    const std::shared_ptr<const engine::Image>& texture() const { return texture_; }
    void SetTexture(std::shared_ptr<const engine::Image> texture);
    // In texture fractions, y from the top: (0, 0, 1, 1) is the whole texture.
    Rect uvRect() const { return uv_rect_; }
    void SetUvRect(Rect r);

    std::shared_ptr<const engine::Image> mainTexture() const override { return texture_; }

protected:
    void PopulateMesh(UiMesh& mesh) override;

private:
    std::shared_ptr<const engine::Image> texture_;
    Rect uv_rect_{0, 0, 1, 1};
};

}  // namespace engine::ui
