/*
 * Sorts mesh renderers into batches that share mesh, material, layer, flags and chunk cell, and
 * gathers those that recently moved into groups rebuilt on each update. Additions, edits and
 * transform changes only queue an entry's index; Update later drains the queue through Look, which
 * detaches what changed and puts it into a batch or among the moving ones, and then rebuilds the
 * batches marked dirty. Small meshes may be merged into one mesh per chunk, with like materials
 * joined as layers of a texture array. Entries and batches are kept dense by moving the last into
 * a gap, so indices waiting in a queue can be out of date and are checked when used.
 */
#include "engine/render/renderer_registry.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

std::size_t RendererRegistry::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<const void*>()(k.mesh);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(std::hash<const void*>()(k.material));
    // Flags stay below 8, so multiplying by 31 keeps each pair of layer and flags distinct: layer
    // 2 with flags 5 gives 67.
    mix(static_cast<std::size_t>(k.layer) * 31 + k.flags);
    mix(static_cast<std::size_t>(static_cast<std::uint32_t>(k.cx)));
    mix(static_cast<std::size_t>(static_cast<std::uint32_t>(k.cy)));
    mix(static_cast<std::size_t>(static_cast<std::uint32_t>(k.cz)));
    return h;
}

// A chunk size of zero or less would break the division in KeyOf, so it becomes 32. With zero
// settle frames a moved renderer rejoins a batch in the same update.
RendererRegistry::RendererRegistry(float chunk_size, int settle_frames)
    : chunk_size_(chunk_size > 0 ? chunk_size : 32), settle_frames_(std::max(settle_frames, 0)) {}

// Renderers can outlive the registry, so each one is unhooked: its transform must not call a
// destroyed listener, and its index must read as unregistered.
RendererRegistry::~RendererRegistry() {
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        MeshRenderer& r = *entries_[i].renderer;
        r.transform().RemoveListener(*this, i);
        r.registry_index_ = -1;
        r.registry_ = nullptr;
    }
}

// A renderer that already has an index is left alone. The index doubles as the listener's cookie,
// so a transform change leads straight to its entry. Nothing is read from the renderer here; the
// next Update does that.
void RendererRegistry::Add(MeshRenderer& renderer) {
    if (renderer.registry_index_ >= 0) return;
    const auto index = static_cast<std::uint32_t>(entries_.size());
    renderer.registry_index_ = static_cast<int>(index);
    renderer.registry_ = this;
    Entry e;
    e.renderer = &renderer;
    entries_.push_back(e);
    renderer.transform().AddListener(*this, index);
    Queue(index);
}

void RendererRegistry::Remove(MeshRenderer& renderer) {
    const int index = renderer.registry_index_;
    // The entry must point back at this renderer, or an index that belongs to something else would
    // remove the wrong entry.
    if (index < 0 || static_cast<std::size_t>(index) >= entries_.size() || entries_[static_cast<std::size_t>(index)].renderer != &renderer)
        return;
    // Has to come before the gap is filled: Detach finds the entry, and its neighbours in the
    // batch, by their present indices.
    Detach(static_cast<std::uint32_t>(index));
    renderer.transform().RemoveListener(*this, static_cast<std::uint32_t>(index));
    renderer.registry_index_ = -1;
    renderer.registry_ = nullptr;
    const std::uint32_t last = static_cast<std::uint32_t>(entries_.size() - 1);
    if (static_cast<std::uint32_t>(index) != last) {
        // The last entry takes over the freed index, and everything that names it by index has to
        // follow: the renderer, the transform's cookie, its place in the batch and the queue.
        // Removing 1 of 5 entries turns entry 4 into entry 1.
        Entry& moved = entries_[static_cast<std::size_t>(index)] = entries_[last];
        moved.renderer->registry_index_ = index;
        moved.renderer->transform().ReplaceListenerCookie(*this, last, static_cast<std::uint32_t>(index));
        if (moved.batch >= 0) batches_[static_cast<std::size_t>(moved.batch)]->entries[moved.slot] = static_cast<std::uint32_t>(index);
        // The queue still holds the old index. Update drops that one if it is out of range or its
        // entry is not queued, so the new index has to be added for the change to be seen.
        if (moved.queued) pending_.push_back(static_cast<std::uint32_t>(index));
    }
    entries_.pop_back();
}

void RendererRegistry::Changed(const MeshRenderer& renderer) {
    const int index = renderer.registry_index_;
    if (index >= 0 && static_cast<std::size_t>(index) < entries_.size() && entries_[static_cast<std::size_t>(index)].renderer == &renderer)
        Queue(static_cast<std::uint32_t>(index));
}

void RendererRegistry::TransformChanged(Transform&, std::uint32_t cookie) {
    if (cookie < entries_.size()) Queue(cookie);
}

// The flag keeps an index from being queued twice, however often its transform changes between two
// updates.
void RendererRegistry::Queue(std::uint32_t index) {
    Entry& e = entries_[index];
    if (e.queued) return;
    e.queued = true;
    pending_.push_back(index);
}

// For entries to be merged (flag 4) the mesh is left out and the family's material stands in for
// their own, so different meshes and like materials meet in one batch. Without bounds, the model's
// position decides the cell.
RendererRegistry::Key RendererRegistry::KeyOf(const Entry& e) const {
    const math::Vec3 c = e.bounds.empty ? e.model.GetPosition() : e.bounds.center();
    return {(e.flags & 4) ? nullptr : e.mesh,
            (e.flags & 4) ? e.drawn : e.material,
            e.layer,
            e.flags,
            static_cast<int>(std::floor(c.x / chunk_size_)),
            static_cast<int>(std::floor(c.y / chunk_size_)),
            static_cast<int>(std::floor(c.z / chunk_size_))};
}

// Puts an entry at the end of the batch with its key, creating the batch if there is none. Look
// calls it only for entries that are drawable and in no batch. The batch's contents are filled in
// later, by the dirty pass of Update.
void RendererRegistry::Insert(std::uint32_t index) {
    Entry& e = entries_[index];
    const Key key = KeyOf(e);
    auto it = batch_index_.find(key);
    int b;
    if (it == batch_index_.end()) {
        b = static_cast<int>(batches_.size());
        auto batch = std::make_unique<Batch>();
        batch->mesh = e.renderer->mesh();
        batch->material = e.renderer->sharedMaterial();
        // The entry holds only a plain pointer to the family's material; the owning pointer is
        // fetched through the member table, so that the batch keeps the material alive.
        if (e.drawn != e.material)
            if (auto m = members_.find(e.material); m != members_.end() && m->second.family >= 0)
                batch->material = families_[static_cast<std::size_t>(m->second.family)].material;
        batch->layer = e.layer;
        batch->cast_shadows = e.flags & 1;
        batch->receive_shadows = e.flags & 2;
        batch->mesh_version = e.mesh_version;
        if (e.flags & 4) {
            batch->merged = std::make_shared<Mesh>("merged chunk");
            batch->mesh = batch->merged;
            // Merged vertices are already placed by each member's matrix, so the whole chunk is
            // drawn as a single default instance.
            batch->buffer->instances.assign(1, InstanceData{});
        }
        // A merged batch has no single source mesh to watch. BuildMerged watches its sources as
        // they join.
        if (!batch->merged) Watch(batch->mesh);
        batches_.push_back(std::move(batch));
        batch_keys_.push_back(key);
        batch_index_.emplace(key, b);
    } else {
        b = it->second;
    }
    Batch& batch = *batches_[static_cast<std::size_t>(b)];
    e.batch = b;
    e.slot = static_cast<std::uint32_t>(batch.entries.size());
    batch.entries.push_back(index);
    MarkDirty(b);
}

void RendererRegistry::MarkDirty(int b) {
    Batch& batch = *batches_[static_cast<std::size_t>(b)];
    if (batch.dirty) return;
    batch.dirty = true;
    dirty_.push_back(b);
}

// Takes an entry out of its batch by moving the batch's last member into its slot, so the order of
// members is not kept. Does nothing for an entry outside a batch.
void RendererRegistry::Detach(std::uint32_t index) {
    Entry& e = entries_[index];
    if (e.batch < 0) return;
    Batch& batch = *batches_[static_cast<std::size_t>(e.batch)];
    const std::uint32_t last = batch.entries.back();
    batch.entries[e.slot] = last;
    entries_[last].slot = e.slot;
    batch.entries.pop_back();
    // A merged mesh can only be appended to, so losing a member means building it from scratch.
    // Batches that are not merged refill all their instances anyway.
    batch.rebuild = true;
    const int b = e.batch;
    MarkDirty(b);
    // Cleared before the batch may go: RemoveBatch can destroy it and give its index to another,
    // which this entry must not seem to belong to.
    e.batch = -1;
    if (batch.entries.empty()) RemoveBatch(b);
}

void RendererRegistry::RemoveBatch(int b) {
    const std::size_t bi = static_cast<std::size_t>(b);
    const std::size_t last = batches_.size() - 1;
    // The key has to leave the index before the last batch's key overwrites it below.
    batch_index_.erase(batch_keys_[bi]);
    if (bi != last) {
        // Batches are held by pointer, so moving one to another index does not change its address.
        // Its key, its members and the lookup table do have to learn the new index.
        batches_[bi] = std::move(batches_[last]);
        batch_keys_[bi] = batch_keys_[last];
        batch_index_[batch_keys_[bi]] = b;
        for (std::uint32_t idx : batches_[bi]->entries) entries_[idx].batch = b;
        // The dirty list still names the old index, so the new one is added. The old one is
        // skipped in Update if it is out of range or its batch is not dirty.
        if (batches_[bi]->dirty) dirty_.push_back(b);
    }
    batches_.pop_back();
    batch_keys_.pop_back();
    // Tells holders of plain batch pointers, such as the render system's culled views, to drop
    // them before following one that is gone.
    ++batches_version_;
}

void RendererRegistry::Update() {
    // Nothing carries over from the last update: entries outside a batch are queued each time, so
    // Look adds the moving ones here again.
    dynamic_.clear();
    // Comes before the queue is drained, because it queues the renderers of changed materials and
    // forgets those materials, so that Look works out their family anew.
    WatchFamilies();
    // An edited mesh changes the bounds and the drawability of every member of its batches.
    const bool edited = AnyBatchMeshEdited();
    if (edited) {
        for (const auto& batch : batches_) {
            if (batch->merged) {
                // One changed source is enough to queue the whole chunk. Look then detaches the
                // members that use the edited mesh, which forces the chunk to be built again.
                for (const auto& [mesh, version] : batch->sources)
                    if (mesh->version != version) {
                        for (std::uint32_t idx : batch->entries) Queue(idx);
                        break;
                    }
                continue;
            }
            const std::uint64_t v = batch->mesh ? batch->mesh->version : 0;
            if (v == batch->mesh_version) continue;
            batch->mesh_version = v;
            for (std::uint32_t idx : batch->entries) Queue(idx);
        }
    }
    work_.clear();
    // Taking the list away first means that whatever is queued again during the loop waits for the
    // next update and is not handled twice in this one.
    work_.swap(pending_);
    // In slot order, as a full pass would go: batches and groups fill in the same order.
    std::sort(work_.begin(), work_.end());
    work_.erase(std::unique(work_.begin(), work_.end()), work_.end());
    for (std::uint32_t i : work_) {
        // Filters out indices left behind by Remove: those past the end, and those whose entry has
        // not asked to be looked at.
        if (i >= entries_.size() || !entries_[i].queued) continue;
        // Cleared before Look, or the Queue call below would take the entry for one already
        // waiting and it would not be polled next frame.
        entries_[i].queued = false;
        Look(i);
        // Outside a batch: counted towards settling, or polled for a mesh, every frame.
        if (entries_[i].batch < 0) Queue(i);
    }
    for (std::size_t d = 0; d < dirty_.size(); ++d) {
        const int b = dirty_[d];
        // The same index may appear twice, or name a batch that has gone or moved. The range check
        // and the dirty flag, cleared on first use, let each dirty batch be built once.
        if (b < 0 || static_cast<std::size_t>(b) >= batches_.size() || !batches_[static_cast<std::size_t>(b)]->dirty) continue;
        Batch* batch = batches_[static_cast<std::size_t>(b)].get();
        batch->dirty = false;
        // Also bumped for a batch that only changed its contents, since kept culling results and
        // shadow maps depend on bounds and instances too.
        ++batches_version_;
        if (batch->merged) {
            BuildMerged(*batch);
            continue;
        }
        batch->bounds = Bounds{};
        auto& instances = batch->buffer->instances;
        instances.resize(batch->entries.size());
        for (std::size_t k = 0; k < batch->entries.size(); ++k) {
            const Entry& e = entries_[batch->entries[k]];
            instances[k].model = e.model;
            batch->bounds.Encapsulate(e.bounds);
        }
        batch->buffer->Changed();
    }
    dirty_.clear();
    // After an edit the watched versions are out of date and would report the same edit every
    // frame. Otherwise the list is rebuilt only when it has grown well past its last size, to shed
    // meshes that are no longer used: from 20 watched meshes, at the 57th.
    if (edited || watched_.size() > 2 * watched_after_rewatch_ + 16) RewatchAll();
    RebuildGroups();
}

// Compares each watched mesh once instead of walking all batches, so that a frame without edits
// costs little. The plain pointer is followed only after the weak one has shown that the mesh
// still lives.
bool RendererRegistry::AnyBatchMeshEdited() {
    bool edited = false;
    for (Watched& w : watched_) {
        if (w.mesh.expired()) continue;  // its batches are gone: it cannot be edited through them
        if (w.raw->version != w.version) edited = true;
    }
    return edited;
}

// Keeps one record for each mesh. A living mesh that is already watched keeps its recorded
// version, so an edit not yet noticed is still found.
void RendererRegistry::Watch(const MeshPtr& mesh) {
    if (!mesh) return;
    for (Watched& w : watched_) {
        if (w.raw != mesh.get()) continue;
        // A mesh at a freed one's address is another mesh.
        if (w.mesh.expired()) w = {mesh, mesh.get(), mesh->version};
        return;
    }
    watched_.push_back({mesh, mesh.get(), mesh->version});
}

void RendererRegistry::RewatchAll() {
    watched_.clear();
    for (const auto& batch : batches_) {
        if (batch->merged) {
            for (const auto& [mesh, version] : batch->sources) {
                Watch(mesh);
                // The version it was merged at: an edit made since is found next frame.
                for (Watched& w : watched_)
                    if (w.raw == mesh.get()) w.version = std::min(w.version, version);
            }
        } else {
            Watch(batch->mesh);
            for (Watched& w : watched_)
                if (w.raw == batch->mesh.get()) w.version = std::min(w.version, batch->mesh_version);
        }
    }
    watched_after_rewatch_ = watched_.size();
}

// Compares a renderer's present state with what its entry remembers and acts on the difference. A
// move or a new key takes it out of its batch; then, if drawable, it joins a batch once it has
// been still long enough, or the moving list until then.
void RendererRegistry::Look(std::uint32_t i) {
    {
        Entry& e = entries_[i];
        MeshRenderer& r = *e.renderer;
        const MeshPtr& mesh = r.mesh();
        const MaterialPtr& material = r.sharedMaterial();
        const int layer = r.gameObject().layer();
        // A mesh already compact (another chunk's) has no MeshVertex to copy from.
        const bool merge = r.mergeInChunk && mesh && mesh->compact.empty() && mesh->vertices.size() <= kMergeVertexLimit;
        // Bit 1 is casting, bit 2 receiving and bit 4 merging, so a merged caster that receives
        // nothing has 5. Any casting mode other than On counts as not casting.
        const std::uint8_t flags = static_cast<std::uint8_t>((r.shadowCastingMode == ShadowCastingMode::On ? 1 : 0) |
                                                             (r.receiveShadows ? 2 : 0) | (merge ? 4 : 0));
        const std::uint64_t version = r.transform().Version();
        const bool moved = e.fresh || version != e.version;
        const std::uint64_t mesh_version = mesh ? mesh->version : 0;
        const bool rekey = e.fresh || mesh.get() != e.mesh || material.get() != e.material || layer != e.layer ||
                           flags != e.flags || mesh_version != e.mesh_version;
        if (moved) {
            e.version = version;
            e.model = r.transform().localToWorldMatrix();
        }
        // Only merged entries are drawn through a family. The others keep their own material, with
        // layer 0.
        const Drawn drawn = merge && material ? FamilyOf(material) : Drawn{material.get(), 0};
        const bool refamily = drawn.material != e.drawn || drawn.layer != e.array_layer;
        // Covers the case where only the family or its layer changed. The layer is written into
        // the merged vertices, so the entry has to leave and be merged again. Other changes are
        // left to the detaching further down.
        if (refamily && !rekey && e.batch >= 0) Detach(i);
        e.drawn = drawn.material;
        e.array_layer = drawn.layer;
        if (rekey) {
            e.mesh = mesh.get();
            e.material = material.get();
            e.layer = layer;
            e.flags = flags;
            e.mesh_version = mesh_version;
            e.drawable = mesh && material && mesh->IndexCount() != 0;
        }
        // World bounds depend on both the mesh and the matrix, so either change renews them. They
        // have to be current before Insert, which derives the chunk cell from them.
        if (moved || rekey) e.bounds = mesh ? mesh->bounds().Transformed(e.model) : Bounds{};
        if (e.batch >= 0 && (moved || rekey)) Detach(i);
        // A renderer seen for the first time is taken as at rest: maps load in one go and
        // should not wait to be batched.
        if (e.fresh)
            e.still = settle_frames_;
        else if (moved)
            e.still = 0;
        else if (e.batch < 0)
            ++e.still;
        e.fresh = false;
        if (e.batch >= 0 || !e.drawable) return;
        if (e.still >= settle_frames_)
            Insert(i);
        else
            dynamic_.push_back(i);
    }
}

// Brings a merged chunk up to date. `built` counts the members already in the mesh; new ones stand
// behind them in the batch's list, so joining only appends. After a member has left, that no
// longer holds and everything starts from zero.
void RendererRegistry::BuildMerged(Batch& batch) {
    Mesh& mesh = *batch.merged;
    if (batch.rebuild) {
        batch.rebuild = false;
        batch.built = 0;
        batch.sources.clear();
    }
    if (batch.built == 0) {
        // A build from scratch takes what it needs and an eighth more: a map loaded in one go then
        // holds little spare capacity (growing by doubling leaves up to half of it unused), and
        // the first blocks placed later do not copy their chunk.
        std::size_t vertices = 0, indices = 0;
        for (std::uint32_t idx : batch.entries) {
            const Mesh& source = *entries_[idx].renderer->mesh();
            vertices += source.vertices.size();
            indices += source.indices.size();
        }
        mesh.compact = {};
        mesh.indices = {};
        mesh.short_indices = {};
        // Where AppendCompact will put the indices: 16 bits while the vertices fit them.
        const bool short_indices = vertices <= 65536;
        vertices += vertices / 8;
        indices += indices / 8;
        mesh.compact.reserve(vertices);
        if (short_indices)
            mesh.short_indices.reserve(indices);
        else
            mesh.indices.reserve(indices);
        batch.bounds = Bounds{};
    }
    // Joins cost by the joining members, not by the chunk: the rest is as it was.
    const std::size_t first_vertex = mesh.compact.size();
    for (; batch.built < batch.entries.size(); ++batch.built) {
        const Entry& e = entries_[batch.entries[batch.built]];
        const MeshPtr& source = e.renderer->mesh();
        batch.bounds.Encapsulate(e.bounds);
        mesh.AppendCompact(*source, e.model, e.array_layer);
        // Each source is listed once, with the version it was copied at. Update compares these
        // versions to find out whether the chunk holds outdated geometry.
        if (std::none_of(batch.sources.begin(), batch.sources.end(),
                         [&](const auto& s) { return s.first.get() == source.get(); })) {
            batch.sources.emplace_back(source, source->version);
            Watch(source);
        }
    }
    mesh.ChangedFrom(first_vertex);
}

// Tells whether a material can be drawn as one layer of a shared texture array, and if so fills in
// what it must have in common with the other layers. On a refusal the key is left untouched.
bool RendererRegistry::KeyOfMaterial(const Material& m, FamilyKey& key) {
    const MaterialShader shader = m.shader();
    if (shader != MaterialShader::Standard && shader != MaterialShader::Unlit && shader != MaterialShader::Transparent)
        return false;
    if (!m.shaderKeywords().empty() || m.mainTextureArray()) return false;
    const TexturePtr texture = m.mainTexture();
    // The pixels must be present in full at four bytes each: a 16 by 16 texture has to hold 1024
    // bytes.
    if (!texture || texture->Empty() ||
        texture->rgba.size() != static_cast<std::size_t>(texture->width) * static_cast<std::size_t>(texture->height) * 4)
        return false;
    // Nothing else may be set: the family's material could not show it per layer.
    const std::size_t known = 1 + (m.HasProperty("_Color") ? 1 : 0) + (m.HasProperty("_MainTex_ST") ? 1 : 0);
    if (m.propertyCount() != known) return false;
    const math::Vec2 scale = m.mainTextureScale(), offset = m.mainTextureOffset();
    key = {shader, m.color(), {scale.x, scale.y, offset.x, offset.y}, texture->width, texture->height, texture->filter,
           texture->wrap};
    return true;
}

// Returns the material and layer to draw with, working them out once for each material and
// remembering them. Materials that fit no family are remembered too, and come back as themselves
// with layer 0.
RendererRegistry::Drawn RendererRegistry::FamilyOf(const MaterialPtr& material) {
    auto it = members_.find(material.get());
    if (it != members_.end() && it->second.material.expired()) {  // a new material at a freed one's address
        members_.erase(it);
        it = members_.end();
    }
    if (it == members_.end()) {
        Member m;
        m.material = material;
        m.version = material->version();
        FamilyKey key;
        if (KeyOfMaterial(*material, key)) {
            const TexturePtr texture = material->mainTexture();
            m.texture = texture;
            m.texture_version = texture->version;
            // Takes the first family with an equal key and a free layer. Full families are passed
            // over, so several can exist for one key.
            std::size_t f = 0;
            while (f < families_.size() &&
                   (!(families_[f].key == key) || families_[f].array->layers.size() >= TextureArray::kMaxLayers))
                ++f;
            if (f == families_.size()) {
                // The family's material carries what all members share; what differs between them,
                // the texture, goes into the array.
                Family family{key, std::make_shared<Material>(key.shader, "Merged materials"), std::make_shared<TextureArray>()};
                family.material->SetColor(key.color);
                family.material->SetMainTextureScale({key.st.x, key.st.y});
                family.material->SetMainTextureOffset({key.st.z, key.st.w});
                family.array->width = key.width;
                family.array->height = key.height;
                family.array->filter = key.filter;
                family.array->wrap = key.wrap;
                family.material->SetMainTextureArray(family.array);
                families_.push_back(std::move(family));
            }
            // Taken only after a possible push_back, which can move the families and would leave
            // an earlier reference dangling.
            Family& family = families_[f];
            m.family = static_cast<int>(f);
            // The new layer's number is the count before it is added: with three layers present,
            // the next one is 3.
            m.layer = static_cast<std::uint16_t>(family.array->layers.size());
            family.array->layers.push_back(texture);
            ++family.array->version;
        }
        it = members_.emplace(material.get(), m).first;
    }
    const Member& m = it->second;
    if (m.family < 0) return {material.get(), 0};
    return {families_[static_cast<std::size_t>(m.family)].material.get(), m.layer};
}

void RendererRegistry::WatchFamilies() {
    // Erasing from the map while walking it would invalidate the loop's iterator, so the keys are
    // collected first and erased at the end.
    std::vector<const Material*> left;
    for (auto& [raw, m] : members_) {
        if (m.material.expired()) {
            left.push_back(raw);  // its renderers are gone or use another now
            continue;
        }
        // Asked every frame of every member: no property lookups until something changed.
        if (raw->version() == m.version && (!m.texture || m.texture->version == m.texture_version)) continue;
        const Material* material = raw;
        const TexturePtr texture = material->mainTexture();
        FamilyKey key;
        // The key is unchanged, so the layer's number stays valid in the vertices already merged.
        // Swapping the texture in the array is enough and no chunk is rebuilt.
        if (m.family >= 0 && KeyOfMaterial(*material, key) && key == families_[static_cast<std::size_t>(m.family)].key) {
            // A like texture in place of the old one: only the layer changes.
            m.version = material->version();
            m.texture = texture;
            m.texture_version = texture->version;
            TextureArray& array = *families_[static_cast<std::size_t>(m.family)].array;
            array.layers[m.layer] = texture;
            ++array.version;
            continue;
        }
        // It joins, leaves or changes family: its renderers are batched anew. Rare enough (a
        // material edited while drawn) to look for them among all renderers.
        left.push_back(raw);
        // Once the member is erased, Look asks FamilyOf again. Renderers for which the answer
        // comes out the same stay in their batch.
        for (std::uint32_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].material == raw) Queue(i);
    }
    for (const Material* raw : left) members_.erase(raw);
}

// Sorting brings entries with equal mesh, material, layer and flags together, so one pass can open
// a new group wherever any of them differs. The index as last criterion keeps the order
// repeatable.
void RendererRegistry::RebuildGroups() {
    dynamic_groups_.clear();
    std::sort(dynamic_.begin(), dynamic_.end(), [this](std::uint32_t a, std::uint32_t b) {
        const Entry& x = entries_[a];
        const Entry& y = entries_[b];
        return std::tie(x.mesh, x.material, x.layer, x.flags, a) < std::tie(y.mesh, y.material, y.layer, y.flags, b);
    });
    const Entry* previous = nullptr;
    for (std::uint32_t idx : dynamic_) {
        const Entry& e = entries_[idx];
        if (!previous || previous->mesh != e.mesh || previous->material != e.material || previous->layer != e.layer ||
            previous->flags != e.flags) {
            DynamicGroup g;
            g.mesh = e.renderer->mesh();
            // Moving renderers are drawn with their own mesh and material even if they are merged
            // when at rest, and a group is not limited to one chunk cell.
            g.material = e.renderer->sharedMaterial();
            g.layer = e.layer;
            g.cast_shadows = e.flags & 1;
            g.receive_shadows = e.flags & 2;
            dynamic_groups_.push_back(std::move(g));
        }
        DynamicGroup& g = dynamic_groups_.back();
        g.instances.push_back({e.model, 0xffffffffu});
        g.bounds.Encapsulate(e.bounds);
        previous = &e;
    }
}

}  // namespace engine
