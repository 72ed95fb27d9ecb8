/*
 * Keeps the colour, tint and cached mesh of a drawn UI element. Tint fades are worked out from the
 * clock when asked for, so they need no per-frame update and never mark the mesh dirty. GetMesh
 * rebuilds the base mesh only when something changed, then runs the active modifiers on a copy.
 * Shadow and Outline are such modifiers: they append shifted, recoloured copies and reorder the
 * indices so the original draws last.
 */
#include "engine/ui/graphic.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

void Graphic::SetColor(math::Color c) {
    if (c.r == color_.r && c.g == color_.g && c.b == color_.b && c.a == color_.a) return;
    color_ = c;
    dirty_ = true;
}

void Graphic::Created() {
    RectTransform* rt = GetComponent<RectTransform>();
    rect_transform_ = Ref<RectTransform>(rt);
    // Needs a RectTransform already on the object; it records this graphic there as the object's
    // graphic.
    UiParts::Claim(rt->parts().graphic, this);
}

Canvas* Graphic::canvas() const { return rectTransform().nearestCanvas(); }

math::Color Graphic::tintColor() const {
    if (fade_duration_ <= 0) return tint_to_;
    const GameTime& t = gameObject().engine().time();
    const double now = fade_unscaled_ ? t.UnscaledNow() : t.Now();
    // A fade of 2 s begun at 10 is half done at 11. The clock must be the one fade_start_ was
    // taken from, hence the stored flag.
    const float k = static_cast<float>((now - fade_start_) / fade_duration_);
    return math::Color::Lerp(tint_from_, tint_to_, k);
}

void Graphic::CrossFadeColor(math::Color target, float duration, bool ignore_time_scale, bool use_alpha) {
    // Read before the fields are overwritten, so a fade that interrupts another starts from the
    // tint now showing and does not jump.
    const math::Color current = tintColor();
    if (!use_alpha) target.a = current.a;
    tint_from_ = current;
    tint_to_ = target;
    fade_unscaled_ = ignore_time_scale;
    // Zero or a negative duration makes tintColor return the target at once.
    fade_duration_ = duration > 0 ? duration : 0;
    const GameTime& t = engine().time();
    fade_start_ = ignore_time_scale ? t.UnscaledNow() : t.Now();
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignore_time_scale) {
    // The rgb is taken as it stands now, so a colour fade in progress stops where it is.
    math::Color target = tintColor();
    target.a = alpha;
    CrossFadeColor(target, duration, ignore_time_scale, true);
}

bool Graphic::Raycast(math::Vec2 local_point) const { return rectTransform().rect().Contains(local_point); }

// The reference points at a member mesh, whose contents the next call may replace.
const UiMesh& Graphic::GetMesh() {
    const math::Vec2 size = rectTransform().rect().size();
    if (dirty_ || NeedsRebuild() || size.x != mesh_size_.x || size.y != mesh_size_.y) {
        base_mesh_.Clear();
        PopulateMesh(base_mesh_);
        mesh_size_ = size;
        dirty_ = false;
    }
    bool modified = false;
    std::vector<Ref<MeshModifier>>& modifiers = rectTransform().parts().modifiers;
    std::erase_if(modifiers, [](const Ref<MeshModifier>& m) { return !m; });
    for (const Ref<MeshModifier>& ref : modifiers) {
        MeshModifier* m = ref.Get();
        if (!m->enabled() || m->IsDestroyRequested()) continue;
        // The copy is made once, for the first active modifier, and later ones build on it.
        // base_mesh_ stays unmodified, so effects do not pile up from call to call.
        if (!modified) final_mesh_ = base_mesh_;
        modified = true;
        m->ModifyMesh(final_mesh_);
    }
    return modified ? final_mesh_ : base_mesh_;
}

// ---- Shadow and Outline ---------------------------------------------------------------------

void Shadow::AppendCopy(UiMesh& mesh, std::size_t vertex_count, std::size_t index_count, float dx, float dy) const {
    const math::Color32 c = effectColor.ToColor32();
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (std::size_t i = 0; i < vertex_count; ++i) {
        // Taken by value, since push_back may move the vertex storage.
        UiVertex v = mesh.vertices[i];
        v.x += dx;
        v.y += dy;
        // Scales the effect by the vertex alpha: 128 and 128 give 128 * 128 / 255 = 64.
        const std::uint8_t a = useGraphicAlpha ? static_cast<std::uint8_t>(c.a * v.color.a / 255) : c.a;
        v.color = {c.r, c.g, c.b, a};
        mesh.vertices.push_back(v);
    }
    // Shifts indices to the copied vertices: for a quad with 4 vertices, the first copy turns
    // index 2 into 6.
    for (std::size_t i = 0; i < index_count; ++i) mesh.indices.push_back(mesh.indices[i] + base);
}

// Copies go in front of the original in the index list so the original draws on top.
static void MoveOriginalToEnd(UiMesh& mesh, std::size_t index_count) {
    std::rotate(mesh.indices.begin(), mesh.indices.begin() + static_cast<std::ptrdiff_t>(index_count), mesh.indices.end());
}

void Shadow::ModifyMesh(UiMesh& mesh) {
    // Sizes are taken before anything is appended, as they mark where the original ends.
    const std::size_t vc = mesh.vertices.size(), ic = mesh.indices.size();
    AppendCopy(mesh, vc, ic, effectDistance.x, effectDistance.y);
    MoveOriginalToEnd(mesh, ic);
}

void Outline::ModifyMesh(UiMesh& mesh) {
    const std::size_t vc = mesh.vertices.size(), ic = mesh.indices.size();
    const float dx = effectDistance.x, dy = effectDistance.y;
    // Four diagonal copies: a quad of 4 vertices and 6 indices becomes 20 and 30.
    AppendCopy(mesh, vc, ic, dx, dy);
    AppendCopy(mesh, vc, ic, dx, -dy);
    AppendCopy(mesh, vc, ic, -dx, dy);
    AppendCopy(mesh, vc, ic, -dx, -dy);
    MoveOriginalToEnd(mesh, ic);
}

}  // namespace engine::ui
