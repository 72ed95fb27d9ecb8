// GL33Device: the RenderDevice on OpenGL 3.3 core (through libepoxy), drawing into a GlSurface.
//
// Meshes are drawn instanced (one draw call per batch); the Standard shader lights by one
// directional sun, ambient light and a shadow map with 3x3 filtering for soft shadows; the sky is
// a full-screen pass of the gradient sky shader; 2D lists are drawn with alpha blending and
// clipped per command. Every GL object lives in the device and goes with it, while the surface
// (and so the context) is kept alive by the device.
#pragma once

#include <memory>
#include <string>

#include "engine/render/gl_surface.h"
#include "engine/render/render_device.h"

namespace engine {

class GL33Device final : public RenderDevice {
public:
    // Compiles the shaders on the surface's context; nullptr with the reason in `error` when
    // the context is missing or a shader does not build.
    static std::unique_ptr<GL33Device> Create(std::shared_ptr<GlSurface> surface, std::string& error);
    ~GL33Device() override;

    std::string_view name() const override { return "opengl3.3"; }
    std::string adapterName() const override { return adapter_name_; }
    bool producesPixels() const override { return true; }

    void BeginFrame(int width, int height) override;
    bool BeginShadowPass(int map_size, const math::Mat4& light_view_projection) override;
    void EndShadowPass() override;
    bool ReuseShadowMap(int map_size) override;
    void BeginView(const ViewSetup& view, const SceneLighting& lighting) override;
    void Clear(const Viewport& viewport, const math::Color* color, bool depth) override;
    void DrawSky(const Material& sky) override;
    void DrawMesh(const MeshPtr& mesh, const Material& material, const InstanceBufferPtr& instances,
                  bool receive_shadows) override;
    void DrawMesh(const MeshPtr& mesh, const Material& material, std::span<const InstanceData> instances,
                  bool receive_shadows) override;
    void BeginOverlay() override;
    void DrawList(const DrawList2D& list, const math::Mat4& view_projection) override;
    Image ReadPixels() override;
    void EndFrame() override;

    // GPU objects held in the caches (meshes, textures, instance buffers), for leak tests.
    std::size_t CachedObjectCount() const;
    // Drops caches whose CPU owners are gone (also done every few frames).
    void CollectGarbage();

private:
    struct Impl;
    explicit GL33Device(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    std::string adapter_name_;
};

}  // namespace engine
