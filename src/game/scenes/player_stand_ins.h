// A thin component of the player template ("MyPlayer") for the weapons in hand, whose own
// subsystem comes later. It keeps the state the hub and the hotbar read and write, and shows
// nothing of weapons.
#pragma once

#include "game/play_scene/play_scene_interfaces.h"

namespace game {

// Remembers what the hotbar put into the hand.
class WeaponManagerStandIn final : public IWeaponManager {
public:
    static constexpr bool kDisallowMultiple = true;

    int current_local_weapon = 0;
    int current_local_hand_object = -1;  // -1 nothing, 0 a block, 1 a door, 2 a sign
    int current_local_block = 0;
    int reload_requests = 0;

    void SetHand() override;
    void SetHandBlock(int hand_object, int block_texture) override;
    void Reload() override;
    void ChangeLocalWeapon(int num) override;
    int CurrentLocalWeapon() const override { return current_local_weapon; }
};

}  // namespace game
