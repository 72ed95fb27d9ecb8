/*
 * Converts map objects to XML text and back, and turns a parsed element into a creation plan.
 * ReadMapSave copies what it needs out of the parser's tree into plain strings, so its result
 * outlives the pugixml document. ReadMapSaveRoot avoids the parser and scans the leading bytes by
 * hand. The Get helpers all go through Find, and PlanMapSaveElement builds on them. No state is
 * kept between calls; bad input comes back as an empty optional, an empty string or a default
 * value.
 */
#include "game/persistence/map_save_file.h"

#include <cmath>
#include <sstream>

#include <pugixml.hpp>

#include "math/number_text.h"

namespace game {
namespace {

void Attribute(pugi::xml_node node, const char* name, float value) {
    node.append_attribute(name).set_value(math::FormatFloat(value).c_str());
}
void Attribute(pugi::xml_node node, const char* name, int value) {
    node.append_attribute(name).set_value(std::to_string(value).c_str());
}
void Attribute(pugi::xml_node node, const char* name, const std::string& value) {
    node.append_attribute(name).set_value(value.c_str());
}

// pugixml may deliver the document in several chunks, so write has to append.
struct StringWriter final : pugi::xml_writer {
    std::string out;
    void write(const void* data, std::size_t size) override { out.append(static_cast<const char*>(data), size); }
};

// Tells where a tag name stops; the slash is included so that "<Texture3/>" yields "Texture3".
bool IsNameChar(char c) {
    return !(c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>' || c == '<' || c == '\0');
}

}  // namespace

std::string WriteMapSave(int texture, const std::vector<MapSaveObject>& objects) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(("Texture" + std::to_string(texture)).c_str());
    for (const MapSaveObject& o : objects) {
        pugi::xml_node e = root.append_child(o.name.c_str());
        Attribute(e, "Px", o.position.x);
        Attribute(e, "Py", o.position.y);
        Attribute(e, "Pz", o.position.z);
        Attribute(e, "Rx", o.rotation.x);
        Attribute(e, "Ry", o.rotation.y);
        Attribute(e, "Rz", o.rotation.z);
        // An unset optional leaves its attribute out entirely, which a reader can tell from a
        // written 0 through Find.
        if (o.texture) Attribute(e, "T", *o.texture);
        if (o.text) Attribute(e, "Text", *o.text);
        if (o.color) Attribute(e, "Color", *o.color);
        if (o.horse_yaw) Attribute(e, "LRy", *o.horse_yaw);
    }
    StringWriter writer;
    doc.save(writer, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return writer.out;
}

// The match is exact and case-sensitive. The pointer refers into this element's own storage, so it
// is valid only while attributes stays unchanged.
const std::string* MapSaveElement::Find(std::string_view attribute) const {
    for (const auto& [name, value] : attributes)
        if (name == attribute) return &value;
    return nullptr;
}

std::optional<MapSaveDocument> ReadMapSave(std::string_view bytes) {
    pugi::xml_document doc;
    // parse_default without doctype nodes: a DTD is skipped, never interpreted.
    const pugi::xml_parse_result parsed =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
    if (!parsed) return std::nullopt;
    const pugi::xml_node root = doc.document_element();
    if (!root) return std::nullopt;
    // The parser is lenient where XML is not: one root element only, attributes unique.
    int roots = 0;
    // Comments and processing instructions beside the root are not counted, but "<a/><b/>" counts
    // 2 and is refused.
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) roots += n.type() == pugi::node_element;
    if (roots != 1) return std::nullopt;
    for (pugi::xml_attribute a = root.first_attribute(); a; a = a.next_attribute())
        for (pugi::xml_attribute b = a.next_attribute(); b; b = b.next_attribute())
            if (std::string_view(a.name()) == b.name()) return std::nullopt;
    MapSaveDocument out;
    out.root = root.name();
    // Only direct child elements are kept; text, comments and deeper levels are dropped. One
    // duplicate attribute on a child rejects the whole document, not just that element.
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        MapSaveElement& e = out.elements.emplace_back();
        e.name = child.name();
        for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute()) {
            if (e.Find(a.name())) return std::nullopt;
            e.attributes.emplace_back(a.name(), a.value());
        }
    }
    return out;
}

std::string ReadMapSaveRoot(std::string_view head) {
    std::size_t i = 0;
    // Steps over a UTF-8 byte order mark, which would otherwise fail the '<' test below.
    if (head.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
    while (i < head.size()) {
        const char c = head[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') { ++i; continue; }
        if (c != '<') return "";
        const std::string_view rest = head.substr(i);
        std::string_view close;
        if (rest.substr(0, 4) == "<!--") close = "-->";
        else if (rest.substr(0, 2) == "<?") close = "?>";
        else if (rest.substr(0, 2) == "<!") {
            // A doctype's internal subset holds '>' of its own: end at the '>' outside brackets.
            int depth = 0;
            // Starts past "<!". In "<!DOCTYPE a [<!ENTITY x 'y'>]>" the first '>' is met at depth
            // 1 and passed over, and the last one ends the doctype.
            std::size_t end = 2;
            for (; end < rest.size(); ++end) {
                if (rest[end] == '[') ++depth;
                else if (rest[end] == ']') --depth;
                else if (rest[end] == '>' && depth <= 0) break;
            }
            if (end >= rest.size()) return "";
            i += end + 1;
            continue;
        }
        if (!close.empty()) {
            // The position is relative to rest, so i advances by it plus the closing mark: "<?x?>"
            // gives 3 + 2 = 5.
            const std::size_t end = rest.find(close);
            if (end == std::string_view::npos) return "";
            i += end + close.size();
            continue;
        }
        // For "<Texture10>" n stops at 10 and the nine characters after '<' are returned. If the
        // bytes end at "<Texture1", n reaches the end and the result is "", because the real name
        // might be longer.
        std::size_t n = 1;
        while (n < rest.size() && IsNameChar(rest[n])) ++n;
        // The name counts only when its start tag goes on past it within the bytes read.
        if (n == 1 || n == rest.size()) return "";
        return std::string(rest.substr(1, n - 1));
    }
    return "";
}

float GetFloat(const MapSaveElement& element, std::string_view name) {
    const std::string* text = element.Find(name);
    if (!text) return 0;
    const std::optional<float> v = math::ParseFloat(*text);
    // Turning NaN into 0 matters to PlanMapSaveElement: a NaN coordinate compares false against
    // the limit and would pass as within the map.
    return v && std::isfinite(*v) ? *v : 0.0f;
}

int GetInt(const MapSaveElement& element, std::string_view name) {
    const std::string* text = element.Find(name);
    if (!text) return 0;
    return math::ParseInt(*text).value_or(0);
}

std::string GetString(const MapSaveElement& element, std::string_view name) {
    const std::string* text = element.Find(name);
    return text ? *text : std::string();
}

bool GetBool(const MapSaveElement& element, std::string_view name) {
    const std::string* text = element.Find(name);
    if (!text) return false;
    std::string lower;
    // Folds ASCII letters only, independent of the locale. "TRUE" is true, while "1" or " true"
    // with a space is false.
    for (char c : *text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower == "true";
}

// The search is case-sensitive and the order decides: a name holding both "Block" and "Vehicle" is
// a block. An element of no kind returns before its pose is read, leaving an empty path.
MapSaveElementPlan PlanMapSaveElement(const MapSaveElement& e) {
    using Kind = MapSaveElementPlan::Kind;
    MapSaveElementPlan p;
    if (e.name.find("Block") != std::string::npos) p = {Kind::Block, "Blocks/" + e.name, {}, {}, 0, false};
    else if (e.name.find("Vehicle") != std::string::npos) p = {Kind::Vehicle, "Vehicles/" + e.name, {}, {}, 0, false};
    else if (e.name.find("Mechanism") != std::string::npos) p = {Kind::Mechanism, "Mechanism/" + e.name, {}, {}, 0, false};
    else return p;
    p.position = {GetFloat(e, "Px"), GetFloat(e, "Py"), GetFloat(e, "Pz")};
    p.degrees = {GetFloat(e, "Rx"), GetFloat(e, "Ry"), GetFloat(e, "Rz")};
    if (p.kind == Kind::Block) p.texture = GetInt(e, "T");
    const float limit = kMapSaveMaxCoordinate;
    // The comparison is strict, so a coordinate of exactly 1,000,000 is still accepted; one axis
    // over the limit is enough to mark the element.
    p.beyond = std::fabs(p.position.x) > limit || std::fabs(p.position.y) > limit || std::fabs(p.position.z) > limit;
    return p;
}

}  // namespace game
