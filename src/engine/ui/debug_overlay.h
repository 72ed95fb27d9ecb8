// DebugOverlay: the immediate-mode drawing surface of the diagnostics overlay (frame rate, time
// scale slider, error list). Callers issue their controls every frame, from AfterFrame or
// earlier; the UiSystem turns what was issued into the topmost draw list at the end of the
// frame. Rectangles here are in screen pixels with the origin at the TOP-left, y down, as is
// usual for immediate-mode interfaces; font sizes are in pixels (0: the overlay's default).
//
// NullDebugOverlay draws nothing and reports no clicks (headless default); ImGuiDebugOverlay
// (imgui_debug_overlay.h) is the real one.
#pragma once

#include <string_view>

#include "engine/core/draw_list_2d.h"

namespace engine::ui {

struct OverlayRect {
    float x = 0, y = 0, width = 0, height = 0;
};

class DebugOverlay {
public:
    virtual ~DebugOverlay() = default;

    // False for the null overlay: callers may skip building their texts.
    virtual bool Active() const = 0;
    // A label; simple rich text (<b>, <color=...>) is honoured.
    virtual void Label(OverlayRect rect, std::string_view text, float font_size = 0) = 0;
    // A button; true in the frame it was clicked.
    virtual bool Button(OverlayRect rect, std::string_view label, float font_size = 0) = 0;
    // A horizontal slider; returns the (possibly changed) value, clamped to [min, max].
    virtual float HorizontalSlider(OverlayRect rect, float value, float min, float max) = 0;
    // A scrolling block of text (an error list); true in the frame it was clicked.
    virtual bool ScrollingText(OverlayRect rect, std::string_view text, float font_size = 0) = 0;
    // Whether the pointer is over or holding one of this frame's controls: the event system
    // then leaves the press to the overlay.
    virtual bool WantsPointer() const = 0;

    // Called by the UiSystem at the end of each frame: the frame's controls as triangles, in the
    // screen coordinates of DrawList2D (pixels, bottom-left origin).
    virtual void EndFrame(DrawList2D& out) = 0;
};

class NullDebugOverlay final : public DebugOverlay {
public:
    bool Active() const override { return false; }
    void Label(OverlayRect, std::string_view, float) override {}
    bool Button(OverlayRect, std::string_view, float) override { return false; }
    float HorizontalSlider(OverlayRect, float value, float min, float max) override {
        return value < min ? min : (value > max ? max : value);
    }
    bool ScrollingText(OverlayRect, std::string_view, float) override { return false; }
    bool WantsPointer() const override { return false; }
    void EndFrame(DrawList2D& out) override { out.Clear(); }
};

}  // namespace engine::ui
