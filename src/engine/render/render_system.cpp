/*
 * Draws each frame in a fixed order: collect the 2D lists, decide whether the frame can be
 * skipped, bring the batches up to date, draw the sun's shadow map, then the cameras, the overlay
 * and finally the captures. The registry's batches and moving groups feed both the shadow pass and
 * the cameras, so its update has to precede both. Work is reused between frames through three
 * stored keys: the byte signature of the 2D lists, the shadow key and one culled view per camera
 * slot. The last two include the registry's batch version, which is how they notice that batches
 * changed.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/frustum.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_burst.h"
#include "engine/render/png.h"

namespace engine {
namespace {

// The range test has to come first, because shifting a 32-bit value by 32 or more, or by a
// negative count, is undefined. With mask 5 (binary 101), layers 0 and 2 pass and layer 1 does
// not.
bool InMask(std::uint32_t mask, int layer) { return layer >= 0 && layer < 32 && (mask >> layer) & 1u; }

// Distance from a point to the nearest point of a box (0 inside it).
float NearestDistance(const Bounds& b, math::Vec3 p) {
    // Clamping the point to the box on each axis gives the nearest point. For a box from 0 to 1 on
    // every axis and p = (3, 0.5, 0.5) that is (1, 0.5, 0.5), so the distance is 2.
    const math::Vec3 nearest = math::Vec3::Min(math::Vec3::Max(p, b.min), b.max);
    return math::Vec3::Distance(nearest, p);
}

// Turns the light's wish into what the quality level permits: soft falls back to hard, while hard
// and none pass unchanged. The return after the switch serves only values outside the enumeration.
ShadowQuality ToShadowQuality(LightShadows s, bool soft_allowed) {
    switch (s) {
    case LightShadows::None: return ShadowQuality::None;
    case LightShadows::Hard: return ShadowQuality::Hard;
    case LightShadows::Soft: return soft_allowed ? ShadowQuality::Soft : ShadowQuality::Hard;
    }
    return ShadowQuality::None;
}

}  // namespace

RenderSystem::RenderSystem(Engine& engine, std::unique_ptr<RenderDevice> device, RenderSystemOptions options)
    : Subsystem(engine), device_(std::move(device)), quality_(options.quality_level),
      renderers_(options.chunk_size, options.settle_frames) {
    // Renderers and bursts enabled before the system existed register now.
    engine.ForEachObject([this](GameObject& go) {
        for (MeshRenderer* r : go.GetComponents<MeshRenderer>())
            if (r->IsActiveAndEnabled()) renderers_.Add(*r);
        for (ParticleBurst* p : go.GetComponents<ParticleBurst>())
            if (p->IsActiveAndEnabled()) AddParticleBurst(*p);
    });
}

RenderSystem::~RenderSystem() = default;

// Empty functions are dropped here because Render calls each source without testing it, and
// calling an empty std::function throws.
void RenderSystem::AddDrawListSource(DrawListSource source) {
    if (source) list_sources_.push_back(std::move(source));
}

void RenderSystem::CaptureNextFrame(std::function<void(const Image&)> done) {
    if (done) captures_.push_back(std::move(done));
}

// Built on CaptureNextFrame, so the file is written and `done` is called from within the Render
// that draws the frame, not from this call. Failures are logged even when no `done` was given.
void RenderSystem::RequestScreenshot(std::string path, std::function<void(const std::string&)> done) {
    CaptureNextFrame([path = std::move(path), done = std::move(done)](const Image& image) {
        std::string error = image.Empty() ? "this renderer has no pixels to save (headless)" : SavePng(image, path);
        if (!error.empty()) Log::Error("Screenshot " + path + ": " + error);
        if (done) done(error);
    });
}

// Keeps a plain pointer, so a burst has to be removed before it is destroyed. The search prevents
// a second entry, which would draw the burst twice in each view.
void RenderSystem::AddParticleBurst(ParticleBurst& burst) {
    if (std::find(particles_.begin(), particles_.end(), &burst) == particles_.end()) particles_.push_back(&burst);
}

void RenderSystem::RemoveParticleBurst(ParticleBurst& burst) {
    particles_.erase(std::remove(particles_.begin(), particles_.end(), &burst), particles_.end());
}

// A sun set by hand wins only while it is active and belongs to this engine; otherwise the most
// intense directional light is taken. The strict comparison keeps the first of equally intense
// ones.
Light* RenderSystem::ActiveSun() const {
    if (Light* s = settings_.sun.Get(); s && s->IsActiveAndEnabled() && &s->engine() == &engine()) return s;
    Light* best = nullptr;
    for (Light* l : Light::AllLights(engine()))
        if (l->type == LightType::Directional && (!best || l->intensity > best->intensity)) best = l;
    return best;
}

void RenderSystem::Render() {
    Screen& screen = engine().screen();
    const int width = screen.width(), height = screen.height();

    // Sources are asked before either skip test, since the comparison needs this frame's screen
    // lists and a source may count on being asked every frame.
    lists_.clear();
    for (auto& source : list_sources_) source(lists_);
    std::vector<const DrawList2D*> world_lists, screen_lists;
    for (const DrawList2D* l : lists_) {
        if (!l) continue;
        (l->world_space ? world_lists : screen_lists).push_back(l);
    }
    // The stable sort keeps lists of equal order in the sequence their sources appended them, so
    // overlapping ones do not swap places from frame to frame.
    auto by_order = [](const DrawList2D* a, const DrawList2D* b) { return a->sort_order < b->sort_order; };
    std::stable_sort(world_lists.begin(), world_lists.end(), by_order);
    std::stable_sort(screen_lists.begin(), screen_lists.end(), by_order);
    const std::vector<Camera*> cameras = Camera::AllCameras(engine());
    if (draw_only_captured_ && captures_.empty()) {
        renderers_.Update();  // moving renderers settle by frames, drawn or not
        ++frames_skipped_;
        return;
    }
    // World-space lists need no comparison: only DrawCamera draws them, and without a camera it is
    // not called.
    if (skip_unchanged_ && captures_.empty() && SameAsLastFrame(width, height, !cameras.empty(), screen_lists)) {
        ++frames_skipped_;
        return;
    }

    device_->SetMipmaps(quality_.current().mipmaps);
    device_->BeginFrame(width, height);
    // Has to run before the shadow pass and the cameras, which both walk the batches and groups
    // that this call rebuilds.
    renderers_.Update();

    SceneLighting lighting;
    lighting.ambient = settings_.ambientLight;
    lighting.fog = settings_.fog;
    lighting.fog_color = settings_.fogColor;
    lighting.fog_start = settings_.fogStartDistance;
    lighting.fog_end = settings_.fogEndDistance;
    Light* sun = ActiveSun();
    if (sun) {
        lighting.sun_direction = sun->transform().forward().Normalized();
        lighting.sun_color = sun->color * sun->intensity;
        lighting.shadow_strength = std::clamp(sun->shadowStrength, 0.0f, 1.0f);
        // One shadow map serves all cameras of the frame and is placed around this one. With
        // neither a main camera nor any other there is nothing to place it around, so no shadows
        // are drawn.
        const Camera* focus = Camera::Main(engine());
        if (!focus && !cameras.empty()) focus = cameras.front();
        if (sun->shadows != LightShadows::None && quality_.current().shadows && focus)
            DrawShadows(*sun, *focus, lighting);
    }

    // Slots go by drawing position, not by camera. If cameras change places, the stored view no
    // longer matches and the slot is simply culled again.
    culled_.resize(cameras.size());
    for (std::size_t i = 0; i < cameras.size(); ++i) DrawCamera(i, *cameras[i], lighting, world_lists);

    device_->BeginOverlay();
    if (!screen_lists.empty()) {
        // Maps one unit to one pixel, so screen lists hold their positions in pixels of the whole
        // screen.
        const math::Mat4 pixels = math::Mat4::Ortho(0, static_cast<float>(width), 0, static_cast<float>(height), -1, 1);
        for (const DrawList2D* l : screen_lists) device_->DrawList(*l, pixels);
    }

    // Read once for all requests, after the overlay so that the UI is in the picture, and before
    // the frame is ended.
    if (!captures_.empty()) {
        const Image frame = device_->ReadPixels();
        // The list is emptied before the callbacks run: one that asks for another capture then
        // adds to the next frame's list instead of growing the vector being walked.
        auto captures = std::move(captures_);
        captures_.clear();
        for (auto& done : captures) done(frame);
    }
    device_->EndFrame();
    ++frames_rendered_;
}

bool RenderSystem::SameAsLastFrame(int width, int height, bool has_cameras,
                                   const std::vector<const DrawList2D*>& screen_lists) {
    // A 3D view moves with almost everything in the scene: only a frame of 2D lists alone is
    // compared.
    if (has_cameras) {
        // Forgetting the signature makes the first frame without cameras draw. A new signature
        // holds at least the width and height, so it cannot equal an empty one.
        last_signature_.clear();
        last_textures_.clear();
        return false;
    }
    signature_.clear();
    textures_.clear();
    auto add = [this](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        signature_.insert(signature_.end(), bytes, bytes + size);
    };
    add(&width, sizeof width);
    add(&height, sizeof height);
    for (const DrawList2D* l : screen_lists) {
        add(&l->sort_order, sizeof l->sort_order);
        // The counts go in ahead of the arrays, so that bytes moving from one array to its
        // neighbour cannot produce the same signature.
        const std::size_t counts[] = {l->vertices.size(), l->indices.size(), l->commands.size()};
        add(counts, sizeof counts);
        if (!l->vertices.empty()) add(l->vertices.data(), l->vertices.size() * sizeof(Vertex2D));
        if (!l->indices.empty()) add(l->indices.data(), l->indices.size() * sizeof(std::uint32_t));
        for (const DrawCommand2D& c : l->commands) {
            const Image* texture = c.texture.get();
            // The address alone would miss an image edited in place; its version tells the two
            // states apart.
            const std::uint64_t version = texture ? texture->version : 0;
            const float clip[] = {c.clip_x, c.clip_y, c.clip_w, c.clip_h};
            const std::uint32_t range[] = {c.first_index, c.index_count};
            if (texture) textures_.push_back(c.texture);
            add(&texture, sizeof texture);
            add(&version, sizeof version);
            add(clip, sizeof clip);
            add(range, sizeof range);
        }
    }
    const bool same = signature_ == last_signature_;
    // The swap stores this frame's data as the last and leaves the older buffers to be cleared and
    // refilled by the next call, which saves allocating them again. Textures of the older frame
    // are held until then.
    std::swap(signature_, last_signature_);
    std::swap(textures_, last_textures_);
    return same;
}

// Fits an orthographic box around the ground ahead of the focus camera and draws the casters into
// it as seen along the sun's direction. On success it fills in the shadow quality and matrix; if
// the device refuses the pass, both stay as the caller set them.
void RenderSystem::DrawShadows(Light& sun, const Camera& focus, SceneLighting& lighting) {
    const QualityPreset& q = quality_.current();
    const int map_size = quality_.expensive().shadow_map_size;
    // The centre lies one radius ahead of the camera, so the area reaches from the camera to the
    // full shadow distance. A distance of 80 gives radius 40, a centre 40 units ahead and a square
    // 80 units wide.
    const float radius = q.shadow_distance * 0.5f;
    const float depth_margin = 100;  // casters well above the covered area still throw shadows into it
    const math::Vec3 dir = lighting.sun_direction;
    // Looking almost straight up or down, the direction is nearly parallel to the usual up vector
    // and would leave the rotation undefined, so another one is used.
    const math::Quat rot = math::Quat::LookRotation(dir, std::fabs(dir.y) > 0.99f ? math::Vec3::Forward() : math::Vec3::Up());
    math::Vec3 centre = focus.transform().position() + focus.transform().forward() * radius;
    // Snap the covered square to whole shadow texels so that shadow edges do not crawl as the
    // camera moves.
    const float texel = 2 * radius / static_cast<float>(map_size);
    // Snapping is done in the light's own axes, where x and y run along the map's texels. With a
    // texel of 0.04, x = 1.23 becomes 30 texels, or 1.2. Depth is left alone, as it does not shift
    // the texel grid.
    math::Vec3 local = rot.Inverse() * centre;
    local.x = std::floor(local.x / texel) * texel;
    local.y = std::floor(local.y / texel) * texel;
    centre = rot * local;
    // The eye stands back by the radius plus the margin and the far plane lies at twice that, so
    // the centre falls in the middle of the depth range: with radius 40, 140 of 280.
    const math::Vec3 eye = centre - dir * (radius + depth_margin);
    const math::Mat4 light_view = math::Mat4::WorldToCamera(eye, rot);
    const math::Mat4 light_proj = math::Mat4::Ortho(-radius, radius, -radius, radius, 0.1f, 2 * (radius + depth_margin));
    const math::Mat4 light_vp = light_proj * light_view;
    // A static scene under a still sun keeps its shadow map: drawing it again would give the
    // same picture. Anything moving (a frame group exists) draws it anew.
    const ShadowKey key{light_vp, map_size, sun.cullingMask, renderers_.batchesVersion()};
    if (renderers_.dynamicGroups().empty() && key == last_shadow_ && device_->ReuseShadowMap(map_size)) {
        lighting.shadows = ToShadowQuality(sun.shadows, q.soft_shadows);
        lighting.shadow_matrix = light_vp;
        return;
    }
    // Cleared before the pass begins, so that a refused pass leaves no key claiming that a usable
    // map exists.
    last_shadow_ = {};
    if (!device_->BeginShadowPass(map_size, light_vp)) return;
    last_shadow_ = key;
    const Frustum frustum = Frustum::FromMatrix(light_vp);
    for (const auto& batch : renderers_.batches()) {
        // The sun's mask picks which layers cast shadows, not which receive them. See-through
        // materials cast none.
        if (!batch->cast_shadows || batch->material->IsTransparent() || !InMask(sun.cullingMask, batch->layer)) continue;
        if (!frustum.Intersects(batch->bounds)) continue;
        device_->DrawMesh(batch->mesh, *batch->material, batch->buffer, false);
    }
    for (const auto& group : renderers_.dynamicGroups()) {
        if (!group.cast_shadows || group.material->IsTransparent() || !InMask(sun.cullingMask, group.layer)) continue;
        if (!frustum.Intersects(group.bounds)) continue;
        device_->DrawMesh(group.mesh, *group.material, group.instances, false);
    }
    device_->EndShadowPass();
    lighting.shadows = ToShadowQuality(sun.shadows, q.soft_shadows);
    lighting.shadow_matrix = light_vp;
}

void RenderSystem::DrawCamera(std::size_t index, Camera& camera, const SceneLighting& lighting,
                              const std::vector<const DrawList2D*>& world_lists) {
    ViewSetup view;
    view.viewport = camera.pixelRect();
    // A view without area is skipped before the device is told of it; its culled slot stays as it
    // was.
    if (view.viewport.width <= 0 || view.viewport.height <= 0) return;
    view.view = camera.worldToCameraMatrix();
    view.projection = camera.projectionMatrix();
    view.camera_position = camera.transform().position();
    device_->BeginView(view, lighting);

    // A camera's own sky takes precedence over the scene's. With neither, the background colour
    // cleared below is what shows.
    const MaterialPtr& sky = camera.skybox ? camera.skybox : settings_.skybox;
    switch (camera.clearFlags) {
    case CameraClearFlags::Skybox:
        device_->Clear(view.viewport, &camera.backgroundColor, true);
        if (sky) device_->DrawSky(*sky);
        break;
    case CameraClearFlags::SolidColor:
        device_->Clear(view.viewport, &camera.backgroundColor, true);
        break;
    case CameraClearFlags::Depth:
        // No colour is passed, so what earlier cameras drew stays visible beneath this one.
        device_->Clear(view.viewport, nullptr, true);
        break;
    case CameraClearFlags::Nothing:
        break;
    }

    const math::Mat4 view_proj = view.projection * view.view;
    const Frustum frustum = Frustum::FromMatrix(view_proj);
    const std::uint32_t mask = camera.cullingMask;
    struct Transparent {  // one of batch and dynamic is set
        float distance;
        const RendererRegistry::Batch* batch;
        const RendererRegistry::DynamicGroup* dynamic;
    };
    std::vector<Transparent> transparent;
    // See-through surfaces are ordered by the distance to their centres, unlike opaque batches,
    // which go by the nearest point of their box.
    auto distance_to = [&](const Bounds& b) { return math::Vec3::Distance(b.center(), view.camera_position); };

    // Opaque batches nearest first, so that the depth test spares the shading of what is hidden.
    CulledView& culled = culled_[index];
    // Materials are read as they are drawn, not through the batches: one turned see-through (or
    // back) is sorted anew.
    auto sorted_as_drawn = [&culled] {
        for (const RendererRegistry::Batch* batch : culled.opaque)
            if (batch->material->IsTransparent()) return false;
        for (const auto& [distance, batch] : culled.transparent)
            if (!batch->material->IsTransparent()) return false;
        return true;
    };
    // The order of the two tests matters: the kept lists hold plain batch pointers, which may be
    // followed only once the equal version has shown that no batch was removed. The eye is part of
    // the comparison because the kept distances are measured from it.
    if (!culled.Same(view_proj, view.camera_position, mask, renderers_.batchesVersion()) || !sorted_as_drawn()) {
        culled.view_projection = view_proj;
        culled.eye = view.camera_position;
        culled.mask = mask;
        culled.batches_version = renderers_.batchesVersion();
        culled.opaque.clear();
        culled.transparent.clear();
        opaque_.clear();
        for (const auto& batch : renderers_.batches()) {
            if (!InMask(mask, batch->layer) || !frustum.Intersects(batch->bounds)) continue;
            if (batch->material->IsTransparent()) {
                culled.transparent.push_back({distance_to(batch->bounds), batch.get()});
                continue;
            }
            opaque_.push_back({NearestDistance(batch->bounds, view.camera_position), batch.get()});
        }
        std::sort(opaque_.begin(), opaque_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [distance, batch] : opaque_) culled.opaque.push_back(batch);
    }
    for (const auto& [distance, batch] : culled.transparent) transparent.push_back({distance, batch, nullptr});
    for (const RendererRegistry::Batch* batch : culled.opaque)
        device_->DrawMesh(batch->mesh, *batch->material, batch->buffer, batch->receive_shadows);
    // Moving groups are rebuilt with every registry update, so they are culled afresh for each
    // camera and never enter the kept lists.
    for (const auto& group : renderers_.dynamicGroups()) {
        if (!InMask(mask, group.layer) || !frustum.Intersects(group.bounds)) continue;
        if (group.material->IsTransparent()) {
            transparent.push_back({distance_to(group.bounds), nullptr, &group});
            continue;
        }
        device_->DrawMesh(group.mesh, *group.material, group.instances, group.receive_shadows);
    }
    const math::Quat camera_rotation = camera.transform().rotation();
    for (ParticleBurst* burst : particles_) {
        if (!burst->IsAlive() || !InMask(mask, burst->gameObject().layer())) continue;
        if (!frustum.Intersects(burst->bounds())) continue;
        // One scratch buffer serves all bursts. The instances are built per camera, since they
        // depend on its rotation.
        scratch_.clear();
        burst->BuildInstances(camera_rotation, scratch_);
        device_->DrawMesh(burst->pieceMesh(), *burst->pieceMaterial(), scratch_, true);
    }
    // Farthest first, since blending needs what lies behind to be drawn already. Batches and
    // moving groups are sorted together: a group at distance 12 is drawn between batches at 20 and
    // 5.
    std::sort(transparent.begin(), transparent.end(),
              [](const Transparent& a, const Transparent& b) { return a.distance > b.distance; });
    for (const Transparent& t : transparent) {
        if (t.batch)
            device_->DrawMesh(t.batch->mesh, *t.batch->material, t.batch->buffer, t.batch->receive_shadows);
        else
            device_->DrawMesh(t.dynamic->mesh, *t.dynamic->material, t.dynamic->instances, t.dynamic->receive_shadows);
    }
    for (const DrawList2D* l : world_lists) device_->DrawList(*l, view_proj);
}

}  // namespace engine
