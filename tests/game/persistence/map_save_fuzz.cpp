// libFuzzer target: arbitrary bytes as a map save file. The reader gives a document or nothing,
// never a crash; every element is taken as the loader takes it, against a stub of the template
// registry, and a document that reads is written and read again to the same elements.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "game/persistence/map_save_file.h"

namespace {

void Check(bool ok, const char* what) {
    // libFuzzer takes the abort as a crash and keeps the input that caused it, so a broken rule is
    // reported just like a memory error.
    if (!ok) {
        std::fprintf(stderr, "finding: %s\n", what);
        std::abort();
    }
}

// The templates a loader would find.
const std::set<std::string>& Templates() {
    // Keys are the folder and the element name joined by a slash, the form in which a plan gives
    // its path. Built once, on the first call.
    static const std::set<std::string> t = {"Blocks/Blockx1x2x", "Vehicles/VehicleCar3", "Mechanism/MechanismDoor",
                                            "Mechanism/MechanismSign"};
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Seeds are written only when the variable is set, and the folder must exist already, since an
    // ofstream does not create one.
    if (const char* dir = std::getenv("ORVIK_FUZZ_SEED_DIR")) {
        std::ofstream(std::string(dir) + "/golden", std::ios::binary)
            << "<Texture16>\n"
               "  <Blockx1x2x Px=\"2\" Py=\"0.75\" Pz=\"-3\" Rx=\"0\" Ry=\"0\" Rz=\"0\" T=\"0\" />\n"
               "  <VehicleCar3 Px=\"10.25\" Py=\"0.6512346\" Pz=\"1.525879E-05\" Rx=\"0\" Ry=\"90\" Rz=\"0\" />\n"
               "  <MechanismSign Px=\"5\" Py=\"1\" Pz=\"-3\" Rx=\"0\" Ry=\"0\" Rz=\"0\" Text=\"a &amp; &#10;b\" Color=\"2\" />\n"
               "</Texture16>\n";
        // Covers what the first seed lacks: a byte-order mark, a declaration, a comment, a root of
        // another name, and number texts that are not plain numbers.
        std::ofstream(std::string(dir) + "/declared", std::ios::binary)
            << "\xef\xbb\xbf<?xml version=\"1.0\"?>\r\n<!-- c --><Desert><BlockVehicle T=\"5.0\" Px=\"NaN\"/></Desert>";
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The view carries the length and does not copy; the input has no terminating NUL to rely on.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)game::ReadMapSaveRoot(bytes);
    const std::optional<game::MapSaveDocument> doc = game::ReadMapSave(bytes);
    if (!doc) return 0;
    std::vector<game::MapSaveObject> objects;
    for (const game::MapSaveElement& e : doc->elements) {
        const game::MapSaveElementPlan p = game::PlanMapSaveElement(e);
        // Elements dropped here never reach the list, so the later counts are compared with the
        // list and not with the document that was read.
        if (p.kind == game::MapSaveElementPlan::Kind::None || !Templates().count(p.path) || p.beyond) continue;
        for (float v : {p.position.x, p.position.y, p.position.z, p.degrees.x, p.degrees.y, p.degrees.z})
            Check(std::isfinite(v), "a value from the file that is not finite");
        game::MapSaveObject o;
        o.name = e.name;
        o.position = p.position;
        o.rotation = p.degrees;
        // Blocks alone get a texture; for the other kinds it stays unset and no T is written.
        if (p.kind == game::MapSaveElementPlan::Kind::Block) o.texture = p.texture;
        // Set for every kind, with an empty string when the attribute is missing, which is what
        // lets the final loop dereference the text without testing it.
        o.text = game::GetString(e, "Text");
        o.color = game::GetInt(e, "Color");
        objects.push_back(std::move(o));
    }
    const std::string again = game::WriteMapSave(7, objects);
    const std::optional<game::MapSaveDocument> back = game::ReadMapSave(again);
    // The order of these checks matters: the document must exist before its root is read, and the
    // counts must match before the loop indexes both lists.
    Check(back.has_value(), "a written save does not read back");
    Check(back->root == "Texture7", "the written root is lost");
    Check(back->elements.size() == objects.size(), "written elements are lost");
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Names and texts must return exactly. Coordinates are not compared, because their
        // seven-digit text can round them.
        Check(back->elements[i].name == objects[i].name, "an element name changes on the way back");
        Check(game::GetString(back->elements[i], "Text") == *objects[i].text, "a text changes on the way back");
    }
    return 0;
}
