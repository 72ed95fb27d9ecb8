// HitRules: what a shot or blow that met a collider does, by the room's mode and PvP setting, the
// weapon's kind, the target's tag, who owns the target and the teams. The weapon manager turns
// the outcome into the call; keeping the rule apart lets it be read (and tested) as one table.
#pragma once

#include <string_view>

#include "game/building/room_rules.h"
#include "game/combat/weapon.h"

namespace game {

// The target kinds by collider tag, in the order the rule tests them.
enum class HitTarget { Player, Vehicle, Block, Mechanism, Object, Other };
HitTarget TargetFromTag(std::string_view tag);

struct HitSituation {
    RoomMode mode = RoomMode::Offline;
    bool pvp = false;          // the room's "PvP"
    TypeWeapon kind = TypeWeapon::Gun;
    HitTarget target = HitTarget::Other;
    bool target_mine = false;  // this client controls the target's object
    bool same_team = false;    // a player target on the shooter's team
};

enum class HitOutcome {
    Nothing,
    WarnNoPvP,          // the chat's "NoPvP"
    WarnNotYourObject,  // the chat's "Not your object !"
    SendDamage,         // "TakeDamage" to all, on the target's network object
    SendDestroy,        // "DestroyVehicle" / "DestroyProp" to the other players
    DirectDamage,       // the target's TakeDamage here
    DirectDestroy,      // the target's DestroyVehicle / DestroyProp here
};

struct HitResult {
    HitOutcome outcome = HitOutcome::Nothing;
    // False when the rule stopped early (refusals, friendly fire, the pickaxe on a player, the
    // sword on a block): a firearm then keeps its round.
    bool spends_round = true;
};

HitResult ResolveHit(const HitSituation& s);

}  // namespace game
