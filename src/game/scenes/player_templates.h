// The templates of the play scene's player: "MyPlayer", the character (built in my_player.cpp,
// described in my_player.h), and "PlayerCanvas", the player's screen canvas with the hotbar.
//
// "PlayerCanvas": a screen canvas with Inventory and ItemDatabase; "Hotbar" holds the eight
// slots "Slot0".."Slot7" (each: background, "Icon", "Amount"), the selected-slot frame
// "CurrentSlotOutline", and the hidden "BlockPanel" of block shapes; "CreativeMenu" is the
// hidden panel of the creative menu (game/items/creative_menu_panel.h), whose CreativeMenu sits
// on the canvas.
#pragma once

namespace engine {
class Engine;
}

namespace game {

inline constexpr int kHotbarSlots = 8;
// Skin materials the character template offers (the console sets 0, 1 or 2).
inline constexpr int kPlayerSkinCount = 3;

void RegisterPlayerTemplate(engine::Engine& engine);
void RegisterPlayerCanvasTemplate(engine::Engine& engine);

}  // namespace game
