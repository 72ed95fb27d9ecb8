// NullDevice: a RenderDevice that draws nothing and counts everything, for headless runs,
// tests and benchmarks. Draw calls are counted exactly as the GL device would make them.
#pragma once

#include "engine/render/render_device.h"

namespace engine {

class NullDevice final : public RenderDevice {
public:
    std::string_view name() const override { return "null"; }
    bool producesPixels() const override { return false; }

    void BeginFrame(int width, int height) override;
    bool BeginShadowPass(int map_size, const math::Mat4& light_view_projection) override;
    void EndShadowPass() override { in_shadow_pass_ = false; }
    bool ReuseShadowMap(int map_size) override { return map_size == shadow_map_size_; }
    void BeginView(const ViewSetup& view, const SceneLighting& lighting) override;
    void Clear(const Viewport&, const math::Color*, bool) override {}
    void DrawSky(const Material&) override { ++stats_.sky_draws; }
    void DrawMesh(const MeshPtr& mesh, const Material& material, const InstanceBufferPtr& instances,
                  bool receive_shadows) override;
    void DrawMesh(const MeshPtr& mesh, const Material& material, std::span<const InstanceData> instances,
                  bool receive_shadows) override;
    void BeginOverlay() override {}
    void DrawList(const DrawList2D& list, const math::Mat4& view_projection) override;
    Image ReadPixels() override { return {}; }
    void EndFrame() override { FinishStats(); }

    // What the last BeginView said, for tests.
    const ViewSetup& lastView() const { return last_view_; }
    const SceneLighting& lastLighting() const { return last_lighting_; }
    int frameWidth() const { return width_; }
    int frameHeight() const { return height_; }

private:
    void Count(const Mesh* mesh, std::size_t instances);

    bool in_shadow_pass_ = false;
    int shadow_map_size_ = 0;
    int width_ = 0, height_ = 0;
    ViewSetup last_view_;
    SceneLighting last_lighting_;
};

}  // namespace engine
