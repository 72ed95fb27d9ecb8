// The menu's Guide page: the desktop controls as a table of keys and what they do, over the
// page, with a Close button. The rows are data so that the page and the README list the same.
#pragma once

#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

// One row of the guide: the keys (as printed on them), what they do, and that text's key in the
// text tables.
struct ControlHelp {
    const char* keys;
    const char* action;
    const char* text_key;
};

// The keyboard and mouse controls of the play scene, in the order a new player needs them.
const std::vector<ControlHelp>& DesktopControls();

// Builds the page ("GuidePanel", inactive) under the menu canvas; its Close button hides it.
engine::GameObject* BuildControlsGuide(engine::Transform& canvas);

}  // namespace game
