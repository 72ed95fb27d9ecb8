// Generated content as engine resources. After RegisterContent:
//  - "Materials/<number>" and "Materials/<name>" (e.g. "Materials/0", "Materials/brick1") are
//    the 109 block material textures (engine::Image), the same image under both paths;
//  - "Icons/<item name>" loads the icon of any catalogue entry (rendered on first use, then
//    kept); names that are not in the catalogue load nothing;
//  - "Icons/Shapes/<shape>" (e.g. "Icons/Shapes/x4x2x") loads the grey picture of a block shape
//    for the shape buttons.
// With a rendered-icon folder set (the output of orvik-icons), an icon whose PNG is there is
// read from it; a missing or unreadable file falls back to the drawn icon.
#pragma once

#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace game {

// The resource path of a block material number: "Materials/" + number.
std::string MaterialPath(int number);

// Registers the materials and the icon loader with the engine's resources. Calling it again
// for the same engine changes nothing. A table that cannot be read is logged as an error and
// registers nothing from it.
void RegisterContent(engine::Engine& engine);

// The path of a shape button's picture: "Icons/Shapes/" + shape name.
std::string ShapeIconPath(std::string_view shape);

// The file a rendered icon path is read from, relative to the folder: "Icons/Barrel" gives
// "Barrel.png", "Icons/Shapes/x4x2x" gives "Shapes/x4x2x.png"; "" for other paths.
std::string RenderedIconFile(std::string_view icon_path);

// Where orvik-icons wrote its icons; icons loaded from now on prefer those files. An empty
// folder goes back to drawn icons only.
void SetRenderedIconFolder(engine::Engine& engine, std::string folder);

}  // namespace game
