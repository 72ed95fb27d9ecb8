// Thin components of the player template ("MyPlayer") for the parts whose own subsystems come
// later: health, the weapons in hand and the skin. They keep the state the hub and the hotbar
// read and write, and show nothing of weapons or damage.
#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/play_scene/play_scene_interfaces.h"
#include "game/play_scene/player_events.h"

namespace engine {
class GameObject;
}

namespace game {

// Health 0..100 from 100, the standing or seated state, and the live camera of the character,
// switched on for the character this client owns.
class PlayerManagerStandIn final : public IPlayerManager {
public:
    static constexpr bool kDisallowMultiple = true;

    float hp = 100;
    bool death = false;
    PlayerState player_state = PlayerState::Stand;
    engine::Ref<engine::GameObject> camera;

    float Hp() const override { return hp; }
    void AddHp(int amount) override;
    // True when this client controls the character (always offline).
    bool IsMine() const;

protected:
    void Created() override;
    void Enabled() override;
    void Disabled() override;

private:
    PerEngineEvent<PlayerState>::Id state_listener_;
    bool listening_ = false;
};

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

// Dresses the character in skin `skin_number`: in a room the first creation datum, offline the
// hub's skin_number. A number outside `skins` keeps the template's material.
class SkinManagerStandIn final : public engine::Component {
public:
    static constexpr bool kDisallowMultiple = true;

    std::vector<engine::MaterialPtr> skins;                 // by skin number
    std::vector<engine::Ref<engine::MeshRenderer>> skin_mesh;  // the clothes
    int skin_number = 0;

    void ActiveSkin();

protected:
    void Created() override;
};

}  // namespace game
