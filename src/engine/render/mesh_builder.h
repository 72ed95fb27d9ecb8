// Procedural meshes: the primitive shapes and composite meshes made of them. Objects and
// vehicles are described as lists of parts (boxes, spheres, cylinders, capsules with sizes and
// colours) and built here into one mesh each, so a composite object is a single draw.
//
// Every shape is centred on its origin unless said otherwise, wound clockwise for its outside
// (see mesh.h) and has unit normals. Texture coordinates run 0..1 across each face unless a
// builder says they follow world units.
#pragma once

#include <span>
#include <string_view>

#include "engine/render/mesh.h"
#include "math/color.h"
#include "math/vec3.h"

namespace engine {

enum class ShapeKind { Box, Sphere, Cylinder, Capsule, Plane };

// One part of a composite mesh. `size` is the part's extent along its own axes: a box's edge
// lengths, a sphere's three diameters, a cylinder's or capsule's (diameter, height, diameter),
// a plane's (width, unused, depth). Rotation is Euler degrees as math::Quat::Euler takes them.
struct ShapePart {
    ShapeKind kind = ShapeKind::Box;
    math::Vec3 position;
    math::Vec3 rotation;
    math::Vec3 size{1, 1, 1};
    math::Color color = math::Color::White();
};

namespace meshes {

// A box of the given edge lengths. With `uv_in_units`, texture coordinates count world units
// (a 4-unit face repeats the texture four times), which is what block textures want.
Mesh Box(math::Vec3 size = {1, 1, 1}, bool uv_in_units = false);
// A UV sphere; `segments` around (>= 3), `rings` from pole to pole (>= 2).
Mesh Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
// An upright cylinder (along y) with caps.
Mesh Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
// An upright capsule; `height` is the whole length, caps included (at least 2 * radius).
Mesh Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int rings = 8);
// A flat plane facing up (+y) in the xz plane, split into `subdivisions` squares per side; the
// texture repeats `uv_tiling` times across it.
Mesh Plane(float width = 10.0f, float depth = 10.0f, int subdivisions = 1, float uv_tiling = 1.0f);

// One part built on its own, placed by its position and rotation and tinted by its colour.
Mesh Part(const ShapePart& part);
// Every part in one mesh.
Mesh Composite(std::span<const ShapePart> parts, std::string_view name = "Composite");

}  // namespace meshes
}  // namespace engine
