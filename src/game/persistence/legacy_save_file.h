// The legacy binary map save (".hvx"): one object graph in the published MS-NRBF binary
// serialization layout, rooted at a SaveManagerOld+SaveData record holding three generic lists
// of block, vehicle and mechanism records.
//
// This is a bounded reader and writer of exactly that graph, never a general object
// deserializer: it knows only the record kinds the graph uses, the five classes by name and
// their members by name and type, and refuses the whole file on anything else (an unknown
// record or class, a length beyond the bytes left, a duplicate or unknown object id, a reference
// of the wrong kind, too deep a nesting, too many records). Bytes after the message end are
// ignored, since older files can carry a stale tail there.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "math/result.h"
#include "math/vec3.h"

namespace game {

// BlockData, VehicleData and MechanismData share these members; `active` is a mechanism's only.
struct LegacySaveRecord {
    std::string name;      // the template name
    math::Vec3 position;   // world position
    math::Vec3 rotation;   // world Euler angles, degrees, each in [0, 360)
    bool active = false;   // MechanismData only: an open door
};

struct LegacySaveData {
    std::vector<LegacySaveRecord> blocks_data;
    std::vector<LegacySaveRecord> vehicles_data;
    std::vector<LegacySaveRecord> mechanism_data;
};

// The library name written into the records.
inline constexpr std::string_view kLegacyLibraryName = "Orvik, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// The whole file for data.
std::string WriteLegacySave(const LegacySaveData& data);

// The graph of a file, or why it was refused. Records with non-finite floats are kept here; the
// loader skips them.
math::Result<LegacySaveData> ReadLegacySave(std::string_view bytes);

}  // namespace game
