/*
 * Lays out, draws and hit-tests the trees of UI objects below the root canvases. At the end of a
 * frame Rebuild runs the layout first, then walks each root canvas into its own draw list and
 * sorts the lists from back to front; CollectDrawLists then hands out those that hold commands.
 * Raycast makes a similar walk for a screen point and returns the hits front to back. Both walks
 * pass a WalkState down by value, holding matrix, clip rectangle and group settings. Canvases and
 * event systems are held in lists of weak entries that may go empty, so lookups test or purge
 * them.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/debug_overlay.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {
namespace {

math::Mat4 LocalMatrix(const Transform& t) { return math::Mat4::TRS(t.localPosition(), t.localRotation(), t.localScale()); }

// Red goes in the lowest byte and alpha in the highest: opaque red packs to 0xFF0000FF.
std::uint32_t Pack(math::Color32 c) {
    return static_cast<std::uint32_t>(c.r) | (static_cast<std::uint32_t>(c.g) << 8) |
           (static_cast<std::uint32_t>(c.b) << 16) | (static_cast<std::uint32_t>(c.a) << 24);
}

// The screen-aligned bounds of a rectangle under a matrix.
Rect Bounds(const math::Mat4& m, const Rect& r) {
    // All four corners are needed because the matrix may rotate. A 100 by 100 square turned by 45
    // degrees gives a box about 141 wide, so a rotated mask clips to its enclosing box and not to
    // its own outline.
    const math::Vec3 corners[4] = {{r.xMin(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMax(), r.yMin(), 0}};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const math::Vec3& c : corners) {
        const math::Vec3 p = m.MultiplyPoint3x4(c);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return Rect::MinMax(x0, y0, x1, y1);
}

template <class T>
T* Enabled(const Ref<T>& ref) {
    // Null both for an empty reference and for a disabled component, so callers need a single
    // test.
    T* t = ref.Get();
    return t && t->enabled() ? t : nullptr;
}

// Applies the canvas group of an object to the walk: alpha multiplies, pointers may pass.
template <class State>
void ApplyGroup(const RectTransform* rt, State& state) {
    // With 0.5 inherited and 0.5 on the group, alpha becomes 0.25; ignoreParentGroups starts again
    // from 1 and gives 0.5. Blocking works alike: once an ancestor turns it off, only a group that
    // ignores its parents can turn it on again.
    const CanvasGroup* group = rt ? Enabled(rt->parts().group) : nullptr;
    if (!group) return;
    state.alpha = (group->ignoreParentGroups ? 1.0f : state.alpha) * group->alpha;
    state.blocks_raycasts = (group->ignoreParentGroups || state.blocks_raycasts) && group->blocksRaycasts;
}

}  // namespace

// The do-nothing overlay keeps overlay_ from being null, which Rebuild relies on when it calls
// EndFrame without a test. SetDebugOverlay keeps the same rule.
UiSystem::UiSystem(Engine& engine)
    : Subsystem(engine), overlay_list_(std::make_unique<DrawList2D>()), overlay_(std::make_unique<NullDebugOverlay>()) {
    // Components enabled before the subsystem was added register now.
    for (Canvas* c : engine.FindObjectsOfType<Canvas>())
        if (c->IsActiveAndEnabled()) RegisterCanvas(*c);
    for (EventSystem* es : engine.FindObjectsOfType<EventSystem>())
        if (es->IsActiveAndEnabled()) RegisterEventSystem(*es);
}

UiSystem::~UiSystem() = default;

UiSystem* UiSystem::Get(Engine& engine) { return engine.GetSubsystem<UiSystem>(); }

// ---- registration --------------------------------------------------------------------------

void UiSystem::RegisterCanvas(Canvas& canvas) {
    // Registering twice keeps the first entry and its sequence number.
    for (const CanvasEntry& e : canvases_)
        if (e.canvas.Get() == &canvas) return;
    // The sequence breaks ties between canvases of equal sorting order. A canvas that was
    // unregistered and comes back gets a higher number and so moves in front of its equals.
    canvases_.push_back({Ref<Canvas>(&canvas), next_sequence_++});
}

void UiSystem::UnregisterCanvas(Canvas& canvas) {
    std::erase_if(canvases_, [&](const CanvasEntry& e) { return !e.canvas || e.canvas.Get() == &canvas; });
}

void UiSystem::RegisterEventSystem(EventSystem& system) {
    // Removing it first avoids a duplicate and moves the system to the back of the list, where
    // currentEventSystem looks first.
    UnregisterEventSystem(system);
    event_systems_.emplace_back(&system);
}

void UiSystem::UnregisterEventSystem(EventSystem& system) {
    std::erase_if(event_systems_, [&](const Ref<EventSystem>& e) { return !e || e.Get() == &system; });
}

EventSystem* UiSystem::currentEventSystem() const {
    // The latest registered system wins; when it is inactive, the one before it takes over.
    for (auto it = event_systems_.rbegin(); it != event_systems_.rend(); ++it)
        if (EventSystem* es = it->Get(); es && es->IsActiveAndEnabled()) return es;
    return nullptr;
}

void UiSystem::SetSceneRaycaster(std::unique_ptr<ScenePointerRaycaster> raycaster) { scene_raycaster_ = std::move(raycaster); }

void UiSystem::SetDebugOverlay(std::unique_ptr<DebugOverlay> overlay) {
    overlay_ = overlay ? std::move(overlay) : std::make_unique<NullDebugOverlay>();
}

std::vector<Canvas*> UiSystem::RootCanvases() {
    // Must come first: the loop below uses the pointers without a null test.
    std::erase_if(canvases_, [](const CanvasEntry& e) { return !e.canvas; });
    std::vector<Canvas*> out;
    for (const CanvasEntry& e : canvases_) {
        Canvas* c = e.canvas.Get();
        // Nested canvases are left out here, because the walk from their root reaches them as
        // ordinary children.
        if (c->IsActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    }
    return out;
}

// Puts the canvas origin at the middle of the screen. On a 1920 by 1080 screen with scale 2, the
// local point (10, 0) lands at (980, 540). World-space canvases get the identity, as their
// placement travels in the list's world_matrix.
math::Mat4 UiSystem::RootMatrix(Canvas& canvas) {
    if (!canvas.IsScreenSpace()) return math::Mat4::Identity();
    const Screen& screen = canvas.engine().screen();
    const float s = canvas.EffectiveScale();
    return math::Mat4::TRS({screen.width() * 0.5f, screen.height() * 0.5f, 0}, math::Quat::Identity(), {s, s, 1});
}

// ---- layout --------------------------------------------------------------------------------

void UiSystem::LayoutNode(RectTransform& rt, const Rect& parent_rect) {
    GameObject& go = rt.gameObject();
    if (!go.activeInHierarchy()) return;
    Canvas* driving = rt.drivingCanvas();
    // A root rectangle driven by its canvas takes no layout from a parent; all others are placed
    // inside parent_rect.
    if (driving && driving->DrivesRootRect()) {
        driving->DriveRoot();
    } else {
        rt.ApplyLayout(parent_rect);
    }
    if (ContentSizeFitter* fitter = Enabled(rt.parts().fitter)) fitter->Apply();
    if (LayoutGroup* group = Enabled(rt.parts().layout_group)) group->Arrange();
    // Read only after the fitter and the group have run, so that the children are laid out against
    // the final rectangle.
    const Rect r = rt.rect();
    // A child without a RectTransform ends the descent: nothing below it is laid out.
    for (Transform* child : go.transform().children())
        if (RectTransform* crt = child->gameObject().GetComponent<RectTransform>()) LayoutNode(*crt, r);
}

void UiSystem::UpdateLayout() {
    for (Canvas* canvas : RootCanvases()) {
        const RectTransform* parent = canvas->rectTransform().parentRectTransform();
        LayoutNode(canvas->rectTransform(), parent ? parent->rect() : Rect{});
    }
}

// ---- drawing -------------------------------------------------------------------------------

void UiSystem::DrawNode(GameObject& go, const WalkState& parent, DrawList2D& list, bool root) {
    // Testing activeSelf is enough, as the walk never gets below an inactive ancestor.
    if (!go.activeSelf()) return;
    // A copy, so that matrix, alpha and clip changes reach this object's subtree but not its
    // siblings.
    WalkState state = parent;
    // The root's own Transform is replaced: by the screen placement, or (world space) by the
    // list's world matrix.
    if (!root) state.matrix = parent.matrix * LocalMatrix(go.transform());
    RectTransform* rt = go.GetComponent<RectTransform>();
    ApplyGroup(rt, state);
    Mask* mask = rt ? Enabled(rt->parts().mask) : nullptr;
    Graphic* graphic = rt ? Enabled(rt->parts().graphic) : nullptr;
    // A mask with showMaskGraphic off skips its own drawing yet still clips its children further
    // down.
    if (graphic && rt && (!mask || mask->showMaskGraphic) && state.alpha > 0) {
        const UiMesh& mesh = graphic->GetMesh();
        const math::Color tint = graphic->tintColor();
        const float alpha = tint.a * state.alpha;
        if (!mesh.Empty() && alpha > 0) {
            const math::Mat4& m = state.matrix;
            // Marks where this graphic's vertices start. It serves both to shift the mesh's
            // indices and to take the vertices back if the graphic is clipped away.
            const auto base = static_cast<std::uint32_t>(list.vertices.size());
            float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
            for (const UiVertex& v : mesh.vertices) {
                Vertex2D out;
                // A column-major transform with z left out, since mesh vertices lie in the plane z
                // = 0.
                out.x = m.m[0] * v.x + m.m[4] * v.y + m.m[12];
                out.y = m.m[1] * v.x + m.m[5] * v.y + m.m[13];
                out.u = v.u;
                out.v = v.v;
                // The tint is applied to the copies in the list, so the graphic's own mesh stays
                // as it was.
                const math::Color c = v.color.ToColor() * math::Color(tint.r, tint.g, tint.b, alpha);
                out.rgba = Pack(c.ToColor32());
                x0 = std::min(x0, out.x);
                y0 = std::min(y0, out.y);
                x1 = std::max(x1, out.x);
                y1 = std::max(y1, out.y);
                list.vertices.push_back(out);
            }
            // Graphics wholly outside their clip rectangle are dropped.
            if (state.clipped && !state.clip.Overlaps(Rect::MinMax(x0, y0, x1, y1))) {
                // No indices have been added yet, so cutting the vertices back undoes everything.
                list.vertices.resize(base);
            } else {
                std::shared_ptr<const engine::Image> texture = graphic->mainTexture();
                const float cx = state.clipped ? state.clip.x : 0, cy = state.clipped ? state.clip.y : 0;
                // Zero size stands for no clip in these commands. A clip that has collapsed to
                // nothing is raised to 0.001 so that it is not taken for an unclipped graphic.
                const float cw = state.clipped ? std::max(state.clip.width, 1e-3f) : 0;
                const float ch = state.clipped ? std::max(state.clip.height, 1e-3f) : 0;
                DrawCommand2D* last = list.commands.empty() ? nullptr : &list.commands.back();
                // Only the last command can be extended. Joining an earlier one with the same
                // texture would draw this graphic beneath those that came in between.
                if (!last || last->texture != texture || last->clip_x != cx || last->clip_y != cy ||
                    last->clip_w != cw || last->clip_h != ch) {
                    DrawCommand2D cmd;
                    cmd.texture = texture;
                    cmd.clip_x = cx;
                    cmd.clip_y = cy;
                    cmd.clip_w = cw;
                    cmd.clip_h = ch;
                    cmd.first_index = static_cast<std::uint32_t>(list.indices.size());
                    list.commands.push_back(cmd);
                    last = &list.commands.back();
                }
                // Mesh indices count from 0 within the graphic; base turns them into positions in
                // the shared vertex list.
                for (std::uint32_t i : mesh.indices) list.indices.push_back(base + i);
                last->index_count += static_cast<std::uint32_t>(mesh.indices.size());
            }
        }
    }
    // Comes after the object's own graphic, so a mask clips its descendants but not itself. Nested
    // masks narrow the clip to what they have in common.
    if (rt && (mask || Enabled(rt->parts().rect_mask))) {
        const Rect b = Bounds(state.matrix, rt->rect());
        state.clip = state.clipped ? Rect::Intersect(state.clip, b) : b;
        state.clipped = true;
    }
    // Depth first after the object's own graphic: children cover their parent, and later siblings
    // cover earlier ones.
    for (Transform* child : go.transform().children()) DrawNode(child->gameObject(), state, list, false);
}

void UiSystem::Rebuild() {
    // Layout has to precede the walk, because meshes and clip boxes are built from the rectangles.
    UpdateLayout();
    const std::vector<Canvas*> roots = RootCanvases();
    if (lists_.size() < roots.size()) lists_.resize(roots.size());
    lists_.resize(roots.size());
    for (std::size_t i = 0; i < roots.size(); ++i) {
        Canvas& canvas = *roots[i];
        // The entries were sorted at the end of the previous rebuild, so this one may have served
        // another canvas. Its list is cleared for reuse and its sort keys are set afresh.
        CanvasList& entry = lists_[i];
        if (!entry.list) entry.list = std::make_unique<DrawList2D>();
        DrawList2D& list = *entry.list;
        list.Clear();
        entry.world = !canvas.IsScreenSpace();
        entry.sorting_order = canvas.sortingOrder();
        for (const CanvasEntry& e : canvases_)
            if (e.canvas.Get() == &canvas) entry.sequence = e.sequence;
        list.sort_order = canvas.sortingOrder();
        list.world_space = entry.world;
        list.world_matrix = entry.world ? canvas.transform().localToWorldMatrix() : math::Mat4::Identity();
        WalkState root;
        root.matrix = RootMatrix(canvas);
        DrawNode(canvas.gameObject(), root, list, true);
    }
    // World-space lists come first and so lie behind the screen ones, then the lower sorting
    // order, then the earlier registration.
    std::stable_sort(lists_.begin(), lists_.end(), [](const CanvasList& a, const CanvasList& b) {
        if (a.world != b.world) return a.world;
        if (a.sorting_order != b.sorting_order) return a.sorting_order < b.sorting_order;
        return a.sequence < b.sequence;
    });
    overlay_->EndFrame(*overlay_list_);
}

void UiSystem::EndOfFrame() { Rebuild(); }

// The pointers stay owned by this object, and the next Rebuild refills the lists behind them. The
// overlay goes last, on top of the canvases.
void UiSystem::CollectDrawLists(std::vector<const DrawList2D*>& out) const {
    for (const CanvasList& e : lists_)
        if (e.list && !e.list->commands.empty()) out.push_back(e.list.get());
    if (overlay_list_ && !overlay_list_->commands.empty()) out.push_back(overlay_list_.get());
}

// ---- raycasts ------------------------------------------------------------------------------

void UiSystem::RaycastNode(GameObject& go, const WalkState& parent, RaycastQuery& query, bool root) {
    // Follows the same steps as DrawNode for matrix, group and clip; a change to one walk must be
    // made in the other, or clicks will no longer match the picture. Alpha is not tested here, so
    // a graphic faded out by a group can still be hit.
    if (!go.activeSelf()) return;
    WalkState state = parent;
    if (!root) state.matrix = parent.matrix * LocalMatrix(go.transform());
    RectTransform* rt = go.GetComponent<RectTransform>();
    ApplyGroup(rt, state);
    Graphic* graphic = rt ? Enabled(rt->parts().graphic) : nullptr;
    // Counts each enabled graphic, even one that cannot be hit, so depth follows the drawing
    // order.
    if (graphic) ++query.depth;
    if (graphic && rt && state.blocks_raycasts && graphic->raycastTarget() &&
        (!state.clipped || state.clip.Contains(query.point))) {
        // The inverse matrix takes the screen point into the graphic's local space, where Raycast
        // expects it.
        const math::Vec3 local = state.matrix.Inverse().MultiplyPoint3x4({query.point.x, query.point.y, 0});
        if (graphic->Raycast({local.x, local.y})) {
            RaycastResult r;
            r.gameObject = Ref<GameObject>(&go);
            r.sortingOrder = query.sorting_order;
            r.depth = query.depth;
            r.screenPosition = query.point;
            query.out->push_back(r);
        }
    }
    if (rt && (Enabled(rt->parts().mask) || Enabled(rt->parts().rect_mask))) {
        const Rect b = Bounds(state.matrix, rt->rect());
        state.clip = state.clipped ? Rect::Intersect(state.clip, b) : b;
        state.clipped = true;
    }
    for (Transform* child : go.transform().children()) RaycastNode(child->gameObject(), state, query, false);
}

void UiSystem::Raycast(math::Vec2 screen_point, std::vector<RaycastResult>& out) {
    // Results already in the vector keep their place; only those added from here on are sorted.
    const std::size_t first = out.size();
    // Canvases in drawing order, sharing one depth count, so that among canvases of one sorting
    // order the later one is in front.
    std::vector<std::pair<Canvas*, std::uint64_t>> roots;
    for (Canvas* canvas : RootCanvases()) {
        if (!canvas->IsScreenSpace()) continue;
        GraphicRaycaster* raycaster = canvas->GetComponent<GraphicRaycaster>();
        if (!raycaster || !raycaster->enabled()) continue;
        std::uint64_t sequence = 0;
        for (const CanvasEntry& e : canvases_)
            if (e.canvas.Get() == canvas) sequence = e.sequence;
        roots.emplace_back(canvas, sequence);
    }
    std::stable_sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) {
        if (a.first->sortingOrder() != b.first->sortingOrder()) return a.first->sortingOrder() < b.first->sortingOrder();
        return a.second < b.second;
    });
    // One query serves all the canvases, so depth keeps counting: if the first canvas holds three
    // graphics, those of the second come after them and win at equal sorting order.
    RaycastQuery query;
    query.point = screen_point;
    query.out = &out;
    for (const auto& [canvas, sequence] : roots) {
        canvas->DriveRoot();
        query.sorting_order = canvas->sortingOrder();
        WalkState root;
        root.matrix = RootMatrix(*canvas);
        RaycastNode(canvas->gameObject(), root, query, true);
    }
    // Front to back, the reverse of drawing: a hit with sorting order 5 and depth 1 comes before
    // one with order 0 and depth 9.
    std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        return a.depth > b.depth;
    });
}

}  // namespace engine::ui
