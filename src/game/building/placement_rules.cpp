/*
 * Turns ray hits into grid poses, chooses which template a pose places, and judges placement
 * requests. On the placing side PreviewPosition and BlockRotations give the preview's pose, and
 * PlacementFor turns that into a name and rotation. On the master's side CheckSpawnRequest tests
 * the arguments, while SpawnBudget limits each sender separately. Apart from the budget's buckets
 * nothing here keeps state.
 */
#include "game/building/placement_rules.h"

#include <array>
#include <cmath>

#include "math/mathf.h"

namespace game {
namespace {

using math::Vec3;

constexpr Vec3 kNone[] = {{0, 0, 0}};
constexpr Vec3 kFour[] = {{0, 0, 0}, {0, 90, 0}, {0, 180, 0}, {0, -90, 0}};
// A door has a fifth pose, pitched by -90 degrees so that it lies flat.
constexpr Vec3 kDoor[] = {{0, 0, 0}, {0, 90, 0}, {0, -180, 0}, {0, -90, 0}, {-90, 0, 0}};
constexpr Vec3 kSign[] = {{0, 0, 0}, {0, 90, 0}, {0, -180, 0}, {0, -90, 0}};

// Indexed by the numeric value of BlockType, so the order must follow the enum.
constexpr std::array<std::string_view, kBlockTypeCount> kPreviewPaths = {
    "VisualObjects/Visual1x2",   "VisualObjects/Visual2x1",   "VisualObjects/Visual2x1x2",
    "VisualObjects/Visual2x2",   "VisualObjects/Visual4x2",   "VisualObjects/Visual4x2x2",
    "VisualObjects/Visual4x1",   "VisualObjects/Visualx4x1x4x", "VisualObjects/VisualDoor",
    "VisualObjects/VisualSign",
};

// The block names a request may use. Shapes for which PlacementFor appends "90" need both forms
// here, or their turned placements would be refused as unknown.
constexpr std::array<std::string_view, 13> kBlockNames = {
    "Blockx1x2x", "Blockx2x1x",   "Blockx2x1x90",   "Blockx2x1x2x", "Blockx2x2x",   "Blockx2x2x90", "Blockx4x2x",
    "Blockx4x2x90", "Blockx4x1x2x", "Blockx4x1x2x90", "Blockx4x1x",   "Blockx4x1x90", "Blockx4x1x4x",
};

// Euler angles as read back from a rotation carry float noise of a few millionths of a degree;
// the grid's angles are whole, so a thousandth of a degree is far below any real difference.
Vec3 CleanAngles(Vec3 a) {
    // A yaw read back as 90.000004 becomes 90, which lets PlacementFor compare angles with ==.
    auto clean = [](float v) { return std::round(v * 1000.0f) / 1000.0f; };
    return {clean(a.x), clean(a.y), clean(a.z)};
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// The nudge settles hits on the border between two cells in favour of the free side. A right face
// at x = 2.5 gives 2.6 and so cell 3; a left face at 1.5 gives 1.4 and so cell 1.
float Round(float value, Vec3 normal) {
    float offset = 0;
    if (normal == Vec3::Forward() || normal == Vec3::Right()) offset = 0.1f;
    else if (normal == Vec3::Back() || normal == Vec3::Left()) offset = -0.1f;
    return math::RoundHalfEven(value + offset);
}

// On the ground's top at 0.25 an upward face gives level 1, and the quarter taken off in
// PreviewPosition puts the block's centre at 0.75, spanning 0.25 to 1.25. Under a block whose
// bottom is at 2.25, a downward face gives 2 and a centre at 1.75, so the new block ends at 2.25.
float RoundY(float value, Vec3 normal) { return normal == Vec3::Down() ? std::floor(value) : std::ceil(value); }

Vec3 PreviewPosition(Vec3 hit_point, Vec3 normal, bool block_item) {
    return {Round(hit_point.x, normal), RoundY(hit_point.y, normal) + (block_item ? -0.25f : 0.0f),
            Round(hit_point.z, normal)};
}

std::span<const Vec3> BlockRotations(BlockType type) {
    switch (type) {
        case BlockType::x1x2x: return kNone;
        case BlockType::Door: return kDoor;
        case BlockType::Sign: return kSign;
        default: break;
    }
    const int v = static_cast<int>(type);
    if (v > 0 && v < kBlockTypeCount) return kFour;
    // An unknown shape gets the single unturned pose, not an empty list, so code that steps
    // through the list has an entry.
    return kNone;
}

std::string_view PreviewTemplatePath(BlockType type) {
    const int v = static_cast<int>(type);
    return v >= 0 && v < kBlockTypeCount ? kPreviewPaths[static_cast<std::size_t>(v)] : std::string_view{};
}

Placement PlacementFor(BlockType type, const std::string& base_name, math::Quat preview_rotation) {
    const Vec3 angles = CleanAngles(preview_rotation.EulerAngles());
    const bool yaw90 = angles == Vec3{0, 90, 0};
    // The rotation lists say -90, but the angles read back are compared as 270.
    const bool yaw270 = angles == Vec3{0, 270, 0};
    Placement out{base_name, preview_rotation};
    switch (type) {
        case BlockType::x2x1x:
        case BlockType::x2x2x:
        case BlockType::x4x2x:
        case BlockType::x4x1x2x:
        case BlockType::x4x1x:
            // Oblong shapes have a second template for the crosswise position. "Blockx2x1x" at yaw
            // 90 becomes "Blockx2x1x90" turned by 180, and at yaw 270 the same template unturned.
            // Yaws 0 and 180 keep the base name and the preview's rotation.
            if (yaw90) out = {base_name + "90", math::Quat::Euler(0, 180, 0)};
            else if (yaw270) out = {base_name + "90", math::Quat::Euler(0, 0, 0)};
            break;
        case BlockType::x2x1x2x:
        case BlockType::x4x1x4x:
            // Square shapes have no "90" template, so a quarter turn becomes a half turn about z
            // or x under the same name.
            if (yaw90) out.rotation = math::Quat::Euler(0, 0, 180);
            else if (yaw270) out.rotation = math::Quat::Euler(180, 0, 0);
            break;
        default: break;
    }
    return out;
}

bool MapBounds::Contains(Vec3 p) const {
    return Finite(p) && p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
}

std::string_view RefusalText(SpawnRefusal refusal) {
    switch (refusal) {
        case SpawnRefusal::Accepted: return "accepted";
        case SpawnRefusal::UnknownName: return "unknown template name";
        case SpawnRefusal::KindMismatch: return "mechanism flag does not match the name";
        case SpawnRefusal::BadTexture: return "material number outside 0..108";
        case SpawnRefusal::BadPosition: return "position outside the map";
        case SpawnRefusal::BadRotation: return "rotation not finite";
        case SpawnRefusal::Flood: return "too many requests";
    }
    return "refused";
}

// The first failed test names the refusal. `rotation` is written only once everything has passed,
// so a refused request leaves it as it came. Flood is never returned here; the caller must ask
// SpawnBudget for that.
SpawnRefusal CheckSpawnRequest(const std::string& name, Vec3 position, math::Quat& rotation, bool is_mechanism,
                               int texture, const MapBounds& bounds) {
    bool block = false;
    for (std::string_view n : kBlockNames) block = block || n == name;
    const bool mechanism = name == kDoorName || name == kSignName;
    if (!block && !mechanism) return SpawnRefusal::UnknownName;
    if (mechanism != is_mechanism) return SpawnRefusal::KindMismatch;
    // Tested for doors and signs as well, so their requests must also carry a number within the
    // range.
    if ((texture < 0 || texture >= kBlockMaterialCount)) return SpawnRefusal::BadTexture;
    if (!bounds.Contains(position)) return SpawnRefusal::BadPosition;
    const float len2 = math::Quat::Dot(rotation, rotation);
    // This is the squared length, so the limit refuses quaternions shorter than 0.001, which could
    // not be normalised reliably. One of length 2 passes and is scaled to 1.
    if (!std::isfinite(len2) || len2 < 1e-6f) return SpawnRefusal::BadRotation;
    rotation = rotation.Normalized();
    return SpawnRefusal::Accepted;
}

bool SpawnBudget::Take(net::ActorId sender, double now) {
    Bucket& b = buckets_[sender];
    if (b.fresh) {
        // A sender's first request fills the bucket, using whatever capacity is set by then.
        // last_log is carried over because MayLog may have created the entry earlier.
        b = Bucket{capacity, now, b.last_log, false};
    } else {
        // After ten requests at once the bucket is empty. At 0.05 s it holds 0.5 and refuses; at
        // 0.15 s it holds 1.5, accepts and keeps 0.5. A refusal costs nothing, and the cap stops
        // idle time from adding up.
        b.tokens = std::min(capacity, b.tokens + static_cast<float>(now - b.last) * rate);
        b.last = now;
    }
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

bool SpawnBudget::MayLog(net::ActorId sender, double now) {
    Bucket& b = buckets_[sender];
    // last_log starts far in the past, so a sender's first refusal can be logged from the start.
    if (now - b.last_log < 1.0) return false;
    b.last_log = now;
    return true;
}

}  // namespace game
