/*
 * Runs an ImGui frame that opens lazily: the first control drawn after EndFrame starts it,
 * together with one bare window over the whole screen, and later controls are placed in that
 * window by absolute position. EndFrame closes the window, renders, and turns ImGui's vertices,
 * indices and clip boxes into the engine's draw list, flipping y on the way. Interactive controls
 * record their rectangles as they are drawn; EndFrame hands these on as last frame's, and
 * WantsPointer tests them together with the active-widget flag. ImGui's current context is global
 * state, so calls switch to this overlay's context and put the caller's back afterwards.
 */
#include "engine/ui/imgui_debug_overlay.h"

#include <algorithm>
#include <cstdlib>
#include <climits>
#include <filesystem>
#include <string>

#include <imgui.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/rich_text.h"
#include "math/utf8_text.h"

namespace engine::ui {

// Makes this overlay's context current for the duration of a call.
class ImGuiDebugOverlay::Scope {
public:
    explicit Scope(ImGuiContext* ctx) : previous_(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(ctx); }
    ~Scope() { ImGui::SetCurrentContext(previous_); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    // Null when no context was current; SetCurrentContext accepts null, so that state is restored
    // as well.
    ImGuiContext* previous_;
};

namespace {

std::string FontDir() {
    // An unset and an empty variable both select the default directory.
    const char* env = std::getenv("ORVIK_FONT_DIR");
    return (env && *env) ? env : "/usr/share/fonts/truetype/dejavu";
}

ImU32 ToImColor(const math::Color& c) {
    const math::Color32 c32 = c.ToColor32();
    return IM_COL32(c32.r, c32.g, c32.b, c32.a);
}

// The pointer ImGui follows: the first touch, else the mouse. Position in top-left coordinates.
void PointerState(Engine& engine, float& x, float& y, bool& down, float& wheel) {
    Input& input = engine.input();
    // Input counts y from the bottom and ImGui from the top, hence h - y: on a screen 600 high a
    // touch at y 100 becomes 500.
    const float h = static_cast<float>(engine.screen().height());
    wheel = input.MouseScrollDelta().y;
    if (!input.Pointers().empty()) {
        const Pointer& p = input.Pointers().front();
        x = p.position.x;
        y = h - p.position.y;
        // A touch that ended or was cancelled may still be listed; it counts as released, so ImGui
        // sees the release at the touch's own position.
        down = p.phase != PointerPhase::Ended && p.phase != PointerPhase::Canceled;
        return;
    }
    x = input.MousePosition().x;
    y = h - input.MousePosition().y;
    down = input.GetMouseButton(0);
}

}  // namespace

ImGuiDebugOverlay::ImGuiDebugOverlay(Engine& engine, float font_size) : engine_(engine), font_size_(font_size) {
    // Read before CreateContext, which makes the new context current when there was none; read
    // later, the restore at the end would leave this overlay's context current.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // Null names turn off ImGui's settings file and default log file, so the overlay writes
    // neither into the working directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    const std::string dir = FontDir();
    // With an error_code, exists() reports a path it cannot query as absent instead of throwing.
    std::error_code ec;
    if (std::filesystem::exists(dir + "/DejaVuSans.ttf", ec)) {
        regular_ = io.Fonts->AddFontFromFileTTF((dir + "/DejaVuSans.ttf").c_str(), font_size_);
        if (std::filesystem::exists(dir + "/DejaVuSans-Bold.ttf", ec))
            bold_ = io.Fonts->AddFontFromFileTTF((dir + "/DejaVuSans-Bold.ttf").c_str(), font_size_);
    }
    // Without the regular file ImGui's built-in font steps in, and without a bold one bold runs
    // use the regular face, so Label can push either pointer unchecked.
    if (!regular_) regular_ = io.Fonts->AddFontDefault();
    if (!bold_) bold_ = regular_;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // Builds the atlas from the fonts added so far, so fonts must be added before this call. The
    // pixels stay ImGui's property and are copied below, four bytes per texel: 512 x 64 texels are
    // 131072 bytes.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    atlas_ = std::make_shared<engine::Image>("ImGui font atlas", w, h);
    atlas_->wrap = TextureWrap::Clamp;
    std::copy(pixels, pixels + static_cast<std::size_t>(w) * h * 4, atlas_->rgba.begin());
    // Only a marker: EndFrame gives each command atlas_ as its texture and does not read this id.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(1)));
    ImGui::StyleColorsDark();
    ImGui::SetCurrentContext(previous);
}

ImGuiDebugOverlay::~ImGuiDebugOverlay() {
    if (!context_) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    if (in_frame_) ImGui::EndFrame();
    ImGui::DestroyContext(context_);
    // The previous context may be the one just destroyed; null is set then, so that no dangling
    // pointer becomes current.
    ImGui::SetCurrentContext(previous == context_ ? nullptr : previous);
}

// Does nothing while a frame is open. It works on ImGui's current context, so callers create their
// Scope first.
void ImGuiDebugOverlay::EnsureFrame() {
    if (in_frame_) return;
    ImGuiIO& io = ImGui::GetIO();
    const Screen& screen = engine_.screen();
    io.DisplaySize = ImVec2(static_cast<float>(screen.width()), static_cast<float>(screen.height()));
    // ImGui needs a positive time step, so a delta of zero is raised to 0.1 ms.
    io.DeltaTime = std::max(engine_.time().UnscaledDelta(), 1e-4f);
    float x = 0, y = 0, wheel = 0;
    bool down = false;
    PointerState(engine_, x, y, down, wheel);
    io.MousePos = ImVec2(x, y);
    io.MouseDown[0] = down;
    io.MouseWheel = wheel;
    ImGui::NewFrame();
    // At the origin and without padding or border, window coordinates equal screen coordinates,
    // which lets PlaceItem use a rectangle unchanged.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::Begin("##orvik_overlay", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoScrollWithMouse);
    // Begin has already taken both values; popping them here gives ScrollingText's child window
    // the normal padding and border again.
    ImGui::PopStyleVar(2);
    in_frame_ = true;
    // Numbering restarts with each frame, so controls drawn in the same order keep their ids,
    // which ImGui needs to match a press with its release.
    widget_ = 0;
    rects_.clear();
}

// A font_size of 0 or less means the overlay's own size. Otherwise the scale is relative to the
// size the fonts were baked at: 36 on a font baked at 18 gives 2. The scale sticks to the window,
// so callers that pass a size reset it to 1 when done.
void ImGuiDebugOverlay::PlaceItem(OverlayRect rect, float font_size) {
    ImGui::SetCursorPos(ImVec2(rect.x, rect.y));
    ImGui::SetWindowFontScale(font_size > 0 ? font_size / font_size_ : 1.0f);
}

// Labels are not recorded in rects_, so a label by itself does not claim the pointer.
void ImGuiDebugOverlay::Label(OverlayRect rect, std::string_view text, float font_size) {
    Scope scope(context_);
    EnsureFrame();
    PlaceItem(rect, font_size);
    // Read after PlaceItem, so that the line step includes the font scale.
    const float line_height = ImGui::GetTextLineHeight();
    float y = rect.y;
    // Runs of one style become separate text items set side by side; lines start below each other.
    const std::vector<StyledChar> chars = ParseRichText(text, true);
    std::size_t i = 0;
    // The inclusive bound gives an empty text or a trailing line break one empty pass; the
    // increment after each line then moves i past the size and ends the loop.
    while (i <= chars.size()) {
        ImGui::SetCursorPos(ImVec2(rect.x, y));
        bool first = true;
        while (i < chars.size() && chars[i].cp != U'\n') {
            const StyledChar& head = chars[i];
            std::string run;
            // Colours are compared only when the run has one, so differing color values in
            // uncoloured text do not split it.
            while (i < chars.size() && chars[i].cp != U'\n' && chars[i].bold == head.bold &&
                   chars[i].has_color == head.has_color && (!head.has_color || chars[i].color == head.color)) {
                math::AppendUtf8(run, chars[i].cp);
                ++i;
            }
            // Zero spacing joins this run to the one before; the first run keeps the cursor
            // position set for the line.
            if (!first) ImGui::SameLine(0, 0);
            first = false;
            ImGui::PushFont(head.bold ? bold_ : regular_);
            if (head.has_color) ImGui::PushStyleColor(ImGuiCol_Text, ToImColor(head.color));
            ImGui::TextUnformatted(run.data(), run.data() + run.size());
            if (head.has_color) ImGui::PopStyleColor();
            ImGui::PopFont();
        }
        ++i;  // past the line break (or the end)
        y += line_height;
    }
    ImGui::SetWindowFontScale(1);
}

bool ImGuiDebugOverlay::Button(OverlayRect rect, std::string_view label, float font_size) {
    Scope scope(context_);
    EnsureFrame();
    PlaceItem(rect, font_size);
    // The counter keeps buttons with the same label apart, since ImGui derives ids from the label
    // and the id stack.
    ImGui::PushID(widget_++);
    const std::string text(label);
    const bool clicked = ImGui::Button(text.c_str(), ImVec2(rect.width, rect.height));
    // Gathers presses during the frame, so WantsPointer knows of a held control before EndFrame
    // recomputes the flag.
    any_active_ = any_active_ || ImGui::IsItemActive();
    ImGui::PopID();
    ImGui::SetWindowFontScale(1);
    rects_.push_back(rect);
    return clicked;
}

// ImGui edits the local copy of value; the caller keeps the state by passing the result back in
// the next frame.
float ImGuiDebugOverlay::HorizontalSlider(OverlayRect rect, float value, float min, float max) {
    Scope scope(context_);
    EnsureFrame();
    PlaceItem(rect, 0);
    ImGui::PushID(widget_++);
    ImGui::PushItemWidth(rect.width);
    ImGui::SliderFloat("##slider", &value, min, max, "");
    any_active_ = any_active_ || ImGui::IsItemActive();
    ImGui::PopItemWidth();
    ImGui::PopID();
    rects_.push_back(rect);
    // A value that arrives out of range is not corrected while nobody drags the slider, so it is
    // clamped here: 12 in a range of 0 to 10 returns 10.
    return value < min ? min : (value > max ? max : value);
}

bool ImGuiDebugOverlay::ScrollingText(OverlayRect rect, std::string_view text, float font_size) {
    Scope scope(context_);
    EnsureFrame();
    PlaceItem(rect, 0);
    ImGui::PushID(widget_++);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 200));
    ImGui::BeginChild("##scroll", ImVec2(rect.width, rect.height), true);
    // Font scale belongs to a window, so the child needs its own; the outer window was left at 1
    // by passing 0 to PlaceItem.
    ImGui::SetWindowFontScale(font_size > 0 ? font_size / font_size_ : 1.0f);
    ImGui::PushTextWrapPos(0);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
    // Asked before EndChild, while the child is still the current window, so a click counts only
    // over the text box.
    const bool clicked = ImGui::IsWindowHovered() && ImGui::IsMouseClicked(0);
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::PopID();
    rects_.push_back(rect);
    return clicked;
}

// Uses the previous frame's rectangles, so it can be asked before this frame's controls are drawn.
// Edges count as inside. An active control claims the pointer wherever it is, so a slider dragged
// beyond its rectangle keeps it.
bool ImGuiDebugOverlay::WantsPointer() const {
    if (any_active_) return true;
    float x = 0, y = 0, wheel = 0;
    bool down = false;
    PointerState(engine_, x, y, down, wheel);
    for (const OverlayRect& r : last_rects_)
        if (x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height) return true;
    return false;
}

void ImGuiDebugOverlay::EndFrame(DrawList2D& out) {
    out.Clear();
    out.sort_order = INT_MAX;
    // No control was drawn since the last call: the list stays empty, and old rectangles must not
    // go on claiming the pointer.
    if (!in_frame_) {
        last_rects_.clear();
        any_active_ = false;
        return;
    }
    Scope scope(context_);
    ImGui::End();
    ImGui::Render();
    in_frame_ = false;
    last_rects_.swap(rects_);
    rects_.clear();
    // Replaces what the controls gathered with ImGui's final answer, so a released control lets go
    // of the pointer here.
    any_active_ = ImGui::IsAnyItemActive();

    const ImDrawData* data = ImGui::GetDrawData();
    if (!data) return;
    const float h = data->DisplaySize.y;
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImDrawList* list = data->CmdLists[l];
        // Each ImGui list numbers its vertices from its own start, while the output shares one
        // array. If the first list brought 100 vertices, index 3 of the second becomes 103, plus
        // the command's own vertex offset.
        const auto base = static_cast<std::uint32_t>(out.vertices.size());
        for (const ImDrawVert& v : list->VtxBuffer) out.vertices.push_back({v.pos.x, h - v.pos.y, v.uv.x, v.uv.y, v.col});
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;
            DrawCommand2D c;
            c.texture = atlas_;
            c.clip_x = cmd.ClipRect.x;
            // ImGui gives the clip box as two corners with y down; the output takes the lower
            // corner and a size with y up. At height 600 a box from y 100 to 150 becomes clip_y
            // 450 and clip_h 50.
            c.clip_y = h - cmd.ClipRect.w;
            c.clip_w = std::max(0.0f, cmd.ClipRect.z - cmd.ClipRect.x);
            c.clip_h = std::max(0.0f, cmd.ClipRect.w - cmd.ClipRect.y);
            if (c.clip_w <= 0 || c.clip_h <= 0) continue;
            c.first_index = static_cast<std::uint32_t>(out.indices.size());
            for (unsigned int i = 0; i < cmd.ElemCount; ++i)
                out.indices.push_back(base + cmd.VtxOffset + list->IdxBuffer[static_cast<int>(cmd.IdxOffset + i)]);
            c.index_count = cmd.ElemCount;
            out.commands.push_back(c);
        }
    }
}

}  // namespace engine::ui
