// The map save file: an XML document whose root is "Texture<n>" (n the map texture number) with
// one element per saved object. Writing pins the layout byte for byte (no declaration, two-space
// indent, LF, `<Name a="v" />`); reading takes any well-formed XML and treats every value as
// outside input.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "math/vec3.h"

namespace game {

// One saved object as it is written: the six placement attributes, then whichever of the
// kind-specific ones are set, in the file's order ("T", "Text", "Color", "LRy").
struct MapSaveObject {
    std::string name;       // element name: the template name, "Blockx1x2x"
    math::Vec3 position;    // world position
    math::Vec3 rotation;    // world Euler angles, degrees
    std::optional<int> texture;      // "T", blocks
    std::optional<std::string> text; // "Text", signs
    std::optional<int> color;        // "Color", signs
    std::optional<float> horse_yaw;  // "LRy", ridable animals
};

// The document for map texture `texture`, exactly as it goes to disk.
std::string WriteMapSave(int texture, const std::vector<MapSaveObject>& objects);

// One element as read: its name and attributes in document order. Lookups go through the
// Get* helpers below, which give the reader's defaults for missing or unparsable values.
struct MapSaveElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    const std::string* Find(std::string_view attribute) const;
};

struct MapSaveDocument {
    std::string root;                       // the root element's name
    std::vector<MapSaveElement> elements;   // the root's child elements, in document order
};

// Parses a whole file. Nothing when it is not well-formed XML or has no root element. No DTD or
// entity processing beyond the five predefined entities and character references.
std::optional<MapSaveDocument> ReadMapSave(std::string_view bytes);

// The root element's name from the start of a file, reading only as far as its start tag, so
// that listing many big saves stays cheap. "" when the bytes give no root name.
std::string ReadMapSaveRoot(std::string_view head);

// Attribute values with the reader's defaults: 0, 0, "" and false when missing or unparsable. A
// float that is not finite counts as unparsable.
float GetFloat(const MapSaveElement& element, std::string_view name);
int GetInt(const MapSaveElement& element, std::string_view name);
std::string GetString(const MapSaveElement& element, std::string_view name);
bool GetBool(const MapSaveElement& element, std::string_view name);

// How a loader takes one element, before any template is looked up: the first of "Block",
// "Vehicle" and "Mechanism" its name contains picks the kind and the template path ("Blocks/",
// "Vehicles/", "Mechanism/" + name); a name with none of them has no kind. The pose reads with the
// reader's defaults; `beyond` marks a position farther out than any legitimate object.
struct MapSaveElementPlan {
    enum class Kind { None, Block, Vehicle, Mechanism } kind = Kind::None;
    std::string path;
    math::Vec3 position;
    math::Vec3 degrees;
    int texture = 0;  // "T", blocks only
    bool beyond = false;
};
inline constexpr float kMapSaveMaxCoordinate = 1'000'000.0f;
MapSaveElementPlan PlanMapSaveElement(const MapSaveElement& element);

}  // namespace game
