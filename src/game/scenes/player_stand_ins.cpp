/*
 * Records the hand's state: emptying it or taking a hand object also sets the weapon to 0.
 */
#include "game/scenes/player_stand_ins.h"

namespace game {

void WeaponManagerStandIn::SetHand() {
    current_local_hand_object = -1;
    current_local_weapon = 0;
}

void WeaponManagerStandIn::SetHandBlock(int hand_object, int block_texture) {
    current_local_hand_object = hand_object;
    // Only blocks carry a texture; other objects leave the last one remembered.
    if (hand_object == 0) current_local_block = block_texture;
    current_local_weapon = 0;
}

void WeaponManagerStandIn::Reload() {
    if (current_local_weapon != -1) ++reload_requests;
}

void WeaponManagerStandIn::ChangeLocalWeapon(int num) { current_local_weapon = num; }

}  // namespace game
