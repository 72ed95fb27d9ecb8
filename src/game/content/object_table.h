// The object table (assets/objects.json): one entry for each object name of the item catalogue,
// with the primitives of its look, its mass and its explosive settings. The "Objects/" templates,
// the props and the creative menu's icons all read it, so they show the same thing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/mesh_builder.h"
#include "math/vec3.h"

namespace game {

// One primitive of an object's look: a box, cylinder (upright, `size.x` across) or sphere of
// `size`, at `part.position` turned by `part.rotation` (Euler degrees). `material` is a block
// material number for textured parts (wood, brick, metal), or -1 for plain colour.
struct ObjectShape {
    engine::ShapePart part;
    int material = -1;
};

// What sets an explosive prop apart.
struct ObjectExplosive {
    float damage = 0;
    float radius = 0;
    bool chain_reaction = false;
};

struct ObjectEntry {
    std::string name;
    std::string description;  // one line saying what it is
    std::string group;        // the creative menu's group ("Home", "Medieval", ...)
    std::vector<ObjectShape> shapes;
    float mass = 0;  // kg; 0 is a static structure with no physics body
    std::optional<ObjectExplosive> explosive;
    bool animal = false;
};

// The smallest box (in the object's frame) that holds every shape, turned shapes included.
struct ObjectBounds {
    math::Vec3 center;
    math::Vec3 size;
};

class ObjectTable {
public:
    // Reads a table in the format of assets/objects.json. Returns "" or the first fault (a
    // malformed entry, a bad colour, a non-finite or negative size, a duplicate name); on a fault
    // the table keeps what it had.
    std::string Parse(std::string_view json_text);

    const std::vector<ObjectEntry>& entries() const { return entries_; }
    // nullptr for names the table does not hold.
    const ObjectEntry* Find(std::string_view name) const;

private:
    std::vector<ObjectEntry> entries_;
};

// The table compiled into the game (assets/objects.json), as text and parsed once.
std::string_view BuiltInObjectTableText();
const ObjectTable& BuiltInObjectTable();

// The visual model of an entry: its primitives as mesh parts, in the object's frame (standing on
// y = 0). Icons and templates build their meshes from this.
std::vector<engine::ShapePart> ObjectModelParts(const ObjectEntry& entry);

ObjectBounds ShapeBounds(const engine::ShapePart& part);
ObjectBounds ObjectBoundsOf(const ObjectEntry& entry);

}  // namespace game
