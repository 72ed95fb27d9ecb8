// SkinManager: dresses a player character. The body of another player's character (and the
// local corpse, and the local body in third person) shows the chosen skin material, carries the
// third-person weapon holder in its hand and a name tag over its head with the owner's nickname;
// in the PvP mode the tag's outline shows the owner's team (blue, or red for anything else).
//
// The skin number comes from the character's first creation datum in a room and from the play
// scene's hub when playing alone; a number with no material in the skin table leaves the body in
// the template's own material.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "math/color.h"

namespace engine {
class Animator;
class MeshRenderer;
}  // namespace engine

namespace game {

// The skin materials of the player characters, by skin number (the console offers 0, 1 and 2).
struct PlayerSkinsDataBase {
    std::vector<engine::MaterialPtr> skins;
};

class SkinManager final : public engine::Component {
public:
    static constexpr bool kDisallowMultiple = true;
    static constexpr math::Color kBlueTeamOutline{0, 0, 1, 1};
    static constexpr math::Color kRedTeamOutline{1, 0, 0, 1};

    // ---- template data ----
    std::shared_ptr<const PlayerSkinsDataBase> m_PlayerSkinsDataBase;
    engine::Ref<engine::GameObject> skin;  // the body model
    // The renderers that wear the skin material (the body is built of several parts).
    std::vector<engine::Ref<engine::MeshRenderer>> skin_mesh;
    engine::Ref<engine::GameObject> weapon_root_hand;  // the hand
    engine::Ref<engine::GameObject> head_root;         // the head
    engine::Ref<engine::GameObject> root_weapon;       // holder of the third-person weapon models
    engine::Ref<engine::GameObject> nick_name;         // the name tag (a world-space canvas with a Text)
    int skin_number = 1;  // not 0: in a room the creation data chooses the skin
    engine::Ref<engine::Animator> animator;

    // Shows the body, the weapon holder and the name tag (see the header comment).
    void ActiveSkin();

protected:
    void Created() override;
};

}  // namespace game
