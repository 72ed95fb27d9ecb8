// Where the save lists stand: the entry template "Other/SaveButton" (a name button with a delete
// control), the play scene's save panel behind a HUD button, and the two lists of the menu (the
// offline page's, and the lobby's host-from-a-save row on the ServerManager's object).
#pragma once

namespace engine {
class Engine;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class SavesList;

// One list entry: a LoadButton with its label and a delete control.
engine::GameObject* BuildSaveEntry(engine::Engine& engine);

// The "Save" button at the top of the HUD and the panel it opens ("SavePanel", hidden): the list
// of saves (a tap saves over that one), the name field with "Save as new", a status line, and the
// hidden overwrite confirmation ("ConfirmPanel"). Returns the panel's list.
SavesList* BuildSavePanel(engine::Engine& engine, engine::Transform& hud);

// Adds the offline page's list to the menu's "SavedMaps" row and the host-from-a-save row to the
// lobby panel. Runs after the menu scene is built.
void AddMenuSaveLists(engine::Engine& engine);

// The entry template, and the menu scene built with its save lists.
void RegisterPersistence(engine::Engine& engine);

}  // namespace game
