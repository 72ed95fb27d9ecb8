/*
 * Holds the GLSL 3.30 sources, as strings, for four kinds of drawing: meshes, depth only, sky and
 * 2D lists. A mesh vertex goes through its instance's model matrix to world space, and that one
 * world position then feeds the camera projection, the shadow lookup and the fog distance. The
 * depth pair repeats the same transform without any shading, so its result can serve as the map
 * the mesh shader compares against. Attribute locations and uniform names are the contract with
 * the C++ side, so renaming or renumbering one here needs the same change there.
 */
#include "engine/render/gl33_shaders.h"

namespace engine::gl33_shaders {

// Per-vertex attributes 0-3, per-instance model matrix 4-7 and tint 8, per-vertex texture-array
// layer 9 (0 when the mesh has none).
const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 a_model0;
layout(location = 5) in vec4 a_model1;
layout(location = 6) in vec4 a_model2;
layout(location = 7) in vec4 a_model3;
layout(location = 8) in vec4 a_tint;
layout(location = 9) in float a_layer;
uniform mat4 u_view_proj;
uniform mat4 u_shadow_matrix;
uniform vec4 u_tex_st;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_shadow_pos;
out vec3 v_world;
flat out float v_layer;
void main() {
    v_layer = a_layer;
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    vec4 world = model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = mat3(model) * a_normal;
    v_uv = a_uv * u_tex_st.xy + u_tex_st.zw;
    v_color = a_color * a_tint;
    v_shadow_pos = u_shadow_matrix * world;
    gl_Position = u_view_proj * world;
}
)";

// The colour is built in order: tint, texture, light, then fog, with alpha left as the texture
// step made it. u_light_dir is the way the light travels, hence the minus sign in the dot product.
// Shadows are looked up only where the surface faces the light, and points outside the map count
// as lit. The depth bias grows as light grazes the surface, from 0.0008 face on to 0.0018 at ndl
// 0.5, to keep a surface from shadowing itself. Shadow mode 1 takes one sample; other non-zero
// modes average nine. With fog range 10 to 30, a point 20 away is half fog.
const char* const kMeshFragment = R"(#version 330 core
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_shadow_pos;
in vec3 v_world;
flat in float v_layer;
uniform vec4 u_color;
uniform sampler2D u_tex;
uniform sampler2DArray u_tex_array;
uniform int u_has_tex;
uniform int u_lit;
uniform vec3 u_light_dir;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform sampler2DShadow u_shadow_map;
uniform int u_shadow_mode;
uniform float u_shadow_strength;
uniform vec2 u_shadow_texel;
uniform int u_fog;
uniform vec3 u_fog_color;
uniform vec2 u_fog_range;
uniform vec3 u_camera_pos;
out vec4 frag;

float ShadowAt(vec3 p) {
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    if (u_shadow_mode == 1) return texture(u_shadow_map, p);
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            sum += texture(u_shadow_map, vec3(p.xy + vec2(x, y) * u_shadow_texel * 1.25, p.z));
    return sum / 9.0;
}

void main() {
    vec4 base = u_color * v_color;
    // Mesh v runs up the texture; images are stored top row first.
    if (u_has_tex == 1) base *= texture(u_tex, vec2(v_uv.x, 1.0 - v_uv.y));
    if (u_has_tex == 2) base *= texture(u_tex_array, vec3(v_uv.x, 1.0 - v_uv.y, v_layer));
    vec3 rgb = base.rgb;
    if (u_lit == 1) {
        vec3 n = normalize(v_normal);
        float ndl = max(dot(n, -u_light_dir), 0.0);
        float lit = 1.0;
        if (u_shadow_mode != 0 && ndl > 0.0) {
            vec3 p = v_shadow_pos.xyz / v_shadow_pos.w * 0.5 + 0.5;
            p.z -= 0.0008 + 0.002 * (1.0 - ndl);
            lit = mix(1.0, ShadowAt(p), u_shadow_strength);
        }
        rgb = base.rgb * (u_ambient + u_light_color * ndl * lit);
    }
    if (u_fog == 1) {
        float d = distance(v_world, u_camera_pos);
        float f = clamp((d - u_fog_range.x) / max(u_fog_range.y - u_fog_range.x, 0.001), 0.0, 1.0);
        rgb = mix(rgb, u_fog_color, f);
    }
    frag = vec4(rgb, base.a);
}
)";

// Position and model matrix keep the locations they have in the mesh vertex shader (0 and 4 to 7),
// so the same vertex and instance layout can feed both. Whichever matrix is set as u_view_proj
// decides the viewpoint; for shadows that is the light's.
const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 4) in vec4 a_model0;
layout(location = 5) in vec4 a_model1;
layout(location = 6) in vec4 a_model2;
layout(location = 7) in vec4 a_model3;
uniform mat4 u_view_proj;
void main() {
    gl_Position = u_view_proj * mat4(a_model0, a_model1, a_model2, a_model3) * vec4(a_position, 1.0);
}
)";

// Empty on purpose: the depth value comes from gl_Position through the rasterizer, so no colour
// output is needed.
const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

// One triangle that covers the screen; the fragment shader works out the view direction.
const char* const kSkyVertex = R"(#version 330 core
out vec2 v_ndc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    v_ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Unprojects the pixel at the far plane and subtracts the camera position to get a view direction.
// The square root makes the gradient leave the horizon colour quickly: at d.y 0.25 the blend is
// already half way to the top colour. Stars come from hashing the direction cut into cells, so
// they stay fixed in the sky as the camera turns. Adding 0.15 before dividing keeps the cloud
// coordinates finite at the horizon, where clouds also fade out. The sun sits at -z of
// u_sun_matrix's space and the moon directly opposite. Flag bits switch parts off, so 0 leaves
// them all enabled.
const char* const kSkyFragment = R"(#version 330 core
in vec2 v_ndc;
uniform mat4 u_inv_view_proj;
uniform vec3 u_camera_pos;
uniform vec4 u_top;
uniform vec4 u_middle;
uniform vec4 u_bottom;
uniform float u_stars;
uniform mat4 u_sun_matrix;
uniform vec4 u_sun_color;
uniform float u_sun_size;
uniform vec4 u_cloud_color;
uniform int u_flags;  // 1 stars off, 2 clouds off, 4 sun off, 8 moon off
out vec4 frag;

float Hash(vec3 p) {
    p = fract(p * 0.3183099 + vec3(0.1, 0.2, 0.3));
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
float Noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    float a = Hash(vec3(i, 0.0)), b = Hash(vec3(i + vec2(1, 0), 0.0));
    float c = Hash(vec3(i + vec2(0, 1), 0.0)), d = Hash(vec3(i + vec2(1, 1), 0.0));
    return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}
float Clouds(vec2 p) {
    float v = 0.0, a = 0.5;
    for (int i = 0; i < 4; ++i) { v += a * Noise(p); p *= 2.03; a *= 0.5; }
    return v;
}

void main() {
    vec4 far_point = u_inv_view_proj * vec4(v_ndc, 1.0, 1.0);
    vec3 d = normalize(far_point.xyz / far_point.w - u_camera_pos);
    float up = pow(clamp(d.y, 0.0, 1.0), 0.5);
    float down = pow(clamp(-d.y, 0.0, 1.0), 0.5);
    vec3 col = d.y >= 0.0 ? mix(u_middle.rgb, u_top.rgb, up) : mix(u_middle.rgb, u_bottom.rgb, down);
    if ((u_flags & 1) == 0 && u_stars > 0.0 && d.y > 0.0) {
        vec3 cell = floor(d * 160.0);
        float h = Hash(cell);
        float star = smoothstep(0.985, 1.0, h) * clamp(d.y * 4.0, 0.0, 1.0);
        col += vec3(star) * u_stars * 0.5;
    }
    if ((u_flags & 2) == 0 && d.y > 0.0) {
        vec2 p = d.xz / (d.y + 0.15) * 1.5;
        float c = smoothstep(0.5, 0.75, Clouds(p)) * clamp(d.y * 5.0, 0.0, 1.0);
        col = mix(col, u_cloud_color.rgb, c * u_cloud_color.a);
    }
    vec3 local = normalize(mat3(u_sun_matrix) * d);
    if ((u_flags & 4) == 0) {
        float a = acos(clamp(-local.z, -1.0, 1.0));
        col += u_sun_color.rgb * (smoothstep(u_sun_size, u_sun_size * 0.85, a) + 0.2 * exp(-a * 5.0));
    }
    if ((u_flags & 8) == 0) {
        float a = acos(clamp(local.z, -1.0, 1.0));
        col = mix(col, vec3(0.88, 0.9, 0.98), smoothstep(u_sun_size * 0.8, u_sun_size * 0.65, a));
    }
    frag = vec4(col, 1.0);
}
)";

// 2D lists: position in the list's own units, clipped per command in those units.
const char* const kListVertex = R"(#version 330 core
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_mvp;
out vec2 v_uv;
out vec4 v_color;
out vec2 v_pos;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_pos = a_pos;
    gl_Position = u_mvp * vec4(a_pos, 0.0, 1.0);
}
)";

// u_clip is a corner in xy and a size in zw: (10, 20, 100, 50) keeps x from 10 to 110 and y from
// 20 to 70. A width of zero or less means no clipping, not an empty area. Unlike in the mesh
// shader, v is used unflipped, so list coordinates count from the first stored image row.
const char* const kListFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
in vec2 v_pos;
uniform sampler2D u_tex;
uniform int u_has_tex;
uniform vec4 u_clip;
out vec4 frag;
void main() {
    if (u_clip.z > 0.0 && (v_pos.x < u_clip.x || v_pos.y < u_clip.y || v_pos.x > u_clip.x + u_clip.z ||
                           v_pos.y > u_clip.y + u_clip.w))
        discard;
    vec4 c = v_color;
    if (u_has_tex == 1) c *= texture(u_tex, v_uv);
    if (c.a <= 0.0) discard;
    frag = c;
}
)";

}  // namespace engine::gl33_shaders
