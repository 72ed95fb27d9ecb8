/*
 * Tallies draws per frame without touching a GPU. BeginFrame zeroes the counters and EndFrame
 * publishes them as the last frame's; in between, the shadow-pass flag decides which counters a
 * mesh draw raises.
 */
#include "engine/render/null_device.h"

namespace engine {

void NullDevice::BeginFrame(int width, int height) {
    StartStats();
    width_ = width;
    height_ = height;
}

bool NullDevice::BeginShadowPass(int map_size, const math::Mat4&) {
    in_shadow_pass_ = true;
    // Kept across frames: after a 1024 pass, ReuseShadowMap accepts 1024 and refuses 2048.
    shadow_map_size_ = map_size;
    ++stats_.shadow_passes;
    return true;
}

void NullDevice::BeginView(const ViewSetup& view, const SceneLighting& lighting) {
    in_shadow_pass_ = false;
    last_view_ = view;
    last_lighting_ = lighting;
}

void NullDevice::Count(const Mesh* mesh, std::size_t instances) {
    if (!mesh || instances == 0 || mesh->IndexCount() == 0) return;
    if (in_shadow_pass_) {
        ++stats_.shadow_draw_calls;
        return;
    }
    // Ten instances of a 12-triangle box add 1 draw call, 10 instances and 120 triangles; shadow
    // draws return above with only their call counted.
    ++stats_.draw_calls;
    stats_.instances += static_cast<std::int64_t>(instances);
    stats_.triangles += static_cast<std::int64_t>(instances * mesh->TriangleCount());
}

void NullDevice::DrawMesh(const MeshPtr& mesh, const Material&, const InstanceBufferPtr& instances, bool) {
    Count(mesh.get(), instances ? instances->instances.size() : 0);
}

void NullDevice::DrawMesh(const MeshPtr& mesh, const Material&, std::span<const InstanceData> instances, bool) {
    Count(mesh.get(), instances.size());
}

void NullDevice::DrawList(const DrawList2D& list, const math::Mat4&) {
    for (const DrawCommand2D& c : list.commands)
        if (c.index_count > 0) ++stats_.list_draws;
}

}  // namespace engine
