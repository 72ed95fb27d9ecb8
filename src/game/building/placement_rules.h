// The placement grid's rules as plain functions: snapping a ray hit to the grid, the rotation
// lists of each shape, which block template and rotation a preview's pose places, the checks the
// master makes of a placement request, and each sender's request budget. BuildManager applies
// them; tests and the map loader use them without a scene.
//
// The grid: cell centres lie on whole x and z; a block item's preview is lowered by a quarter, so
// a block of level k spans k - 0.75 .. k + 0.25 and the ground's top lies at y = 0.25. Every
// template has its pivot at the centre of a corner cell: x from -0.5 to width - 0.5, z from
// -(depth - 0.5) to 0.5 (the mirror of x, which keeps the flipped square shapes on their cells).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "game/items/block_type.h"
#include "math/quat.h"
#include "math/vec3.h"
#include "net/protocol.h"

namespace game {

// Grid snapping of x or z: +0.1 towards a hit face whose normal is forward or right, -0.1 for
// back or left, then the nearest whole number, halves to the even one.
float Round(float value, math::Vec3 normal);
// Grid snapping of y: down for a downward face, up otherwise.
float RoundY(float value, math::Vec3 normal);
// Where the preview goes for a ray hit; `block_item` lowers it by 0.25 (blocks, not doors/signs).
math::Vec3 PreviewPosition(math::Vec3 hit_point, math::Vec3 normal, bool block_item);

// The Euler angles (degrees) that the "Rotate" button steps through for a shape.
std::span<const math::Vec3> BlockRotations(BlockType type);
// The preview template of a shape ("VisualObjects/Visual2x1").
std::string_view PreviewTemplatePath(BlockType type);

// What a preview placed at a pose creates.
struct Placement {
    std::string name;    // template name under "Blocks/" or "Mechanism/"
    math::Quat rotation;
};
// The template name and rotation for `base_name` ("Blockx2x1x" or "MechanismDoor") placed from a
// preview of shape `type` turned by `preview_rotation`.
Placement PlacementFor(BlockType type, const std::string& base_name, math::Quat preview_rotation);

inline constexpr const char* kBlocksFolder = "Blocks/";
inline constexpr const char* kMechanismFolder = "Mechanism/";
inline constexpr const char* kDoorName = "MechanismDoor";
inline constexpr const char* kSignName = "MechanismSign";
inline constexpr int kBlockMaterialCount = 109;

// The play area that placements must lie in: a box around the map, set by the scene.
struct MapBounds {
    math::Vec3 min{-260, -10, -260};
    math::Vec3 max{260, 120, 260};
    bool Contains(math::Vec3 p) const;
};

// Why the master refused a placement request; Accepted when it may be created.
enum class SpawnRefusal { Accepted, UnknownName, KindMismatch, BadTexture, BadPosition, BadRotation, Flood };
std::string_view RefusalText(SpawnRefusal refusal);

// The master's checks of a placement request's arguments (not of the sender's budget). On
// acceptance `rotation` is normalised.
SpawnRefusal CheckSpawnRequest(const std::string& name, math::Vec3 position, math::Quat& rotation, bool is_mechanism,
                               int texture, const MapBounds& bounds);

// Per-sender budget of placement requests: a bucket of `capacity` refilled at `rate` per second,
// far above what the 0.2 s throttle of an honest client sends.
class SpawnBudget {
public:
    float capacity = 10;
    float rate = 10;
    // True (and one request spent) when `sender` may place at time `now` (seconds).
    bool Take(net::ActorId sender, double now);
    // True at most once a second per sender: whether a refusal may be logged.
    bool MayLog(net::ActorId sender, double now);

private:
    struct Bucket {
        float tokens = 0;
        double last = 0;
        double last_log = -1e9;
        bool fresh = true;
    };
    std::unordered_map<net::ActorId, Bucket> buckets_;
};

}  // namespace game
