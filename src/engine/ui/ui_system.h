// UiSystem: the engine subsystem behind the widget tree. At the end of every frame it lays out
// each root canvas (rectangles from anchors, layout groups, content size fitters) and builds one
// DrawList2D per root canvas, which the renderer draws: screen canvases in pixels from the
// bottom-left corner, world-space canvases in canvas units placed by their world_matrix. It
// answers the event system's raycasts and holds the optional scene raycaster and the
// diagnostics overlay.
//
// Add it once per engine: engine.AddSubsystem<engine::ui::UiSystem>().
//
// For the renderer: draw each list's commands in order with straight alpha blending, colour =
// texture x vertex colour (plain vertex colour without a texture), no depth test for screen
// lists and no face culling (mirrored graphics and the overlay come wound the other way). Text
// glyphs sample the font atlas, whose colour is white and whose alpha is the coverage; textures
// are addressed with v = 0 at their top row, as engine::Image stores them.
#pragma once

#include <climits>
#include <memory>
#include <vector>

#include "engine/core/draw_list_2d.h"
#include "engine/core/ref.h"
#include "engine/core/subsystem.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/rect.h"
#include "math/mat4.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Canvas;
class DebugOverlay;
class EventSystem;
class RectTransform;
class ScenePointerRaycaster;

class UiSystem final : public Subsystem {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;

    // The engine's UiSystem, or nullptr.
    static UiSystem* Get(Engine& engine);

    void EndOfFrame() override;

    // Lays out every root canvas now (the frame does this at its end).
    void UpdateLayout();
    // Lays out and rebuilds the draw lists now (the frame does this at its end).
    void Rebuild();

    // The lists built at the end of the last frame, in drawing order: world-space canvases,
    // then screen canvases by ascending sortingOrder (ties in creation order), then the
    // diagnostics overlay. The pointers stay valid until the next frame's end.
    void CollectDrawLists(std::vector<const DrawList2D*>& out) const;

    // Graphics under a screen point that take pointer events, front first (screen canvases with
    // a GraphicRaycaster; world-space canvases are not hit).
    void Raycast(math::Vec2 screen_point, std::vector<RaycastResult>& out);

    // The app's scene raycaster for presses that hit no UI element; nullptr removes it.
    void SetSceneRaycaster(std::unique_ptr<ScenePointerRaycaster> raycaster);
    ScenePointerRaycaster* sceneRaycaster() const { return scene_raycaster_.get(); }

    // The diagnostics overlay: a null overlay (draws nothing) until one is set.
    DebugOverlay& debugOverlay() { return *overlay_; }
    void SetDebugOverlay(std::unique_ptr<DebugOverlay> overlay);

    EventSystem* currentEventSystem() const;

    // Registration, done by the components themselves.
    void RegisterCanvas(Canvas& canvas);
    void UnregisterCanvas(Canvas& canvas);
    void RegisterEventSystem(EventSystem& system);
    void UnregisterEventSystem(EventSystem& system);

private:
    struct CanvasEntry {
        Ref<Canvas> canvas;
        std::uint64_t sequence = 0;
    };
    struct CanvasList {
        std::unique_ptr<DrawList2D> list;
        int sorting_order = 0;
        std::uint64_t sequence = 0;
        bool world = false;
    };
    struct WalkState {
        math::Mat4 matrix = math::Mat4::Identity();
        Rect clip;
        bool clipped = false;
        float alpha = 1;
        bool blocks_raycasts = true;
    };
    struct RaycastQuery {
        math::Vec2 point;
        int sorting_order = 0;
        int depth = 0;
        std::vector<RaycastResult>* out = nullptr;
    };

    std::vector<Canvas*> RootCanvases();
    void LayoutNode(RectTransform& rt, const Rect& parent_rect);
    void DrawNode(GameObject& go, const WalkState& parent, DrawList2D& list, bool root);
    void RaycastNode(GameObject& go, const WalkState& parent, RaycastQuery& query, bool root);
    static math::Mat4 RootMatrix(Canvas& canvas);

    std::vector<CanvasEntry> canvases_;
    std::vector<Ref<EventSystem>> event_systems_;
    std::uint64_t next_sequence_ = 1;
    std::vector<CanvasList> lists_;
    std::unique_ptr<DrawList2D> overlay_list_;
    std::unique_ptr<ScenePointerRaycaster> scene_raycaster_;
    std::unique_ptr<DebugOverlay> overlay_;
};

}  // namespace engine::ui
