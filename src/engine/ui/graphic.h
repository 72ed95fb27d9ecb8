// Graphic: a visible UI element (image, text). It owns a colour, whether it catches pointers
// (raycastTarget), and a mesh in its rectangle's local space that the UiSystem places on the
// canvas every frame. The mesh is rebuilt only when the graphic's values or its rectangle's size
// change.
//
// Besides its own colour a graphic has a tint, which controls (buttons, toggles) fade between
// state colours without touching the colour game code set; the drawn colour is colour x tint x
// the alpha of the CanvasGroups above it.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_mesh.h"
#include "math/color.h"
#include "math/vec2.h"

namespace engine::ui {

class Canvas;

class Graphic : public Component {
public:
    using Requires = ComponentList<RectTransform>;

    math::Color color() const { return color_; }
    void SetColor(math::Color c);
    // Catches pointer events (and blocks them from what lies below). Invisible graphics with
    // this set are the usual way to block clicks.
    bool raycastTarget() const { return raycast_target_; }
    void SetRaycastTarget(bool on) { raycast_target_ = on; }

    RectTransform& rectTransform() const {
        RectTransform* rt = rect_transform_.Get();
        return rt ? *rt : *GetComponent<RectTransform>();
    }
    // The nearest active canvas at or above this object; nullptr when it is outside any canvas.
    Canvas* canvas() const;

    // The texture the mesh samples; nullptr draws plain colour.
    virtual std::shared_ptr<const engine::Image> mainTexture() const { return nullptr; }

    // Fades the tint to `target` over `duration` seconds (0: at once), in real time when
    // ignore_time_scale. Without use_alpha the tint's alpha is left as it is.
    void CrossFadeColor(math::Color target, float duration, bool ignore_time_scale, bool use_alpha = true);
    void CrossFadeAlpha(float alpha, float duration, bool ignore_time_scale);
    math::Color tintColor() const;

    // Whether a point of the rectangle's local space hits this graphic (the rectangle by default).
    virtual bool Raycast(math::Vec2 local_point) const;

    // Sizes this graphic asks of a controlling layout group along an axis (0 x, 1 y); negative
    // when it has no wish.
    virtual float LayoutMinSize(int axis) const { (void)axis; return -1; }
    virtual float LayoutPreferredSize(int axis) const { (void)axis; return -1; }

    // The mesh in local space, rebuilt if needed; mesh modifiers on the object are applied.
    const UiMesh& GetMesh();
    // Forces a rebuild of the mesh at the next use.
    void SetVerticesDirty() { dirty_ = true; }

protected:
    void Created() override;
    virtual void PopulateMesh(UiMesh& mesh) = 0;
    // A graphic with inputs other than its values and rectangle size (text: the canvas scale, the
    // font atlas) says here whether they changed since the last build.
    virtual bool NeedsRebuild() { return false; }

private:
    Ref<RectTransform> rect_transform_;
    math::Color color_ = math::Color::White();
    bool raycast_target_ = true;

    math::Color tint_from_ = math::Color::White();
    math::Color tint_to_ = math::Color::White();
    double fade_start_ = 0;
    float fade_duration_ = 0;
    bool fade_unscaled_ = true;

    UiMesh base_mesh_;
    UiMesh final_mesh_;
    math::Vec2 mesh_size_{-1, -1};
    bool dirty_ = true;
};

// Reworks the mesh of the graphic on the same object (outline, shadow). Its values may be changed
// at any time: modifiers run every time the mesh is used.
class MeshModifier : public Component {
public:
    using Requires = ComponentList<RectTransform>;
    virtual void ModifyMesh(UiMesh& mesh) = 0;

protected:
    void Created() override { GetComponent<RectTransform>()->parts().modifiers.emplace_back(this); }
};

// A copy of the mesh drawn under it, offset by effectDistance in effectColor.
class Shadow : public MeshModifier {
public:
    math::Color effectColor{0, 0, 0, 0.5f};
    math::Vec2 effectDistance{1, -1};
    bool useGraphicAlpha = true;  // the copy's alpha is multiplied by each vertex's alpha

    void ModifyMesh(UiMesh& mesh) override;

protected:
    void AppendCopy(UiMesh& mesh, std::size_t vertex_count, std::size_t index_count, float dx, float dy) const;
};

// Four shadow copies around the mesh (at +-x, +-y of effectDistance): outlined text.
class Outline final : public Shadow {
public:
    void ModifyMesh(UiMesh& mesh) override;
};

}  // namespace engine::ui
