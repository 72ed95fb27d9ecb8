// The templates of the play scene's player: "MyPlayer", the character, and "PlayerCanvas", the
// player's screen canvas with the hotbar.
//
// "MyPlayer" (tag "Player", pivot at the feet, facing +z): a character built of boxes under
// "Skin" (head with face and hair, torso, arms with hands, legs with shoes; the shirt and sleeves
// wear the skin material), a third-person camera "PlayerCamera" (off until the owner's
// PlayerManager switches it on), a NetworkView streaming its NetworkTransform, and the
// PlayerManager, WeaponManager and SkinManager stand-ins.
//
// "PlayerCanvas": a screen canvas with Inventory and ItemDatabase; "Hotbar" holds the eight
// slots "Slot0".."Slot7" (each: background, "Icon", "Amount"), the selected-slot frame
// "CurrentSlotOutline", and the hidden "BlockPanel" of block shapes; "CreativeMenu" is the
// (hidden, empty) panel the creative menu fills.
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
