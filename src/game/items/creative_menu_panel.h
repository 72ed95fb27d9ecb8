// The creative menu's panel, built into the player canvas's (empty) "CreativeMenu" object:
//
//   CreativeMenu
//     Header          the page buttons "PageButtons" (blocks / objects, a CategoryChange) and Close
//     BlockCategory   the tab page of blocks, weapons, decor, vehicles and other (a ButtonGroup)
//     ObjectCategory  the tab page of weapons and the eight object tabs (a ButtonGroup), hidden
//     <root name>     one scrolling grid per category ("Blocks", "Objects Home" ...)
//     Blocks Side Panel, Vehicles Side Panel, Objects Side Panel
//
// Each tab carries a spinning mark (RotateIcon) while its buttons are being made.
#pragma once

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace game {

class CreativeMenu;

// Adds the CreativeMenu to `canvas` and fills `panel` (the menu panel, kept hidden). Registers
// nothing: the slot template "Other/CreativeSlot" is registered with RegisterCreativeSlotTemplate.
CreativeMenu* BuildCreativeMenuPanel(engine::Engine& engine, engine::GameObject& canvas, engine::GameObject& panel);

}  // namespace game
