/*
 * Draws frames through OpenGL 3.3 core: a depth-only shadow map, lit meshes, a sky and 2D draw
 * lists. Create links the shader programs, then each frame runs from BeginFrame through an
 * optional shadow pass, views and an overlay to EndFrame. The current pass, kept in Impl, decides
 * which draw calls take effect; a draw in the wrong pass returns without drawing. Draws get their
 * GPU copies through the Upload overloads, which key them by object address and send data again
 * only when a version or the mipmap setting changes. Shadows must be drawn before BeginView,
 * because the view samples the map the shadow pass filled.
 */
#include "engine/render/gl33_device.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/render/gl33_shaders.h"
#include "engine/render/sky_material.h"

namespace engine {
namespace {

// Each sampler kind has its own unit. GL refuses to draw when samplers of different types in one
// program point at the same unit, so the 2D, shadow and array samplers must stay apart even when a
// draw uses only one of them.
constexpr GLuint kMainTexUnit = 0;
constexpr GLuint kShadowTexUnit = 1;
constexpr GLuint kArrayTexUnit = 2;
constexpr int kGarbageEveryFrames = 30;

// Returns a shader name, or 0 with the driver's log in error. Zero can stand for failure because
// GL never hands it out as a shader name. A failed shader is deleted here, so the caller has
// nothing to free.
GLuint Compile(GLenum type, const char* source, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // A longer log is cut to 2047 characters; GL writes the terminating zero within the given
        // size.
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader did not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Returns a linked program, or 0 with error set by whichever step failed first. Every path frees
// the shaders it made, so the program is the only object a caller ever owns.
GLuint Link(const char* vs_source, const char* fs_source, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vs_source, error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fs_source, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // An attached shader is only marked for deletion. GL keeps it until the program goes, so this
    // is right before the link status is known and covers both outcomes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader did not link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

void SetColor(GLint loc, math::Color c) { glUniform4f(loc, c.r, c.g, c.b, c.a); }

// The mesh program and its uniform locations. The locations hold no value until Locate runs, which
// needs id to be a linked program. A uniform the linker dropped as unused gets -1, and glUniform
// calls ignore that location without an error.
struct MeshProgram {
    GLuint id = 0;
    GLint view_proj, shadow_matrix, tex_st, color, tex, tex_array, has_tex, lit, light_dir, light_color, ambient, shadow_map,
        shadow_mode, shadow_strength, shadow_texel, fog, fog_color, fog_range, camera_pos;
    void Locate() {
        auto u = [this](const char* n) { return glGetUniformLocation(id, n); };
        view_proj = u("u_view_proj");
        shadow_matrix = u("u_shadow_matrix");
        tex_st = u("u_tex_st");
        color = u("u_color");
        tex = u("u_tex");
        tex_array = u("u_tex_array");
        has_tex = u("u_has_tex");
        lit = u("u_lit");
        light_dir = u("u_light_dir");
        light_color = u("u_light_color");
        ambient = u("u_ambient");
        shadow_map = u("u_shadow_map");
        shadow_mode = u("u_shadow_mode");
        shadow_strength = u("u_shadow_strength");
        shadow_texel = u("u_shadow_texel");
        fog = u("u_fog");
        fog_color = u("u_fog_color");
        fog_range = u("u_fog_range");
        camera_pos = u("u_camera_pos");
    }
};

struct DepthProgram {
    GLuint id = 0;
    GLint view_proj;
    void Locate() { view_proj = glGetUniformLocation(id, "u_view_proj"); }
};

struct SkyProgram {
    GLuint id = 0;
    GLint inv_view_proj, camera_pos, top, middle, bottom, stars, sun_matrix, sun_color, sun_size, cloud_color, flags;
    void Locate() {
        auto u = [this](const char* n) { return glGetUniformLocation(id, n); };
        inv_view_proj = u("u_inv_view_proj");
        camera_pos = u("u_camera_pos");
        top = u("u_top");
        middle = u("u_middle");
        bottom = u("u_bottom");
        stars = u("u_stars");
        sun_matrix = u("u_sun_matrix");
        sun_color = u("u_sun_color");
        sun_size = u("u_sun_size");
        cloud_color = u("u_cloud_color");
        flags = u("u_flags");
    }
};

struct ListProgram {
    GLuint id = 0;
    GLint mvp, tex, has_tex, clip;
    void Locate() {
        auto u = [this](const char* n) { return glGetUniformLocation(id, n); };
        mvp = u("u_mvp");
        tex = u("u_tex");
        has_tex = u("u_has_tex");
        clip = u("u_clip");
    }
};

// GPU copy of one mesh. The owner is weak, so the cache never keeps a mesh alive; it shows both
// that the mesh has died and that its address now belongs to another one. Version is the mesh's
// version at the last upload, and index_count and index_type describe the index buffer as uploaded
// then.
struct GLMesh {
    std::weak_ptr<const Mesh> owner;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLuint lbo = 0;  // texture-array layers, when the mesh has them
    std::uint64_t version = 0;
    GLsizei index_count = 0;
    GLenum index_type = GL_UNSIGNED_INT;
};
struct GLTextureArray {
    std::weak_ptr<const TextureArray> owner;
    GLuint id = 0;
    std::uint64_t content = 0;  // the array's version plus its layers' versions when uploaded
    // Whether the last upload built mipmaps. It is compared with the device's setting, so
    // switching that setting forces a new upload even if the pixels are the same.
    bool mipmapped = false;
};
struct GLTexture {
    std::weak_ptr<const Image> owner;
    GLuint id = 0;
    std::uint64_t version = 0;
    bool mipmapped = false;
};
struct GLInstances {
    std::weak_ptr<const InstanceBuffer> owner;
    GLuint vbo = 0;
    std::uint64_t version = 0;
};

// Meshes draw in Shadow and View, the sky in View only, and 2D lists in View and Overlay. None
// holds between passes, and all of those draws are ignored in it.
enum class Pass { None, Shadow, View, Overlay };

}  // namespace

// All GL state of the device. References into the maps stay valid while other entries are added,
// so an uploaded GLMesh can be held through a draw; only Collect erases entries.
struct GL33Device::Impl {
    std::shared_ptr<GlSurface> surface;
    MeshProgram mesh_program;
    DepthProgram depth_program;
    SkyProgram sky_program;
    ListProgram list_program;
    // A core context needs a vertex array bound for every draw, even one that reads no attributes,
    // as the sky triangle does.
    GLuint empty_vao = 0;
    GLuint list_vao = 0, list_vbo = 0, list_ibo = 0;
    GLuint stream_vbo = 0;  // transient instances
    GLuint shadow_fbo = 0, shadow_tex = 0;
    // Side of the current shadow map in texels, or 0 when there is no usable one. Shading and
    // ReuseShadowMap both test it before relying on the map.
    int shadow_size = 0;
    std::unordered_map<const Mesh*, GLMesh> meshes;
    std::unordered_map<const Image*, GLTexture> textures;
    std::unordered_map<const InstanceBuffer*, GLInstances> instance_buffers;
    std::unordered_map<const TextureArray*, GLTextureArray> arrays;

    Pass pass = Pass::None;
    int frame_width = 0, frame_height = 0;
    ViewSetup view;
    SceneLighting lighting;
    math::Mat4 view_proj = math::Mat4::Identity();
    math::Mat4 light_view_proj = math::Mat4::Identity();
    // Set when the mesh program's per-view uniforms must be sent again. Code that changes view,
    // lighting or view_proj has to set it, or meshes go on drawing with the old values.
    bool view_uniforms_dirty = true;
    GLsync previous_frame = nullptr;  // fence after the last frame shown
    int frames = 0;
    // This and mipmaps point into the owning GL33Device and are null until its constructor sets
    // them. The mesh, texture and array uploads read or count through them, so nothing may be
    // uploaded earlier.
    int* uploads = nullptr;  // the device's upload counter
    bool* mipmaps = nullptr;

    // Deleting GL names needs the context current, so it is made current first. The surface is a
    // member and is released only after this body has run. After a failed Create many names are
    // still 0: programs are tested one by one, and the glDelete calls for arrays and buffers skip
    // zeros by themselves.
    ~Impl() {
        if (!surface || !surface->MakeCurrent()) {
            Log::Error("GL33Device: the GL context was lost before the device; GPU objects leak with it");
            return;
        }
        for (auto& [key, m] : meshes) DeleteMesh(m);
        for (auto& [key, t] : textures) glDeleteTextures(1, &t.id);
        for (auto& [key, b] : instance_buffers) glDeleteBuffers(1, &b.vbo);
        for (auto& [key, a] : arrays) glDeleteTextures(1, &a.id);
        GLuint programs[] = {mesh_program.id, depth_program.id, sky_program.id, list_program.id};
        for (GLuint p : programs)
            if (p) glDeleteProgram(p);
        GLuint vaos[] = {empty_vao, list_vao};
        glDeleteVertexArrays(2, vaos);
        GLuint buffers[] = {list_vbo, list_ibo, stream_vbo};
        glDeleteBuffers(3, buffers);
        if (shadow_fbo) glDeleteFramebuffers(1, &shadow_fbo);
        if (shadow_tex) glDeleteTextures(1, &shadow_tex);
        if (previous_frame) glDeleteSync(previous_frame);
    }

    // Frees the GL objects and resets the whole entry, owner and version included. A caller that
    // goes on using the entry must set the owner again.
    static void DeleteMesh(GLMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        if (m.lbo) glDeleteBuffers(1, &m.lbo);
        m = {};
    }

    // Returns the entry with buffers matching the mesh's current version, building or refilling
    // them when needed. It may leave this mesh's vertex array bound, so draws bind the one they
    // want afterwards. The mesh must not be null.
    GLMesh* Upload(const MeshPtr& mesh) {
        GLMesh& m = meshes[mesh.get()];
        if (m.owner.lock() != mesh) {  // new, or a new mesh at a freed one's address
            if (m.vao) DeleteMesh(m);
            m.owner = mesh;
        }
        // The version alone would not do: a new entry starts at version 0, which a mesh could also
        // have, so the vertex array must exist too.
        if (m.vao && m.version == mesh->version) return &m;
        if (!m.vao) {
            glGenVertexArrays(1, &m.vao);
            glGenBuffers(1, &m.vbo);
            glGenBuffers(1, &m.ibo);
            glBindVertexArray(m.vao);
            for (GLuint a = 0; a <= 3; ++a) glEnableVertexAttribArray(a);
            // Attributes 4 to 8 advance once per instance instead of once per vertex: four for the
            // model matrix and one for the tint. Their pointers are set by BindInstances before
            // each draw.
            for (GLuint a = 4; a <= 8; ++a) {
                glEnableVertexAttribArray(a);
                glVertexAttribDivisor(a, 1);
            }
            // The vertex array remembers its index buffer, so this is needed only once. The index
            // uploads below rely on it: they fill whatever buffer the bound vertex array refers
            // to.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        } else {
            glBindVertexArray(m.vao);
        }
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        // The attributes are set again on every upload: a mesh may change between the layouts.
        if (!mesh->compact.empty()) {
            const GLsizei stride = sizeof(CompactVertex);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->compact.size() * sizeof(CompactVertex)),
                         mesh->compact.data(), GL_STATIC_DRAW);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(CompactVertex, position)));
            // Normalised shorts reach the shader as floats from -1 to 1, so 32767 arrives as 1.0.
            // The colour bytes below work the same way from 0 to 1, with 255 as 1.0.
            glVertexAttribPointer(1, 3, GL_SHORT, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(CompactVertex, normal)));
            glVertexAttribPointer(2, 2, GL_HALF_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(CompactVertex, uv)));
            glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(CompactVertex, color)));
            glEnableVertexAttribArray(9);
            // Not normalised, so layer 7 reaches the shader as 7.0. Compact vertices carry the
            // layer themselves, which is why a separate layer buffer left from the other layout is
            // dropped next.
            glVertexAttribPointer(9, 1, GL_UNSIGNED_SHORT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(CompactVertex, layer)));
            if (m.lbo) {
                glDeleteBuffers(1, &m.lbo);
                m.lbo = 0;
            }
        } else {
            const GLsizei stride = sizeof(MeshVertex);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(MeshVertex)),
                         mesh->vertices.data(), GL_STATIC_DRAW);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
            glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
            // Layers count only when there is exactly one per vertex. With a shorter list the GPU
            // would read past the end of the buffer, so a mismatch is treated as having no layers.
            if (mesh->layers.size() == mesh->vertices.size() && !mesh->layers.empty()) {
                if (!m.lbo) glGenBuffers(1, &m.lbo);
                // Attribute pointers take the buffer bound at the time of the call. The four
                // pointers above already refer to vbo, so binding the layer buffer now affects
                // attribute 9 alone.
                glBindBuffer(GL_ARRAY_BUFFER, m.lbo);
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->layers.size() * sizeof(std::uint16_t)),
                             mesh->layers.data(), GL_STATIC_DRAW);
                glEnableVertexAttribArray(9);
                glVertexAttribPointer(9, 1, GL_UNSIGNED_SHORT, GL_FALSE, 0, nullptr);
            } else {
                glDisableVertexAttribArray(9);  // reads as layer 0
            }
        }
        // Short indices win when both lists are filled. The type is stored with the buffer because
        // the draw call has to read it at the same width.
        if (!mesh->short_indices.empty()) {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->short_indices.size() * sizeof(std::uint16_t)),
                         mesh->short_indices.data(), GL_STATIC_DRAW);
            m.index_type = GL_UNSIGNED_SHORT;
        } else {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                         mesh->indices.data(), GL_STATIC_DRAW);
            m.index_type = GL_UNSIGNED_INT;
        }
        m.version = mesh->version;
        m.index_count = static_cast<GLsizei>(mesh->IndexCount());
        ++*uploads;
        return &m;
    }

    // Returns the texture name, or 0 when there is nothing usable to upload. The size test keeps
    // GL from reading past the pixels: a 64 by 64 image needs 64 * 64 * 4 = 16384 bytes. A cached
    // texture is returned without being bound, so callers bind the result themselves.
    GLuint Upload(const TexturePtr& image) {
        if (!image || image->Empty() ||
            image->rgba.size() < static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height) * 4)
            return 0;
        GLTexture& t = textures[image.get()];
        if (t.owner.lock() != image) {
            if (t.id) glDeleteTextures(1, &t.id);
            t = {};
            t.owner = image;
        }
        // A change of the mipmap choice (the quality preset) takes effect on textures already up.
        if (t.id && t.version == image->version && t.mipmapped == *mipmaps) return t.id;
        if (!t.id) glGenTextures(1, &t.id);
        // The unit is chosen explicitly because binding acts on the active one. Otherwise the
        // upload could replace the shadow map or the array on another unit.
        glActiveTexture(GL_TEXTURE0 + kMainTexUnit);
        glBindTexture(GL_TEXTURE_2D, t.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image->rgba.data());
        const bool point = image->filter == TextureFilter::Point;
        // Point-filtered (blocky) textures still get mipmaps: crisp up close (nearest when
        // magnified), no shimmer far away. Minified they blend like any other: the nearest
        // texels of a mip level still beat against the screen's pixels (moiré on distant
        // ground). Anisotropic sampling was tried: on llvmpipe it made frames four times slower.
        const bool mip = *mipmaps;
        // Has to follow the upload of level 0, from which the smaller levels are computed.
        if (mip) glGenerateMipmap(GL_TEXTURE_2D);
        // A mipmap filter is chosen only when the levels were built. GL treats a texture with
        // missing levels as incomplete under such a filter and does not sample its image; since
        // GL's default minifying filter is one of those, it must be set in both cases.
        const GLint min_filter = mip ? GL_LINEAR_MIPMAP_LINEAR : (point ? GL_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
        const GLint wrap = image->wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        t.version = image->version;
        t.mipmapped = mip;
        ++*uploads;
        return t.id;
    }

    // Like the 2D upload, but for all layers as one texture. Returns 0 for a null or empty array
    // or a size that is not positive.
    GLuint Upload(const TextureArrayPtr& array) {
        if (!array || array->layers.empty() || array->width <= 0 || array->height <= 0) return 0;
        GLTextureArray& t = arrays[array.get()];
        if (t.owner.lock() != array) {
            if (t.id) glDeleteTextures(1, &t.id);
            t = {};
            t.owner = array;
        }
        // The sum notices a changed layer even when the array's own version stays the same. With
        // the array at 2 and layers at 1, null and 3 it is 2 + 1 + 0 + 3 = 6; an edit that takes
        // the last layer to 4 makes it 7 and triggers an upload.
        std::uint64_t content = array->version;
        for (const auto& layer : array->layers) content += layer ? layer->version : 0;
        if (t.id && t.content == content && t.mipmapped == *mipmaps) return t.id;
        if (!t.id) glGenTextures(1, &t.id);
        glActiveTexture(GL_TEXTURE0 + kArrayTexUnit);
        glBindTexture(GL_TEXTURE_2D_ARRAY, t.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const GLsizei count = static_cast<GLsizei>(array->layers.size());
        // Reserves storage for every layer at once; the loop then fills them one by one. All
        // layers share this one size.
        glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, array->width, array->height, count, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        const std::size_t bytes = static_cast<std::size_t>(array->width) * static_cast<std::size_t>(array->height) * 4;
        for (GLsizei i = 0; i < count; ++i) {
            const auto& layer = array->layers[static_cast<std::size_t>(i)];
            // A layer of another size is left blank rather than read out of bounds.
            if (!layer || layer->width != array->width || layer->height != array->height || layer->rgba.size() < bytes)
                continue;
            glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, i, array->width, array->height, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                            layer->rgba.data());
        }
        // Sampled as each layer's own texture would be (see the 2D upload above).
        const bool point = array->filter == TextureFilter::Point;
        const bool mip = *mipmaps;
        // Runs after the loop, since the smaller levels of each layer are computed from its level
        // 0.
        if (mip) glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, mip ? GL_LINEAR_MIPMAP_LINEAR : (point ? GL_NEAREST : GL_LINEAR));
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
        const GLint wrap = array->wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, wrap);
        t.content = content;
        t.mipmapped = mip;
        ++*uploads;
        return t.id;
    }

    // Returns a vertex buffer holding the instances of the current version. It touches only the
    // array buffer binding, which is not part of a vertex array, so no mesh is disturbed.
    GLuint Upload(const InstanceBufferPtr& buffer) {
        GLInstances& b = instance_buffers[buffer.get()];
        if (b.owner.lock() != buffer) {
            if (b.vbo) glDeleteBuffers(1, &b.vbo);
            b = {};
            b.owner = buffer;
        }
        if (b.vbo && b.version == buffer->version) return b.vbo;
        if (!b.vbo) glGenBuffers(1, &b.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(buffer->instances.size() * sizeof(InstanceData)),
                     buffer->instances.data(), GL_STATIC_DRAW);
        b.version = buffer->version;
        ++*uploads;
        return b.vbo;
    }

    // Points the bound VAO's instance attributes at `vbo`.
    static void BindInstances(GLuint vbo) {
        // The pointers below record this buffer in the bound vertex array. They are set for each
        // draw because the vertex array belongs to the mesh, while the instances differ from draw
        // to draw.
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        const GLsizei stride = sizeof(InstanceData);
        // A matrix attribute takes four slots of four floats, so attributes 4 to 7 start 0, 16, 32
        // and 48 bytes into the model matrix.
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offsetof(InstanceData, model) + c * 4 * sizeof(float)));
        glVertexAttribPointer(8, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(InstanceData, tint)));
    }

    // Drops the GPU copies of objects whose last owner is gone. The context must be current. Each
    // loop continues from the iterator erase returns, because the erased one is no longer valid.
    void Collect() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.owner.expired()) {
                DeleteMesh(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.owner.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = instance_buffers.begin(); it != instance_buffers.end();) {
            if (it->second.owner.expired()) {
                glDeleteBuffers(1, &it->second.vbo);
                it = instance_buffers.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = arrays.begin(); it != arrays.end();) {
            if (it->second.owner.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = arrays.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Makes the depth texture and framebuffer for a square map of this size and returns whether
    // they can be drawn into. The same size returns at once and keeps the contents, which is what
    // allows a map to be used again in a later frame. Another size replaces the texture, so the
    // old shadows are lost.
    bool EnsureShadowMap(int size) {
        if (size == shadow_size && shadow_fbo) return true;
        if (shadow_tex) glDeleteTextures(1, &shadow_tex);
        if (!shadow_fbo) glGenFramebuffers(1, &shadow_fbo);
        glGenTextures(1, &shadow_tex);
        glActiveTexture(GL_TEXTURE0 + kShadowTexUnit);
        glBindTexture(GL_TEXTURE_2D, shadow_tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With compare mode on, a shadow sampler returns the result of a depth test instead of the
        // stored depth: lit where the reference is less than or equal to it.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_tex, 0);
        // The framebuffer has no colour attachment. Its default draw and read buffers name one,
        // which would make it incomplete in GL 3.3.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // On failure the size becomes 0, which turns shadows off in shading. It also makes the
        // next call try again, as BeginShadowPass asks for at least 64.
        shadow_size = ok ? size : 0;
        return ok;
    }

    // Binds the mesh program and sends the per-view uniforms if they are out of date. Uniform
    // values stay with the program, so many draws in one view pay for this only once.
    void UseMeshProgram() {
        glUseProgram(mesh_program.id);
        if (!view_uniforms_dirty) return;
        view_uniforms_dirty = false;
        const MeshProgram& p = mesh_program;
        glUniformMatrix4fv(p.view_proj, 1, GL_FALSE, view_proj.data());
        glUniformMatrix4fv(p.shadow_matrix, 1, GL_FALSE, lighting.shadow_matrix.data());
        const math::Vec3 d = lighting.sun_direction.Normalized();
        glUniform3f(p.light_dir, d.x, d.y, d.z);
        glUniform3f(p.light_color, lighting.sun_color.r, lighting.sun_color.g, lighting.sun_color.b);
        glUniform3f(p.ambient, lighting.ambient.r, lighting.ambient.g, lighting.ambient.b);
        // Lighting may ask for shadows when no map was ever made; the size test then gives mode 0.
        // Otherwise Soft is mode 2 and any other quality is mode 1.
        const bool shadows = lighting.shadows != ShadowQuality::None && shadow_size > 0;
        glUniform1i(p.shadow_mode, shadows ? (lighting.shadows == ShadowQuality::Soft ? 2 : 1) : 0);
        glUniform1f(p.shadow_strength, lighting.shadow_strength);
        // The size of one shadow texel in texture coordinates, such as 1 / 2048 for a map of 2048.
        // The test avoids dividing by zero without a map.
        glUniform2f(p.shadow_texel, shadow_size ? 1.0f / static_cast<float>(shadow_size) : 0.0f,
                    shadow_size ? 1.0f / static_cast<float>(shadow_size) : 0.0f);
        glUniform1i(p.fog, lighting.fog ? 1 : 0);
        glUniform3f(p.fog_color, lighting.fog_color.r, lighting.fog_color.g, lighting.fog_color.b);
        glUniform2f(p.fog_range, lighting.fog_start, lighting.fog_end);
        glUniform3f(p.camera_pos, view.camera_position.x, view.camera_position.y, view.camera_position.z);
        glUniform1i(p.tex, kMainTexUnit);
        glUniform1i(p.tex_array, kArrayTexUnit);
        glUniform1i(p.shadow_map, kShadowTexUnit);
        glActiveTexture(GL_TEXTURE0 + kShadowTexUnit);
        // Binds the map again after BeginShadowPass took it off this unit. That works because
        // BeginView marks the uniforms as out of date, so this code runs on the first mesh of each
        // view.
        glBindTexture(GL_TEXTURE_2D, shadows ? shadow_tex : 0);
    }

    // Material state for the mesh program: colour, texture, lighting and blending.
    void ApplyMaterial(const Material& material) {
        const MeshProgram& p = mesh_program;
        SetColor(p.color, material.color());
        const math::Vec2 s = material.mainTextureScale(), o = material.mainTextureOffset();
        glUniform4f(p.tex_st, s.x, s.y, o.x, o.y);
        // A texture array takes priority over a plain texture. The shader is told which to sample:
        // 2 for the array, 1 for the 2D texture, 0 for neither.
        if (const GLuint array = Upload(material.mainTextureArray())) {
            glUniform1i(p.has_tex, 2);
            glActiveTexture(GL_TEXTURE0 + kArrayTexUnit);
            glBindTexture(GL_TEXTURE_2D_ARRAY, array);
        } else {
            const GLuint tex = Upload(material.mainTexture());
            glUniform1i(p.has_tex, tex ? 1 : 0);
            glActiveTexture(GL_TEXTURE0 + kMainTexUnit);
            glBindTexture(GL_TEXTURE_2D, tex);
        }
        glUniform1i(p.lit, material.shader() == MaterialShader::Unlit ? 0 : 1);
        if (material.IsTransparent()) {
            glEnable(GL_BLEND);
            // Alpha has its own factors so that an opaque target stays opaque. Source alpha 0.5
            // over 1 gives 0.5 + 1 * (1 - 0.5) = 1, where the colour factors would give 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            // Transparent surfaces are tested against depth but do not write it, so they do not
            // hide what is drawn behind them later. The mask stays off after the draw, which is
            // why code that clears depth turns it on first.
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
    }
};

// Returns null with error set when there is no context, GL is too old or a shader fails. The
// surface's context is current on return, and the constructor depends on that.
std::unique_ptr<GL33Device> GL33Device::Create(std::shared_ptr<GlSurface> surface, std::string& error) {
    if (!surface || !surface->MakeCurrent()) {
        error = "no current OpenGL context";
        return nullptr;
    }
    // epoxy gives the version as ten times the major number plus the minor, so 3.3 is 33. OpenGL
    // ES is turned away whatever its version.
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 core is not available";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->surface = std::move(surface);
    // Pairs each program's slot with its sources. The id is written straight into Impl, so a
    // failure part way leaves the programs already linked where the destructor finds them.
    struct Build {
        GLuint* id;
        const char* vs;
        const char* fs;
    };
    const Build builds[] = {
        {&impl->mesh_program.id, gl33_shaders::kMeshVertex, gl33_shaders::kMeshFragment},
        {&impl->depth_program.id, gl33_shaders::kDepthVertex, gl33_shaders::kDepthFragment},
        {&impl->sky_program.id, gl33_shaders::kSkyVertex, gl33_shaders::kSkyFragment},
        {&impl->list_program.id, gl33_shaders::kListVertex, gl33_shaders::kListFragment},
    };
    for (const Build& b : builds) {
        *b.id = Link(b.vs, b.fs, error);
        if (!*b.id) return nullptr;  // ~Impl frees what was built
    }
    impl->mesh_program.Locate();
    impl->depth_program.Locate();
    impl->sky_program.Locate();
    impl->list_program.Locate();

    glGenVertexArrays(1, &impl->empty_vao);
    glGenVertexArrays(1, &impl->list_vao);
    glGenBuffers(1, &impl->list_vbo);
    glGenBuffers(1, &impl->list_ibo);
    glGenBuffers(1, &impl->stream_vbo);
    // The vertex layout of 2D lists never changes, so it is recorded once here and DrawList only
    // refills the buffers.
    glBindVertexArray(impl->list_vao);
    glBindBuffer(GL_ARRAY_BUFFER, impl->list_vbo);
    const GLsizei stride = sizeof(Vertex2D);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, rgba)));
    // Must come while list_vao is bound, as the index buffer binding is stored in it. Unbinding
    // the vertex array first would lose it, and DrawList would have no index buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, impl->list_ibo);
    glBindVertexArray(0);

    std::unique_ptr<GL33Device> device(new GL33Device(std::move(impl)));
    return device;
}

// Connects Impl to the counters and settings that live in the device, after which uploads are
// possible.
GL33Device::GL33Device(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
    impl_->uploads = &stats_.uploads;
    impl_->mipmaps = &mipmaps_;
    // Made with its context current.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    adapter_name_ = renderer ? renderer : "";
}

GL33Device::~GL33Device() = default;

// Starts a frame with nothing left over from the last one. A size of 0, as a minimised window may
// report, is raised to 1 so that later sizes stay positive.
void GL33Device::BeginFrame(int width, int height) {
    StartStats();
    Impl& d = *impl_;
    d.surface->MakeCurrent();
    d.frame_width = std::max(width, 1);
    d.frame_height = std::max(height, 1);
    d.pass = Pass::None;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // glClear respects the scissor box and the write masks. A view leaves the scissor on and a
    // transparent draw leaves depth writes off, so both are reset before the clear.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, d.frame_width, d.frame_height);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool GL33Device::BeginShadowPass(int map_size, const math::Mat4& light_view_projection) {
    Impl& d = *impl_;
    if (!d.EnsureShadowMap(std::clamp(map_size, 64, 8192))) return false;
    ++stats_.shadow_passes;
    // The map must not be bound for sampling while it is drawn into.
    glActiveTexture(GL_TEXTURE0 + kShadowTexUnit);
    glBindTexture(GL_TEXTURE_2D, 0);
    d.pass = Pass::Shadow;
    d.light_view_proj = light_view_projection;
    glBindFramebuffer(GL_FRAMEBUFFER, d.shadow_fbo);
    glViewport(0, 0, d.shadow_size, d.shadow_size);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Planes and open meshes cast from both sides; the offset keeps lit faces off their own shadow.
    glDisable(GL_CULL_FACE);
    // Pushes stored depth away from the light by 1.5 times the polygon's slope plus 3 of the
    // smallest depth steps. Steep faces need more because their depth changes more across one
    // texel.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(d.depth_program.id);
    // Sent once for the whole pass, because shadow draws neither bind another program nor apply a
    // material.
    glUniformMatrix4fv(d.depth_program.view_proj, 1, GL_FALSE, light_view_projection.data());
    return true;
}

// Tells whether the map from an earlier pass can serve again, so the caller may skip drawing it.
// It clamps the size as BeginShadowPass does; otherwise a request for 16 would never match the map
// of 64 made for it. It cannot tell whether the light or the scene has moved.
bool GL33Device::ReuseShadowMap(int map_size) {
    const Impl& d = *impl_;
    return d.shadow_fbo && d.shadow_size > 0 && d.shadow_size == std::clamp(map_size, 64, 8192);
}

// Returns to the window's framebuffer and full viewport. Face culling stays off, and BeginView
// turns it on again.
void GL33Device::EndShadowPass() {
    Impl& d = *impl_;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, d.frame_width, d.frame_height);
    d.pass = Pass::None;
}

// Sets up a camera and its lighting for the draws that follow. It clears nothing; Clear does that
// separately. Any uniforms sent for an earlier view are marked stale, so several views can follow
// one another in a frame.
void GL33Device::BeginView(const ViewSetup& view, const SceneLighting& lighting) {
    Impl& d = *impl_;
    d.pass = Pass::View;
    d.view = view;
    d.lighting = lighting;
    // Applies the view first and the projection second, as matrices act on column vectors here.
    d.view_proj = view.projection * view.view;
    d.view_uniforms_dirty = true;
    const Viewport& v = view.viewport;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(v.x, v.y, v.width, v.height);
    // The viewport only maps coordinates and does not limit clears, so the scissor is set to the
    // same rectangle to keep all output inside it.
    glScissor(v.x, v.y, v.width, v.height);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // meshes wind clockwise for the left-handed world (mesh.h)
}

// Clears colour, depth or both within the rectangle; a null color leaves the colours as they are.
// The scissor stays on at this rectangle afterwards.
void GL33Device::Clear(const Viewport& viewport, const math::Color* color, bool depth) {
    if (!color && !depth) return;
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    glEnable(GL_SCISSOR_TEST);
    GLbitfield bits = 0;
    if (color) {
        glClearColor(color->r, color->g, color->b, color->a);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        glDepthMask(GL_TRUE);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    glClear(bits);
}

// Fills the view with one triangle whose corners need no vertex data. Depth is neither tested nor
// written, so the sky belongs before the meshes: they cover it, while a sky drawn later would not
// be held back by their depth.
void GL33Device::DrawSky(const Material& sky) {
    Impl& d = *impl_;
    if (d.pass != Pass::View) return;
    const SkyProgram& p = d.sky_program;
    glUseProgram(p.id);
    d.view_uniforms_dirty = true;  // another program is bound now
    // Centred on the eye: the sky is infinitely far.
    math::Mat4 rotation_only = d.view.view;
    // Elements 12 to 14 are the translation in a column-major matrix. With them at zero the camera
    // turns but never moves, which is also why the camera position is sent as the origin.
    rotation_only.m[12] = rotation_only.m[13] = rotation_only.m[14] = 0;
    const math::Mat4 inv = (d.view.projection * rotation_only).Inverse();
    glUniformMatrix4fv(p.inv_view_proj, 1, GL_FALSE, inv.data());
    glUniform3f(p.camera_pos, 0, 0, 0);
    SetColor(p.top, sky.GetColor(kSkyTopColor));
    SetColor(p.middle, sky.GetColor(kSkyMiddleColor));
    SetColor(p.bottom, sky.GetColor(kSkyBottomColor));
    glUniform1f(p.stars, sky.GetFloat(kSkyStarsExtinction));
    glUniformMatrix4fv(p.sun_matrix, 1, GL_FALSE, sky.GetMatrix(kSkySunMatrix).data());
    // Sun colour, sun size and cloud colour fall back to fixed values when the material does not
    // set them.
    SetColor(p.sun_color, sky.HasProperty(kSkySunColor) ? sky.GetColor(kSkySunColor) : math::Color(1, 0.95f, 0.8f, 1));
    glUniform1f(p.sun_size, sky.HasProperty(kSkySunSize) ? sky.GetFloat(kSkySunSize) : 0.04f);
    SetColor(p.cloud_color, sky.HasProperty(kSkyCloudColor) ? sky.GetColor(kSkyCloudColor) : math::Color(1, 1, 1, 0.85f));
    // One bit per part switched off, so stars and sun off together give 1 + 4 = 5, and 0 leaves
    // everything on.
    int flags = 0;
    if (sky.IsKeywordEnabled(kSkyStarsOff)) flags |= 1;
    if (sky.IsKeywordEnabled(kSkyCloudsOff)) flags |= 2;
    if (sky.IsKeywordEnabled(kSkySunOff)) flags |= 4;
    if (sky.IsKeywordEnabled(kSkyMoonOff)) flags |= 8;
    glUniform1i(p.flags, flags);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);  // the screen triangle is wound for GL, not for the world
    glBindVertexArray(d.empty_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    ++stats_.sky_draws;
}

// Draws every instance in the buffer with one call. In the shadow pass the material and
// receive_shadows are ignored, because the depth program is already bound and takes only positions
// from the light's view.
void GL33Device::DrawMesh(const MeshPtr& mesh, const Material& material, const InstanceBufferPtr& instances,
                          bool receive_shadows) {
    Impl& d = *impl_;
    if (!mesh || mesh->IndexCount() == 0 || !instances || instances->instances.empty()) return;
    if (d.pass != Pass::View && d.pass != Pass::Shadow) return;
    GLMesh* m = d.Upload(mesh);
    const GLuint vbo = d.Upload(instances);
    const GLsizei count = static_cast<GLsizei>(instances->instances.size());
    if (d.pass == Pass::Shadow) {
        glBindVertexArray(m->vao);
        Impl::BindInstances(vbo);
        glDrawElementsInstanced(GL_TRIANGLES, m->index_count, m->index_type, nullptr, count);
        ++stats_.shadow_draw_calls;
        return;
    }
    d.UseMeshProgram();
    d.ApplyMaterial(material);
    // Set for every draw, not just once per view: a mesh that receives no shadows would otherwise
    // leave mode 0 behind for the next one.
    glUniform1i(d.mesh_program.shadow_mode,
                receive_shadows && d.lighting.shadows != ShadowQuality::None && d.shadow_size > 0
                    ? (d.lighting.shadows == ShadowQuality::Soft ? 2 : 1)
                    : 0);
    // Bound only after the uploads, since uploading a mesh binds that mesh's vertex array.
    // BindInstances then writes to the right one.
    glBindVertexArray(m->vao);
    Impl::BindInstances(vbo);
    glDrawElementsInstanced(GL_TRIANGLES, m->index_count, m->index_type, nullptr, count);
    ++stats_.draw_calls;
    stats_.instances += count;
    // Widened before multiplying so that large counts cannot overflow 32 bits. Ten instances of a
    // mesh with 36 indices add 10 * 12 = 120 triangles.
    stats_.triangles += static_cast<std::int64_t>(count) * (m->index_count / 3);
}

// The same draw for instances that live only for this call. They are copied into one shared stream
// buffer, so nothing is cached and the span may be released on return.
void GL33Device::DrawMesh(const MeshPtr& mesh, const Material& material, std::span<const InstanceData> instances,
                          bool receive_shadows) {
    Impl& d = *impl_;
    if (!mesh || mesh->IndexCount() == 0 || instances.empty()) return;
    if (d.pass != Pass::View && d.pass != Pass::Shadow) return;
    GLMesh* m = d.Upload(mesh);
    glBindBuffer(GL_ARRAY_BUFFER, d.stream_vbo);
    // Orphan the old storage so the driver need not wait for draws still reading it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size_bytes()), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size_bytes()), instances.data());
    const GLsizei count = static_cast<GLsizei>(instances.size());
    if (d.pass == Pass::Shadow) {
        glBindVertexArray(m->vao);
        Impl::BindInstances(d.stream_vbo);
        glDrawElementsInstanced(GL_TRIANGLES, m->index_count, m->index_type, nullptr, count);
        ++stats_.shadow_draw_calls;
        return;
    }
    d.UseMeshProgram();
    d.ApplyMaterial(material);
    glUniform1i(d.mesh_program.shadow_mode,
                receive_shadows && d.lighting.shadows != ShadowQuality::None && d.shadow_size > 0
                    ? (d.lighting.shadows == ShadowQuality::Soft ? 2 : 1)
                    : 0);
    glBindVertexArray(m->vao);
    Impl::BindInstances(d.stream_vbo);
    glDrawElementsInstanced(GL_TRIANGLES, m->index_count, m->index_type, nullptr, count);
    ++stats_.draw_calls;
    stats_.instances += count;
    stats_.triangles += static_cast<std::int64_t>(count) * (m->index_count / 3);
}

// Opens the pass for 2D over the whole frame. Without scissor and depth test, lists cover the
// views in the order they are drawn.
void GL33Device::BeginOverlay() {
    Impl& d = *impl_;
    d.pass = Pass::Overlay;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, d.frame_width, d.frame_height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
}

// Draws the commands of one list in order, blended over what is there. In a view the list is
// hidden by nearer meshes but writes no depth itself; in the overlay it is not tested at all.
void GL33Device::DrawList(const DrawList2D& list, const math::Mat4& view_projection) {
    Impl& d = *impl_;
    if (d.pass != Pass::View && d.pass != Pass::Overlay) return;
    if (list.vertices.empty() || list.indices.empty() || list.commands.empty()) return;
    // A world-space list goes through its own matrix before the camera's. For any other list the
    // given matrix maps its vertices directly.
    const math::Mat4 mvp = list.world_space ? view_projection * list.world_matrix : view_projection;
    const ListProgram& p = d.list_program;
    glUseProgram(p.id);
    d.view_uniforms_dirty = true;
    glUniformMatrix4fv(p.mvp, 1, GL_FALSE, mvp.data());
    glUniform1i(p.tex, kMainTexUnit);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    if (d.pass == Pass::View)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glBindVertexArray(d.list_vao);
    // The vertex array does not store the array buffer binding, so it is bound again for the
    // upload. The index buffer comes with list_vao.
    glBindBuffer(GL_ARRAY_BUFFER, d.list_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(Vertex2D)), list.vertices.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t)),
                 list.indices.data(), GL_STREAM_DRAW);
    const std::size_t index_total = list.indices.size();
    for (const DrawCommand2D& c : list.commands) {
        if (c.index_count == 0 || c.first_index >= index_total) continue;
        // Keeps a command from reading past the index buffer. With 100 indices, a command for 30
        // from index 90 draws 10, and one starting at 100 was skipped above.
        const std::uint32_t count = std::min<std::uint32_t>(c.index_count, static_cast<std::uint32_t>(index_total - c.first_index));
        const GLuint tex = d.Upload(c.texture);
        glActiveTexture(GL_TEXTURE0 + kMainTexUnit);
        glBindTexture(GL_TEXTURE_2D, tex);
        glUniform1i(p.has_tex, tex ? 1 : 0);
        // Clipping is left to the shader, so the scissor box of the view stays as it is.
        glUniform4f(p.clip, c.clip_x, c.clip_y, c.clip_w, c.clip_h);
        // With an index buffer bound, the pointer argument is a byte offset: first index 90 starts
        // at 90 * 4 = 360.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(c.first_index) * sizeof(std::uint32_t)));
        ++stats_.list_draws;
    }
    // Puts back what the sky and meshes of the same view expect. Culling returns only in a view,
    // as the overlay does not turn it on.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    if (d.pass == Pass::View) glEnable(GL_CULL_FACE);
}

// Copies the frame drawn so far from the back buffer and waits for the GPU to finish it. The size
// is the one given to BeginFrame.
Image GL33Device::ReadPixels() {
    Impl& d = *impl_;
    Image image("Screenshot", d.frame_width, d.frame_height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> raw(image.rgba.size());
    glReadPixels(0, 0, d.frame_width, d.frame_height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL gives the bottom row first; images keep the top row first.
    const std::size_t row = static_cast<std::size_t>(d.frame_width) * 4;
    // Copies rows in reverse: at a height of 3, image row 0 comes from raw row 2 and row 2 from
    // raw row 0.
    for (int y = 0; y < d.frame_height; ++y)
        std::memcpy(&image.rgba[static_cast<std::size_t>(y) * row],
                    &raw[static_cast<std::size_t>(d.frame_height - 1 - y) * row], row);
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;  // the frame is opaque
    return image;
}

// Shows the frame, limits how far the CPU runs ahead, and on every thirtieth frame frees GPU
// copies of dead objects.
void GL33Device::EndFrame() {
    Impl& d = *impl_;
    d.pass = Pass::None;
    d.surface->Present();
    // At most one frame in flight: without a vsync wait (offscreen, software rendering) drivers
    // would queue frames without bound, and input would lag ever further behind the picture.
    if (d.previous_frame) {
        // Waits up to one second, given in nanoseconds, for the frame before this one, then goes
        // on whatever the result. The flush bit sends the fence to the GPU if it is still queued;
        // without it the wait might never be met.
        glClientWaitSync(d.previous_frame, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000);
        glDeleteSync(d.previous_frame);
    }
    // Placed after this frame's commands, and waited on at the end of the next frame.
    d.previous_frame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (++d.frames % kGarbageEveryFrames == 0) d.Collect();
    FinishStats();
}

// Counts cache entries, not GL names: a mesh counts once although it has several buffers. Entries
// of dead objects count until they are collected.
std::size_t GL33Device::CachedObjectCount() const {
    return impl_->meshes.size() + impl_->textures.size() + impl_->instance_buffers.size() + impl_->arrays.size();
}

// Frees dead entries now instead of waiting for EndFrame's turn. It makes the context current
// itself, so it also works between frames.
void GL33Device::CollectGarbage() {
    impl_->surface->MakeCurrent();
    impl_->Collect();
}

}  // namespace engine
