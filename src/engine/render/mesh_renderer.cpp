/*
 * Keeps a renderer's mesh and material pointers current and reports each swap to its registry.
 * MeshFilter pushes its mesh into the MeshRenderer on the same object, so drawing never has to
 * look the filter up. Enabling adds the renderer to the render system's registry and disabling
 * removes it.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer_registry.h"

namespace engine {

void NotifyRendererChanged(MeshRenderer& renderer) {
    if (renderer.registry_) renderer.registry_->Changed(renderer);
}

void MeshRenderer::SetSharedMaterial(MaterialPtr material) {
    material_ = std::move(material);
    own_material_ = false;
    NotifyRendererChanged(*this);
}

void MeshRenderer::SetMesh(MeshPtr mesh) {
    mesh_ = std::move(mesh);
    NotifyRendererChanged(*this);
}

// Later calls return the same copy without notifying, because the pointer no longer changes.
// SetSharedMaterial drops that copy and clears the flag, so the next call here copies again.
Material& MeshRenderer::material() {
    if (!own_material_) {
        auto copy = std::make_shared<Material>();
        if (material_) {
            copy->CopyPropertiesFrom(*material_);
            copy->name = material_->name + " (Instance)";
        }
        material_ = std::move(copy);
        own_material_ = true;
        NotifyRendererChanged(*this);
    }
    return *material_;
}

void MeshFilter::SetSharedMesh(MeshPtr mesh) {
    mesh_ = std::move(mesh);
    if (auto* r = gameObject().GetComponent<MeshRenderer>()) r->SetMesh(mesh_);
}

void MeshFilter::Created() {
    if (auto* r = gameObject().GetComponent<MeshRenderer>()) r->SetMesh(mesh_);
}

void MeshFilter::Destroyed() {
    if (auto* r = gameObject().GetComponent<MeshRenderer>()) r->SetMesh(nullptr);
}

// Mirrors MeshFilter::Created: whichever of the two components is created second finds the other,
// so either order links the mesh.
void MeshRenderer::Created() {
    if (auto* f = gameObject().GetComponent<MeshFilter>()) SetMesh(f->sharedMesh());
}

Bounds MeshRenderer::bounds() const {
    const MeshPtr& m = mesh();
    if (!m) return {};
    return m->bounds().Transformed(transform().localToWorldMatrix());
}

void MeshRenderer::Enabled() {
    if (auto* rs = engine().GetSubsystem<RenderSystem>()) rs->renderers().Add(*this);
}

void MeshRenderer::Disabled() {
    if (auto* rs = engine().GetSubsystem<RenderSystem>()) rs->renderers().Remove(*this);
}

}  // namespace engine
