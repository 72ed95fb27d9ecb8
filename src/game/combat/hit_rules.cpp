/*
 * Turns a described hit into an outcome and a flag for whether it costs a round, keeping no state
 * and touching no object. TargetFromTag sorts a collider's tag into a target kind, the caller
 * builds a HitSituation around it, and ResolveHit hands that to the rule for the kind. Within a
 * rule the first matching line wins, so the order of the tests is part of the rule.
 */
#include "game/combat/hit_rules.h"

namespace game {

HitTarget TargetFromTag(std::string_view tag) {
    if (tag == "Player") return HitTarget::Player;
    if (tag == "Vehicle") return HitTarget::Vehicle;
    if (tag == "Block") return HitTarget::Block;
    if (tag == "Mechanism") return HitTarget::Mechanism;
    if (tag == "Object") return HitTarget::Object;
    return HitTarget::Other;
}

namespace {

// Stop and Go differ in spends_round: Stop leaves a firearm its round, Go uses it even when the
// outcome is Nothing.
constexpr HitResult Stop(HitOutcome outcome = HitOutcome::Nothing) { return {outcome, false}; }
constexpr HitResult Go(HitOutcome outcome) { return {outcome, true}; }

HitResult PlayerRule(const HitSituation& s) {
    if (s.kind == TypeWeapon::PickAxe) return Stop();
    // Offline there is no room and so no PvP setting: the hit does nothing more.
    if (s.mode == RoomMode::Offline) return Go(HitOutcome::Nothing);
    if (!s.pvp) return Stop(HitOutcome::WarnNoPvP);
    // Teams shield only in PvP mode; with the PvP setting on in another online mode, a teammate is
    // damaged.
    if (s.mode == RoomMode::PvP && s.same_team) return Stop();
    return Go(HitOutcome::SendDamage);
}

HitResult VehicleRule(const HitSituation& s) {
    const bool pickaxe = s.kind == TypeWeapon::PickAxe;
    if (s.mode == RoomMode::Offline) return Go(pickaxe ? HitOutcome::DirectDestroy : HitOutcome::DirectDamage);
    if (!pickaxe) {
        if (s.mode == RoomMode::Private && !s.target_mine && !s.pvp) return Stop(HitOutcome::WarnNoPvP);
        return Go(HitOutcome::SendDamage);
    }
    // Only the pickaxe gets here, and only online. In Private it wrecks the client's own vehicle
    // and is refused on another's; in Free it wrecks both, another's through a message.
    switch (s.mode) {
        case RoomMode::Free: return Go(s.target_mine ? HitOutcome::DirectDestroy : HitOutcome::SendDestroy);
        case RoomMode::Private: return s.target_mine ? Go(HitOutcome::DirectDestroy) : Stop(HitOutcome::WarnNotYourObject);
        default: return Go(HitOutcome::Nothing);
    }
}

HitResult BuildingRule(const HitSituation& s) {
    if (s.mode == RoomMode::Offline) return Go(HitOutcome::DirectDamage);
    if (s.mode == RoomMode::Private && !s.target_mine) return Stop(HitOutcome::WarnNotYourObject);
    return Go(HitOutcome::SendDamage);
}

}  // namespace

HitResult ResolveHit(const HitSituation& s) {
    switch (s.target) {
        case HitTarget::Player: return PlayerRule(s);
        case HitTarget::Vehicle: return VehicleRule(s);
        case HitTarget::Block:
            if (s.kind == TypeWeapon::Melle) return Stop();
            return BuildingRule(s);
        case HitTarget::Mechanism: return BuildingRule(s);
        case HitTarget::Object:
            if (s.kind != TypeWeapon::PickAxe) return Go(HitOutcome::Nothing);
            return Go(s.mode == RoomMode::Offline || s.target_mine ? HitOutcome::DirectDestroy : HitOutcome::SendDestroy);
        case HitTarget::Other: break;
    }
    return Go(HitOutcome::Nothing);
}

}  // namespace game
