// ImGuiDebugOverlay: the diagnostics overlay on Dear ImGui. Only ImGui's core is used (no GL
// backend): its draw data becomes the overlay's DrawList2D, with ImGui's font atlas (DejaVu Sans
// when present) as texture, so the renderer draws it like any other UI list and it also works
// headless. The mouse (or the first touch) from the engine's Input drives it.
//
// Each overlay owns its own ImGui context, so several engines in one process do not interfere.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/image.h"
#include "engine/ui/debug_overlay.h"

struct ImGuiContext;
struct ImFont;

namespace engine {
class Engine;
}

namespace engine::ui {

class ImGuiDebugOverlay final : public DebugOverlay {
public:
    explicit ImGuiDebugOverlay(Engine& engine, float font_size = 18);
    ~ImGuiDebugOverlay() override;
    ImGuiDebugOverlay(const ImGuiDebugOverlay&) = delete;
    ImGuiDebugOverlay& operator=(const ImGuiDebugOverlay&) = delete;

    bool Active() const override { return true; }
    void Label(OverlayRect rect, std::string_view text, float font_size = 0) override;
    bool Button(OverlayRect rect, std::string_view label, float font_size = 0) override;
    float HorizontalSlider(OverlayRect rect, float value, float min, float max) override;
    bool ScrollingText(OverlayRect rect, std::string_view text, float font_size = 0) override;
    bool WantsPointer() const override;
    void EndFrame(DrawList2D& out) override;

    const std::shared_ptr<engine::Image>& atlas() const { return atlas_; }

private:
    class Scope;
    void EnsureFrame();
    void PlaceItem(OverlayRect rect, float font_size);

    Engine& engine_;
    ImGuiContext* context_ = nullptr;
    ImFont* regular_ = nullptr;
    ImFont* bold_ = nullptr;
    float font_size_;
    std::shared_ptr<engine::Image> atlas_;
    bool in_frame_ = false;
    int widget_ = 0;
    bool any_active_ = false;
    std::vector<OverlayRect> rects_;       // this frame's controls
    std::vector<OverlayRect> last_rects_;  // last frame's, for WantsPointer
};

}  // namespace engine::ui
