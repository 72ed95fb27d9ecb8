// MeshFilter and MeshRenderer: a mesh on an object and its drawing with a material.
//
// Renderers that share a mesh and a material are drawn together: the renderer groups them by
// spatial chunk into instance buffers, one draw call per chunk and material, so a map of a
// hundred thousand blocks costs draw calls by chunks, not by blocks. A renderer that moves
// is drawn from a per-frame group until it has rested for a while, then rejoins its chunk.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/render/bounds.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshRenderer;

class MeshFilter final : public Component {
public:
    static constexpr bool kDisallowMultiple = true;

    const MeshPtr& sharedMesh() const { return mesh_; }
    void SetSharedMesh(MeshPtr mesh);

protected:
    void Created() override;
    void Destroyed() override;

private:
    MeshPtr mesh_;
};

enum class ShadowCastingMode : std::uint8_t { Off, On };

class RendererRegistry;
void NotifyRendererChanged(MeshRenderer& renderer);

// A drawing setting of a MeshRenderer that reads and assigns like its plain value and tells the
// renderer's registry when it changes (renderers at rest are not looked at otherwise).
template <class T>
class RendererSetting {
public:
    RendererSetting(MeshRenderer& owner, T value) : owner_(&owner), value_(value) {}
    RendererSetting(const RendererSetting&) = delete;
    RendererSetting& operator=(const RendererSetting&) = delete;
    RendererSetting& operator=(T value) {
        if (value != value_) {
            value_ = value;
            NotifyRendererChanged(*owner_);
        }
        return *this;
    }
    operator T() const { return value_; }

private:
    MeshRenderer* owner_;
    T value_;
};

class MeshRenderer final : public Component {
public:
    static constexpr bool kDisallowMultiple = true;

    // The material shared with other renderers (null: nothing is drawn).
    const MaterialPtr& sharedMaterial() const { return material_; }
    void SetSharedMaterial(MaterialPtr material);
    // This renderer's own material: the first call replaces the shared one by a copy named
    // "<name> (Instance)" (a plain Standard material when there was none), so changing it
    // changes this renderer only.
    Material& material();

    RendererSetting<ShadowCastingMode> shadowCastingMode{*this, ShadowCastingMode::On};
    RendererSetting<bool> receiveShadows{*this, true};
    // While at rest, drawn from its chunk's merged mesh (the triangles of every such renderer of
    // the chunk, material, layer and shadow flags copied into one mesh) instead of as an
    // instance of its own mesh: small static pieces of many shapes (blocks) then cost one draw
    // call per chunk and material. Copies cost memory per vertex, so meshes over
    // RendererRegistry::kMergeVertexLimit vertices stay instanced.
    RendererSetting<bool> mergeInChunk{*this, false};

    // The mesh of the MeshFilter on the same object (null when there is none).
    const MeshPtr& mesh() const { return mesh_; }
    // The mesh's box in world space; empty without a mesh.
    Bounds bounds() const;

protected:
    void Created() override;
    void Enabled() override;
    void Disabled() override;

private:
    friend class RendererRegistry;
    friend class MeshFilter;
    friend void NotifyRendererChanged(MeshRenderer& renderer);
    void SetMesh(MeshPtr mesh);
    MaterialPtr material_;
    // The filter's mesh, kept here by the filter: the renderer reads it for every renderer every
    // frame, and one less object to visit matters with a hundred thousand of them.
    MeshPtr mesh_;
    bool own_material_ = false;
    int registry_index_ = -1;  // slot in the render system's registry while enabled
    RendererRegistry* registry_ = nullptr;  // that registry
};

}  // namespace engine
