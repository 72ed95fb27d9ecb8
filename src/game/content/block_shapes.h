// The shapes of placeable blocks, doors and signs, as data, and their meshes.
//
// A block shape is named after its size in grid units: "x2x1x" is 2 wide (x) by 1 high (y) by
// 1 deep (z), "x4x1x2x" is 4 by 1 by 2. The "90" templates are the same block turned -90 degrees
// about the vertical, their long side along z. Geometry follows the placement grid: the pivot is
// the centre of a corner cell, so a block n units high spans y from -0.5 to n - 0.5, a block w
// wide spans x from -0.5 to w - 0.5, and one d deep spans z from -(d - 0.5) to 0.5 (the "90"
// forms, being turned, from -0.5 to d - 0.5). Every cell shows the whole block texture once on
// each face.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/mesh_builder.h"
#include "math/vec3.h"

namespace game {

struct BlockShape {
    std::string_view template_name;  // resource name under "Blocks/": "Blockx2x1x90"
    std::string_view shape_name;     // the shape it is a form of: "x2x1x"
    math::Vec3 size;                 // grid units along x, y, z
};

// The thirteen block templates: every shape, and the turned forms of the non-square ones.
std::span<const BlockShape> BlockShapes();
// By template name ("Blockx4x1x") or shape name ("x4x1x", the unturned form); nullptr when
// unknown.
const BlockShape* FindBlockShape(std::string_view name);

// The centre of the block's box relative to its pivot.
math::Vec3 BlockShapeCentre(const BlockShape& shape);
// The block's mesh, built once and shared by every block of the shape.
engine::MeshPtr BlockShapeMesh(const BlockShape& shape);
// Centres of the shape's unit cells in its own space (where debris pieces start), x fastest,
// then z, then y.
std::vector<math::Vec3> BlockCellCentres(const BlockShape& shape);

// The door and sign, as part lists (a door leaf with a handle; a board on a post), and their
// meshes. Names are the mechanism templates' ("MechanismDoor", "MechanismSign"); an unknown
// name gives an empty span and a null mesh.
std::span<const engine::ShapePart> MechanismParts(std::string_view name);
engine::MeshPtr MechanismMesh(std::string_view name);

}  // namespace game
