// SceneKit: what the scene and template builders place: blocks of the placement grid faced with a
// block material, boxes and cylinders of any size in a block material or a plain colour, and
// composite meshes of coloured parts. Meshes and colour materials are made once per kit and
// shared, so everything of one shape and material draws in one batch.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_builder.h"
#include "math/color.h"
#include "math/quat.h"
#include "math/vec3.h"

namespace engine {
class Engine;
}

namespace game {

class SceneKit {
public:
    explicit SceneKit(engine::Engine& engine) : engine_(engine) {}

    engine::Engine& engine() const { return engine_; }

    // The shared material of a block material number (a magenta stand-in for a missing one).
    engine::MaterialPtr Block(int number);
    // A plain Standard material of one colour, shared by everything asking for that colour.
    engine::MaterialPtr Plain(math::Color color);

    // An object under parent with a mesh and a material, at a local position and rotation.
    engine::GameObject* Place(engine::Transform& parent, std::string name, engine::MeshPtr mesh,
                              engine::MaterialPtr material, math::Vec3 position, math::Vec3 euler = {});
    // A block template's shape ("x2x1x", "Blockx4x1x90") on the grid; `position` is its pivot.
    engine::GameObject* PlaceBlock(engine::Transform& parent, std::string_view shape, int material,
                                   math::Vec3 position, float yaw = 0);
    // A box of any size, its texture repeating once per unit.
    engine::GameObject* PlaceBox(engine::Transform& parent, std::string name, math::Vec3 size,
                                 engine::MaterialPtr material, math::Vec3 position, math::Vec3 euler = {});
    // An upright cylinder (along its y axis) of a diameter and height.
    engine::GameObject* PlaceCylinder(engine::Transform& parent, std::string name, float diameter, float height,
                                      engine::MaterialPtr material, math::Vec3 position, math::Vec3 euler = {});

    // A square bar of `thickness` from one local point to another (tubes, lattice members).
    engine::GameObject* PlaceBeam(engine::Transform& parent, std::string name, math::Vec3 from, math::Vec3 to,
                                  float thickness, engine::MaterialPtr material);

    engine::MeshPtr BoxMesh(math::Vec3 size);
    engine::MeshPtr CylinderMesh(float diameter, float height);

private:
    engine::Engine& engine_;
    std::map<std::tuple<float, float, float>, engine::MeshPtr> boxes_;
    std::map<std::pair<float, float>, engine::MeshPtr> cylinders_;
    std::map<std::uint32_t, engine::MaterialPtr> plain_;
};

}  // namespace game
