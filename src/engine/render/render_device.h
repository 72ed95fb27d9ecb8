// RenderDevice: what the renderer asks of a graphics backend. RenderSystem works out what to
// draw (cameras, batches, lights, lists) and calls these in a fixed order each frame:
//
//   BeginFrame
//     [BeginShadowPass, DrawMesh..., EndShadowPass]      depth from the sun, when shadows are on
//     per camera: BeginView, Clear, [DrawSky], DrawMesh..., DrawList... (world-space lists)
//     BeginOverlay, DrawList...                           screen-space lists
//     [ReadPixels]
//   EndFrame                                              shows the frame
//
// Resources are not created explicitly: meshes, images and instance buffers are CPU objects
// held by std::shared_ptr, and a device uploads each the first time it is drawn, again when its
// version changes, and frees the upload soon after the last owner lets it go. A device owns
// every GPU object it makes and frees them all when it is destroyed.
//
// Two devices exist: NullDevice (counts, draws nothing: headless runs and benchmarks) and
// GL33Device (OpenGL 3.3 core).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/draw_list_2d.h"
#include "engine/core/image.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "math/color.h"
#include "math/mat4.h"
#include "math/vec3.h"

namespace engine {

// One copy of a mesh: where it is and a colour multiplied into it.
struct InstanceData {
    math::Mat4 model = math::Mat4::Identity();
    std::uint32_t tint = 0xffffffffu;  // packed like MeshVertex::color
};

// Instances kept across frames (a batch of static blocks), uploaded once per version.
struct InstanceBuffer {
    std::vector<InstanceData> instances;
    std::uint64_t version = 1;
    void Changed() { ++version; }
};
using InstanceBufferPtr = std::shared_ptr<const InstanceBuffer>;

// Pixels, origin at the bottom-left of the screen.
struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Viewport&) const = default;
};

struct ViewSetup {
    math::Mat4 view = math::Mat4::Identity();        // world -> eye (see math/mat4.h)
    math::Mat4 projection = math::Mat4::Identity();  // eye -> clip
    math::Vec3 camera_position;
    Viewport viewport;
};

enum class ShadowQuality : std::uint8_t { None, Hard, Soft };

struct SceneLighting {
    math::Vec3 sun_direction{0, -1, 0};  // the way the sun's light travels (unit)
    math::Color sun_color = math::Color::Black();  // colour times intensity; black: no sun
    math::Color ambient{0.4f, 0.4f, 0.45f, 1};
    ShadowQuality shadows = ShadowQuality::None;   // None unless a shadow pass ran this frame
    float shadow_strength = 1;
    math::Mat4 shadow_matrix = math::Mat4::Identity();  // world -> the shadow pass's clip space
    bool fog = false;
    math::Color fog_color;
    float fog_start = 50, fog_end = 300;  // world units from the camera
};

struct DeviceStats {
    int draw_calls = 0;         // mesh draws in views (one per batch, instanced)
    int shadow_draw_calls = 0;  // mesh draws in the shadow pass
    int shadow_passes = 0;      // shadow maps drawn (a map still valid is reused instead)
    int sky_draws = 0;
    int list_draws = 0;         // draw commands of 2D lists
    std::int64_t instances = 0;
    std::int64_t triangles = 0;
    int uploads = 0;            // meshes, textures and instance buffers sent to the GPU
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    virtual std::string_view name() const = 0;
    // The graphics adapter as the driver names it (OpenGL's renderer string); "" when there is none.
    virtual std::string adapterName() const { return {}; }
    // False for devices that draw nothing (ReadPixels then gives an empty image).
    virtual bool producesPixels() const = 0;

    virtual void BeginFrame(int width, int height) = 0;
    // Starts drawing depth from the light; false when the device cannot (then draw no shadow
    // casters and tell BeginView no shadows).
    virtual bool BeginShadowPass(int map_size, const math::Mat4& light_view_projection) = 0;
    virtual void EndShadowPass() = 0;
    // Keeps the map of the last shadow pass for this frame instead of drawing it again (nothing
    // that casts has moved); false when there is no such map of that size.
    virtual bool ReuseShadowMap(int map_size) = 0;
    virtual void BeginView(const ViewSetup& view, const SceneLighting& lighting) = 0;
    // Clears the viewport's colour (when `color` is given) and/or depth.
    virtual void Clear(const Viewport& viewport, const math::Color* color, bool depth) = 0;
    virtual void DrawSky(const Material& sky) = 0;
    // One draw of every instance. In the shadow pass only depth is written.
    virtual void DrawMesh(const MeshPtr& mesh, const Material& material, const InstanceBufferPtr& instances,
                          bool receive_shadows) = 0;
    virtual void DrawMesh(const MeshPtr& mesh, const Material& material, std::span<const InstanceData> instances,
                          bool receive_shadows) = 0;
    // Screen-space overlay: the whole screen, pixel coordinates, no depth.
    virtual void BeginOverlay() = 0;
    // A 2D list; in a view it is depth-tested against the scene (world-space lists).
    virtual void DrawList(const DrawList2D& list, const math::Mat4& view_projection) = 0;
    // The frame drawn so far, row 0 at the top; empty on devices without pixels.
    virtual Image ReadPixels() = 0;
    virtual void EndFrame() = 0;

    // Texture filtering for textures uploaded from now on.
    void SetMipmaps(bool on) { mipmaps_ = on; }

    // Counts of the last finished frame, and of the one being drawn.
    const DeviceStats& lastFrameStats() const { return last_stats_; }
    const DeviceStats& frameStats() const { return stats_; }

protected:
    void StartStats() { stats_ = {}; }
    void FinishStats() { last_stats_ = stats_; }

    DeviceStats stats_;
    DeviceStats last_stats_;
    bool mipmaps_ = true;
};

}  // namespace engine
