// RendererRegistry: the enabled MeshRenderers of one engine, grouped for drawing.
//
// Renderers at rest are kept in batches keyed by (mesh, material, layer, shadow flags, spatial
// chunk); each batch holds an instance buffer that changes only when a member joins, leaves or
// moves, so a static map is uploaded once and then drawn with one call per batch. A renderer
// whose pose changed leaves its batch and is drawn from per-frame groups (one per mesh,
// material, layer and flags) until it has not moved for `settle_frames` frames.
//
// Renderers that ask for it (MeshRenderer::mergeInChunk) and whose mesh is small are batched
// by (material, layer, shadow flags, chunk) alone: their batch draws one mesh holding all of
// their triangles in world space, so a chunk of blocks of many shapes is one draw call per
// material. A member joining is appended; a member leaving rebuilds its chunk's mesh.
// Merged renderers whose materials differ only in their main texture (the same shader, colour,
// tiling, texture size and sampling, nothing else set) share one batch further: their textures
// become the layers of one TextureArray held by a material standing for them all, and each
// copied vertex carries its material's layer. A map of many block materials then costs one
// draw call per chunk, not one per chunk and material; it looks the same.
//
// A frame costs by what changed, not by what is registered: batched renderers are looked at
// only when their transform, mesh, material, layer or shadow flags report a change (or their
// batch's mesh was edited); renderers outside batches are looked at every frame.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/transform.h"
#include "engine/render/bounds.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_device.h"

namespace engine {

class MeshRenderer;

class RendererRegistry final : private TransformListener {
public:
    struct Group {
        MeshPtr mesh;
        MaterialPtr material;
        int layer = 0;
        bool cast_shadows = true;
        bool receive_shadows = true;
        Bounds bounds;  // of every instance, world space
    };
    struct Batch : Group {
        std::shared_ptr<InstanceBuffer> buffer = std::make_shared<InstanceBuffer>();
        std::vector<std::uint32_t> entries;  // registry slots
        bool dirty = false;  // listed for rebuilding in the next Update
        std::uint64_t mesh_version = 0;  // of `mesh`, when its members were last looked at
        // A merged batch: `mesh` is `merged`, its members' triangles in world space in compact
        // vertices (Mesh::compact), drawn as one identity instance. `built` members are in it; a member left: rebuild it whole.
        std::shared_ptr<Mesh> merged;
        std::size_t built = 0;
        bool rebuild = false;
        // The members' meshes and their versions when last built (held, so they stay valid).
        std::vector<std::pair<MeshPtr, std::uint64_t>> sources;
    };
    // Meshes with more vertices than this stay instanced even when they ask to be merged.
    static constexpr std::size_t kMergeVertexLimit = 256;
    struct DynamicGroup : Group {
        std::vector<InstanceData> instances;
    };

    explicit RendererRegistry(float chunk_size = 32, int settle_frames = 30);
    // Lets go of the renderers still registered, so that another registry may take them.
    ~RendererRegistry();
    RendererRegistry(const RendererRegistry&) = delete;
    RendererRegistry& operator=(const RendererRegistry&) = delete;

    void Add(MeshRenderer& renderer);
    void Remove(MeshRenderer& renderer);
    std::size_t size() const { return entries_.size(); }
    // The renderer's mesh, material or shadow flags changed: look at it in the next Update.
    void Changed(const MeshRenderer& renderer);

    // Brings batches and groups up to date with the renderers' meshes, materials, layers,
    // shadow flags and poses. Call once per frame before drawing.
    void Update();

    const std::vector<std::unique_ptr<Batch>>& batches() const { return batches_; }
    // Grows whenever a batch changed (a member joined, left, moved or was rekeyed), so that
    // what was drawn from the batches (a shadow map) can be kept while it stays the same.
    std::uint64_t batchesVersion() const { return batches_version_; }
    const std::vector<DynamicGroup>& dynamicGroups() const { return dynamic_groups_; }
    float chunkSize() const { return chunk_size_; }

private:
    struct Key {
        const Mesh* mesh;
        const Material* material;
        int layer;
        std::uint8_t flags;
        int cx, cy, cz;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Entry {
        MeshRenderer* renderer = nullptr;
        const Mesh* mesh = nullptr;
        const Material* material = nullptr;
        const Material* drawn = nullptr;  // material, or the family's when merged across materials
        std::uint16_t array_layer = 0;    // in the family's texture array
        std::uint64_t mesh_version = 0;
        int layer = 0;
        std::uint8_t flags = 0;  // 1 casts, 2 receives, 4 merged
        std::uint64_t version = 0;
        bool fresh = true;      // not looked at by Update yet
        bool drawable = false;  // has a mesh with triangles and a material
        math::Mat4 model = math::Mat4::Identity();
        Bounds bounds;
        int batch = -1;
        std::uint32_t slot = 0;
        int still = 0;  // frames without moving
        bool queued = false;  // listed in pending_ for the next Update
    };

    void TransformChanged(Transform& transform, std::uint32_t cookie) override;
    void Queue(std::uint32_t index);
    void Look(std::uint32_t index);  // brings one entry up to date
    Key KeyOf(const Entry& e) const;
    void Insert(std::uint32_t index);
    void Detach(std::uint32_t index);
    void RemoveBatch(int batch);
    void MarkDirty(int batch);
    void RebuildGroups();
    void BuildMerged(Batch& batch);
    // The material a merged renderer of `material` is batched and drawn with, and its layer.
    struct Drawn {
        const Material* material;
        std::uint16_t layer;
    };
    Drawn FamilyOf(const MaterialPtr& material);
    // Follows edits of the materials in families (and of their textures): a texture swapped
    // for a like one replaces its layer; any other edit takes the material out of its family.
    void WatchFamilies();
    // Whether a mesh drawn by a batch was edited since the last Update (then every batch is
    // looked at); otherwise a frame does not visit the batches at all.
    bool AnyBatchMeshEdited();
    void Watch(const MeshPtr& mesh);
    void RewatchAll();

    float chunk_size_;
    int settle_frames_;
    std::vector<Entry> entries_;
    std::vector<std::unique_ptr<Batch>> batches_;
    std::vector<Key> batch_keys_;  // parallel to batches_
    std::unordered_map<Key, int, KeyHash> batch_index_;
    std::vector<std::uint32_t> dynamic_;
    // Entries to look at in the next Update (a hint: an entry counts only while `queued`).
    std::vector<std::uint32_t> pending_;
    std::vector<std::uint32_t> work_;
    // Batches whose instances or merged mesh must be rebuilt (a hint: a batch counts only while
    // `dirty`; indices may repeat or be stale).
    std::vector<int> dirty_;
    // Every mesh some batch draws or merges, with the version last seen: a few dozen meshes
    // shared by thousands of batches. May hold meshes no batch uses any more until the next
    // RewatchAll.
    struct Watched {
        std::weak_ptr<const Mesh> mesh;
        const Mesh* raw = nullptr;
        std::uint64_t version = 0;
    };
    std::vector<Watched> watched_;
    std::size_t watched_after_rewatch_ = 0;
    // Materials that merge across: a family per shader, colour, tiling and texture format.
    struct FamilyKey {
        MaterialShader shader;
        math::Color color;
        math::Vec4 st;
        int width, height;
        TextureFilter filter;
        TextureWrap wrap;
        bool operator==(const FamilyKey&) const = default;
    };
    struct Family {
        FamilyKey key;
        MaterialPtr material;
        std::shared_ptr<TextureArray> array;
    };
    struct Member {
        std::weak_ptr<const Material> material;
        int family = -1;  // -1: does not merge across
        std::uint16_t layer = 0;
        std::uint64_t version = 0;  // of the material when looked at
        TexturePtr texture;  // its main texture when it joined: pixel edits leave `version` alone
        std::uint64_t texture_version = 0;
    };
    static bool KeyOfMaterial(const Material& material, FamilyKey& key);
    std::vector<Family> families_;
    std::unordered_map<const Material*, Member> members_;
    std::uint64_t batches_version_ = 1;
    std::vector<DynamicGroup> dynamic_groups_;
};

}  // namespace engine
