// RenderSystem: the engine subsystem that draws the scene at the end of every frame.
//
// Each frame it brings the renderer batches up to date, draws the sun's shadow map around the
// main camera when shadows are on, then every enabled camera in depth order: clear, sky, opaque
// batches, moving renderers, particles, transparent surfaces, and the world-space 2D lists
// (signs, name tags). Screen-space 2D lists (the UI) are drawn last over the whole screen, by
// ascending sort order. Screenshots requested during a frame are taken of that frame.
//
// The device decides what "drawing" means: GL33Device draws, NullDevice only counts.
//
// With SetSkipUnchangedFrames on (the windowed client), a frame that would give the same picture
// as the one last drawn is neither drawn nor presented: no camera, the same screen size and
// the same 2D lists, byte for byte, textures' versions included. A static menu then costs only
// its logic; software GL spends tens of milliseconds of CPU a frame on its full-screen layers.
// A requested capture always draws its frame.
//
// With SetDrawOnlyCapturedFrames on (scripted offscreen runs, picture tests: nobody watches their
// frames), only frames with a capture asked for are drawn. The others still collect their 2D
// lists and bring the batches up to date, so that a drawn frame is the one it would have been.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/draw_list_2d.h"
#include "engine/core/ref.h"
#include "engine/core/subsystem.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer_registry.h"

namespace engine {

class Camera;
class ParticleBurst;

// Scene-wide drawing settings.
struct RenderSettings {
    MaterialPtr skybox;  // the sky of cameras that clear to the skybox (see sky_material.h)
    math::Color ambientLight{0.42f, 0.44f, 0.5f, 1};
    Ref<Light> sun;      // unset: the brightest enabled directional light
    bool fog = false;
    math::Color fogColor{0.72f, 0.84f, 0.95f, 1};
    float fogStartDistance = 60;
    float fogEndDistance = 350;
};

struct RenderSystemOptions {
    float chunk_size = 32;  // world units per side of a batching chunk
    int settle_frames = 30; // frames a moved renderer waits before rejoining its chunk
    int quality_level = 3;
};

class RenderSystem final : public Subsystem {
public:
    RenderSystem(Engine& engine, std::unique_ptr<RenderDevice> device, RenderSystemOptions options = {});
    ~RenderSystem() override;

    RenderDevice& device() { return *device_; }
    RenderSettings& settings() { return settings_; }
    QualitySettings& quality() { return quality_; }
    RendererRegistry& renderers() { return renderers_; }

    // Sources of 2D lists (the UI's canvases). Each is asked once per frame, while drawing, to
    // append the lists to draw; the lists must stay valid until the source is asked again.
    using DrawListSource = std::function<void(std::vector<const DrawList2D*>&)>;
    void AddDrawListSource(DrawListSource source);

    // Hands the pixels of the next frame drawn to `done` (an empty image on a device without
    // pixels).
    void CaptureNextFrame(std::function<void(const Image&)> done);
    // Saves the next frame as a PNG; `done` gets "" or the reason it failed.
    void RequestScreenshot(std::string path, std::function<void(const std::string& error)> done = {});

    // Particle bursts register themselves while enabled.
    void AddParticleBurst(ParticleBurst& burst);
    void RemoveParticleBurst(ParticleBurst& burst);

    // The light that lights the scene this frame, or nullptr.
    Light* ActiveSun() const;
    const DeviceStats& lastFrameStats() const { return device_->lastFrameStats(); }
    // Frames drawn; frames skipped as unchanged are counted apart.
    std::uint64_t framesRendered() const { return frames_rendered_; }
    std::uint64_t framesSkipped() const { return frames_skipped_; }

    void SetSkipUnchangedFrames(bool skip) { skip_unchanged_ = skip; }
    // Draws only the frames a capture or screenshot was asked for (see the top).
    void SetDrawOnlyCapturedFrames(bool only) { draw_only_captured_ = only; }
    // The next frame is drawn whatever it holds: the window's pixels were lost (uncovered,
    // resized, restored).
    void Invalidate() { last_signature_.clear(); }

    void Render() override;

private:
    void DrawShadows(Light& sun, const Camera& focus, SceneLighting& lighting);
    void DrawCamera(std::size_t index, Camera& camera, const SceneLighting& lighting,
                    const std::vector<const DrawList2D*>& world_lists);

    std::unique_ptr<RenderDevice> device_;
    RenderSettings settings_;
    QualitySettings quality_;
    RendererRegistry renderers_;
    std::vector<ParticleBurst*> particles_;
    std::vector<DrawListSource> list_sources_;
    std::vector<std::function<void(const Image&)>> captures_;
    std::vector<const DrawList2D*> lists_;
    std::vector<InstanceData> scratch_;
    // What each camera (in drawing order) saw of the batches last frame: while its view and the
    // batches stay the same, a frame draws the kept lists instead of culling and sorting anew.
    struct CulledView {
        math::Mat4 view_projection = math::Mat4::Zero();
        math::Vec3 eye;
        std::uint32_t mask = 0;
        std::uint64_t batches_version = 0;
        std::vector<const RendererRegistry::Batch*> opaque;                         // nearest first
        std::vector<std::pair<float, const RendererRegistry::Batch*>> transparent;  // with distances
        bool Same(const math::Mat4& vp, math::Vec3 e, std::uint32_t m, std::uint64_t version) const {
            return batches_version == version && mask == m && eye.x == e.x && eye.y == e.y && eye.z == e.z &&
                   std::equal(vp.m, vp.m + 16, view_projection.m);
        }
    };
    std::vector<CulledView> culled_;
    std::vector<std::pair<float, const RendererRegistry::Batch*>> opaque_;
    // What the last shadow map was drawn from; while all of it stays the same the map is kept.
    struct ShadowKey {
        math::Mat4 light_view_projection = math::Mat4::Zero();
        int map_size = 0;
        std::uint32_t caster_mask = 0;
        std::uint64_t batches_version = 0;
        bool operator==(const ShadowKey& o) const {
            return map_size == o.map_size && caster_mask == o.caster_mask && batches_version == o.batches_version &&
                   std::equal(light_view_projection.m, light_view_projection.m + 16, o.light_view_projection.m);
        }
    };
    ShadowKey last_shadow_;
    // Whether this frame's picture is the last drawn one's (see SetSkipUnchangedFrames); keeps
    // this frame's signature for the next.
    bool SameAsLastFrame(int width, int height, bool has_cameras, const std::vector<const DrawList2D*>& screen_lists);
    bool skip_unchanged_ = false;
    bool draw_only_captured_ = false;
    std::vector<unsigned char> signature_, last_signature_;
    // The textures the signatures name, held so that no other image can take an address in them.
    std::vector<std::shared_ptr<const Image>> textures_, last_textures_;
    std::uint64_t frames_rendered_ = 0;
    std::uint64_t frames_skipped_ = 0;
};

}  // namespace engine
