// The hit rule as one table: room mode x PvP x weapon kind x target x owner x team.
#include <gtest/gtest.h>

#include "game/combat/hit_rules.h"

namespace {

using game::HitOutcome;
using game::HitTarget;
using game::RoomMode;
using game::TypeWeapon;

// One case of the rule: six inputs, then the two results expected for them. Rows fill it by
// position, so moving a field means reordering every row, and two swapped bools would still
// compile.
struct Row {
    const char* what;
    RoomMode mode;
    bool pvp;
    TypeWeapon kind;
    HitTarget target;
    // Copied to target_mine. In private rooms it decides the gun rows for vehicles and blocks:
    // one's own gives SendDamage, another's a warning.
    bool mine;
    // True in just two rows, which differ only in mode: with PvP on, a gun hit on a teammate gives
    // Nothing in RoomMode::PvP but SendDamage in RoomMode::Free.
    bool same_team;
    // Offline rows expect only Nothing or a Direct outcome. Online, DirectDestroy appears too, for
    // the pickaxe on one's own vehicle or prop in a free room.
    HitOutcome outcome;
    // Cannot be derived from the outcome: Nothing spends the round on the ground but keeps it on a
    // teammate. Warning rows expect false, Send and Direct rows expect true.
    bool spends;
};

// Names for the two adjacent bools of a row. The compiler does not notice one used in the other's
// column.
constexpr bool kOwn = true, kOther = false, kSameTeam = true, kOtherTeam = false;

// Rows are independent and may stand in any order. Many pairs differ in one input to show what it
// decides: a gun at another's vehicle in a private room without PvP gives WarnNoPvP and keeps the
// round, at one's own it gives SendDamage and spends it. Combinations without a row are not
// checked, so a new rule needs a new row.
const Row kRows[] = {
    // players
    {"offline: a player hit does nothing more, the round is spent", RoomMode::Offline, false, TypeWeapon::Gun, HitTarget::Player, kOther, kOtherTeam, HitOutcome::Nothing, true},
    {"the pickaxe on a player", RoomMode::Free, true, TypeWeapon::PickAxe, HitTarget::Player, kOther, kOtherTeam, HitOutcome::Nothing, false},
    {"a room without PvP", RoomMode::Free, false, TypeWeapon::Gun, HitTarget::Player, kOther, kOtherTeam, HitOutcome::WarnNoPvP, false},
    {"a private room without PvP", RoomMode::Private, false, TypeWeapon::RPG, HitTarget::Player, kOther, kOtherTeam, HitOutcome::WarnNoPvP, false},
    {"a room with PvP", RoomMode::Free, true, TypeWeapon::Gun, HitTarget::Player, kOther, kOtherTeam, HitOutcome::SendDamage, true},
    {"the sword with PvP", RoomMode::Private, true, TypeWeapon::Melle, HitTarget::Player, kOther, kOtherTeam, HitOutcome::SendDamage, true},
    {"PvP10x10: a teammate", RoomMode::PvP, true, TypeWeapon::Gun, HitTarget::Player, kOther, kSameTeam, HitOutcome::Nothing, false},
    {"PvP10x10: an opponent", RoomMode::PvP, true, TypeWeapon::Gun, HitTarget::Player, kOther, kOtherTeam, HitOutcome::SendDamage, true},
    {"team only counts in PvP10x10", RoomMode::Free, true, TypeWeapon::Gun, HitTarget::Player, kOther, kSameTeam, HitOutcome::SendDamage, true},
    // vehicles
    {"offline: a shot damages the vehicle here", RoomMode::Offline, false, TypeWeapon::Gun, HitTarget::Vehicle, kOwn, kOtherTeam, HitOutcome::DirectDamage, true},
    {"offline: the pickaxe destroys it here", RoomMode::Offline, false, TypeWeapon::PickAxe, HitTarget::Vehicle, kOwn, kOtherTeam, HitOutcome::DirectDestroy, true},
    {"private, another's vehicle, no PvP", RoomMode::Private, false, TypeWeapon::Gun, HitTarget::Vehicle, kOther, kOtherTeam, HitOutcome::WarnNoPvP, false},
    {"private, own vehicle", RoomMode::Private, false, TypeWeapon::Gun, HitTarget::Vehicle, kOwn, kOtherTeam, HitOutcome::SendDamage, true},
    {"free: any vehicle", RoomMode::Free, false, TypeWeapon::Gun, HitTarget::Vehicle, kOther, kOtherTeam, HitOutcome::SendDamage, true},
    {"free: the pickaxe on own", RoomMode::Free, false, TypeWeapon::PickAxe, HitTarget::Vehicle, kOwn, kOtherTeam, HitOutcome::DirectDestroy, true},
    {"free: the pickaxe on another's", RoomMode::Free, false, TypeWeapon::PickAxe, HitTarget::Vehicle, kOther, kOtherTeam, HitOutcome::SendDestroy, true},
    {"private: the pickaxe on another's", RoomMode::Private, false, TypeWeapon::PickAxe, HitTarget::Vehicle, kOther, kOtherTeam, HitOutcome::WarnNotYourObject, false},
    {"PvP10x10: the pickaxe on a vehicle", RoomMode::PvP, true, TypeWeapon::PickAxe, HitTarget::Vehicle, kOther, kOtherTeam, HitOutcome::Nothing, true},
    // blocks
    {"offline block", RoomMode::Offline, false, TypeWeapon::Gun, HitTarget::Block, kOwn, kOtherTeam, HitOutcome::DirectDamage, true},
    {"the sword on a block", RoomMode::Offline, false, TypeWeapon::Melle, HitTarget::Block, kOwn, kOtherTeam, HitOutcome::Nothing, false},
    {"private: another's block", RoomMode::Private, false, TypeWeapon::PickAxe, HitTarget::Block, kOther, kOtherTeam, HitOutcome::WarnNotYourObject, false},
    {"private: another's block, a gun keeps its round", RoomMode::Private, false, TypeWeapon::Gun, HitTarget::Block, kOther, kOtherTeam, HitOutcome::WarnNotYourObject, false},
    {"private: own block", RoomMode::Private, false, TypeWeapon::Gun, HitTarget::Block, kOwn, kOtherTeam, HitOutcome::SendDamage, true},
    {"free: a room-owned block", RoomMode::Free, false, TypeWeapon::Gun, HitTarget::Block, kOther, kOtherTeam, HitOutcome::SendDamage, true},
    {"PvP10x10: a block", RoomMode::PvP, true, TypeWeapon::PickAxe, HitTarget::Block, kOther, kOtherTeam, HitOutcome::SendDamage, true},
    // doors and signs
    {"the sword on a door", RoomMode::Offline, false, TypeWeapon::Melle, HitTarget::Mechanism, kOwn, kOtherTeam, HitOutcome::DirectDamage, true},
    {"the sword on a door online", RoomMode::Free, false, TypeWeapon::Melle, HitTarget::Mechanism, kOther, kOtherTeam, HitOutcome::SendDamage, true},
    {"private: another's door", RoomMode::Private, false, TypeWeapon::Gun, HitTarget::Mechanism, kOther, kOtherTeam, HitOutcome::WarnNotYourObject, false},
    // props
    {"the pickaxe removes any player's prop", RoomMode::Private, false, TypeWeapon::PickAxe, HitTarget::Object, kOther, kOtherTeam, HitOutcome::SendDestroy, true},
    {"the pickaxe on own prop", RoomMode::Free, false, TypeWeapon::PickAxe, HitTarget::Object, kOwn, kOtherTeam, HitOutcome::DirectDestroy, true},
    {"offline prop", RoomMode::Offline, false, TypeWeapon::PickAxe, HitTarget::Object, kOther, kOtherTeam, HitOutcome::DirectDestroy, true},
    {"a gun leaves props alone", RoomMode::Free, false, TypeWeapon::Gun, HitTarget::Object, kOwn, kOtherTeam, HitOutcome::Nothing, true},
    // anything else
    {"ground", RoomMode::Free, true, TypeWeapon::Gun, HitTarget::Other, kOther, kOtherTeam, HitOutcome::Nothing, true},
};

// Runs the rows through ResolveHit alone, with no world or network. The checks are EXPECT, so a
// failing row does not hide those after it.
TEST(HitRules, FollowTheModeOwnerAndTeam) {
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.what);
        // A new situation for each row keeps one case from leaking into the next. An input added
        // to HitSituation needs a column and a copy here too, or it stays at its initial value.
        game::HitSituation s;
        s.mode = r.mode;
        s.pvp = r.pvp;
        s.kind = r.kind;
        s.target = r.target;
        s.target_mine = r.mine;
        s.same_team = r.same_team;
        const game::HitResult got = game::ResolveHit(s);
        EXPECT_EQ(got.outcome, r.outcome);
        EXPECT_EQ(got.spends_round, r.spends);
    }
}

// The match is on the exact text: five tags have a target of their own, and the other two strings
// tried here give Other.
TEST(HitRules, TagsAreTestedByName) {
    EXPECT_EQ(game::TargetFromTag("Player"), HitTarget::Player);
    EXPECT_EQ(game::TargetFromTag("Vehicle"), HitTarget::Vehicle);
    EXPECT_EQ(game::TargetFromTag("Block"), HitTarget::Block);
    EXPECT_EQ(game::TargetFromTag("Mechanism"), HitTarget::Mechanism);
    EXPECT_EQ(game::TargetFromTag("Object"), HitTarget::Object);
    EXPECT_EQ(game::TargetFromTag("Untagged"), HitTarget::Other);
    // Case counts: the lower-case spelling is not taken for a player.
    EXPECT_EQ(game::TargetFromTag("player"), HitTarget::Other);
}

}  // namespace
