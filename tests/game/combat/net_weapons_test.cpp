// Shots between three clients over the loopback server: the shooter's client resolves, the
// victim's owner applies, every client shows the hit, and crafted damage is refused.
#include <gtest/gtest.h>

#include <limits>

#include "engine/audio/audio_source.h"
#include "engine/network/network_view.h"
#include "engine/physics/collider.h"
#include "game/building/block.h"
#include "game/building/build_manager.h"
#include "game/combat/weapon_manager.h"
#include "game/play_scene/player_properties.h"
#include "game/play_scene/player_manager.h"
#include "game/sounds/game_sounds.h"
#include "play_world.h"

namespace {

using game::PlayerManager;
using game::WeaponManager;
using game::RoomProperties;
using play_test::RoomPlay;

// Inventory item ids, not indexes into network_weapons: item 103 shows up on other clients as
// current_network_weapon 4.
constexpr int kAk = 103, kGrenade = 107;

// Three clients with helpers to find, place, arm and fire their characters. Work on client i goes
// through As(i, ...), so that globals such as Inventory::Instance mean that client's own; stepping
// the worlds stays outside it.
struct Room : RoomPlay {
    Room() : RoomPlay(3) {}

    // Client `on`'s copy of client `whose` character.
    PlayerManager* Copy(int on, int whose) {
        // Characters are matched by the actor that owns their view, because each client's world
        // holds a copy of every player.
        const net::ActorId actor = Actor(whose);
        return As(on, [&]() -> PlayerManager* {
            for (PlayerManager* p : h.world(on).engine().FindObjectsOfType<PlayerManager>()) {
                auto* v = p->GetComponent<engine::NetworkView>();
                // A character already marked for destruction can still turn up in the search, so
                // it is passed over.
                if (v && v->OwnerActor() == actor && !p->gameObject().IsDestroyRequested()) return p;
            }
            // Null means that the copy has not arrived yet or is gone; polling callers treat that
            // as "not yet".
            return nullptr;
        });
    }
    // The weapons of client i's own character. It dereferences the result of Copy, so the
    // character must have spawned: call it after Enter has succeeded.
    WeaponManager& Weapons(int i) { return *Copy(i, i)->GetComponent<WeaponManager>(); }
    // Moves the character only in its owner's world; the other clients learn the position over the
    // network. The identity rotation faces +z, which is "ahead" in these tests.
    void Place(int i, math::Vec3 at) {
        As(i, [&] {
            engine::GameObject* p = gm(i).player.Get();
            p->transform().SetPosition(at);
            p->transform().SetRotation(math::Quat::Identity());
            return 0;
        });
    }
    // Everyone sees everyone where they were put.
    bool Settle(math::Vec3 a, math::Vec3 b, math::Vec3 c) {
        const math::Vec3 at[] = {a, b, c};
        // Done when all nine pairs of client and character agree to within 0.2 units. A shot is
        // resolved against the shooter's copies, so firing earlier could miss a target that is
        // still moving into place.
        return h.StepUntil([&] {
            // Placed again on each poll, so that falling or other movement during the wait does
            // not carry anyone off the spot.
            for (int i = 0; i < 3; ++i) Place(i, at[i]);
            for (int on = 0; on < 3; ++on)
                for (int whose = 0; whose < 3; ++whose) {
                    PlayerManager* p = Copy(on, whose);
                    if (!p || (p->transform().position() - at[whose]).Length() > 0.2f) return false;
                }
            return true;
        });
    }
    // Overwrites slot 0 and selects it. The two steps run after As has returned, giving the worlds
    // time to act on the choice before a test uses the weapon.
    void Take(int i, int id) {
        As(i, [&] {
            game::Inventory* inv = game::Inventory::Instance.Get();
            inv->SetItem(0, id);
            inv->UseItem(0);
            return 0;
        });
        h.Step(2);
    }
    // Client i's shot along its camera, aimed at `target`.
    void Shoot(int i, math::Vec3 target) {
        // Calls the fire check directly instead of pressing a button, so one call is one attempt
        // and the direction is exact.
        As(i, [&] {
            WeaponManager& w = Weapons(i);
            engine::Transform& eye = w.camera->transform();
            // The direction runs from the camera, not from the body, to the target. The target
            // must differ from the camera's position, or there is no direction to normalize.
            eye.SetRotation(math::Quat::LookRotation((target - eye.position()).Normalized()));
            w.CheckFireRayCast(w.CurrentWeapon()->type_weapon);
            return 0;
        });
    }
    // Matches the object's name in client i's world, so spawned copies are asked for with their
    // "(Clone)" suffix.
    int Count(int i, const char* name) { return play_test::CountNamed(h.world(i).engine(), name); }
};

// Starts from the usual options for the mode and sets the "PvP" property before the room exists,
// so no client joins under another rule.
net::RoomOptions WithPvP(RoomProperties::GameMode mode, bool pvp) {
    net::RoomOptions o = play_test::RoomOf(mode);
    o.properties["PvP"] = net::Value(pvp);
    return o;
}

// B stands 6 units straight ahead of A, and C 4 units to the side, clear of the line between them.
// A shot from A at B therefore does not pass through C.
const math::Vec3 kA{-30, 0.25f, -30}, kB{-30, 0.25f, -24}, kC{-26, 0.25f, -30};
// Added to a position on the ground to aim at the body: for B this gives {-30, 1.45, -24}.
const math::Vec3 kChest{0, 1.2f, 0};

TEST(NetWeapons, AShotIsShownEverywhereAndAppliedOnlyByTheVictimsClient) {
    Room r;
    ASSERT_TRUE(r.Enter(WithPvP(RoomProperties::GameMode::Creative_Free, true)));
    ASSERT_TRUE(r.Settle(kA, kB, kC));
    r.Take(0, kAk);
    r.h.Step(130);  // past the rifle's first interval
    // Read from the weapon, so the expected health follows a change of its damage value.
    const float damage = r.Weapons(0).CurrentWeapon()->damage;
    r.Shoot(0, kB + kChest);
    ASSERT_TRUE(r.h.StepUntil([&] { return r.Copy(1, 1)->hp < PlayerManager::kMaxHp; }));
    // The wait above ends at the first loss of health. These extra steps give a second application
    // time to arrive and fail the exact comparison.
    r.h.Step(10);
    EXPECT_FLOAT_EQ(r.Copy(1, 1)->hp, PlayerManager::kMaxHp - damage) << "once, on B's own client";
    EXPECT_FLOAT_EQ(r.Copy(0, 1)->hp, PlayerManager::kMaxHp) << "A's copy of B applies nothing";
    EXPECT_FLOAT_EQ(r.Copy(2, 1)->hp, PlayerManager::kMaxHp) << "nor C's";
    // Exactly one effect per client catches both a missing broadcast and a shooter that shows its
    // own hit twice.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.Count(i, "HitGun(Clone)"), 1) << "the hit effect on client " << i;
}

TEST(NetWeapons, WithoutPvPAShotWarnsAndCraftedDamageIsRefused) {
    Room r;
    ASSERT_TRUE(r.Enter(WithPvP(RoomProperties::GameMode::Creative_Free, false)));
    ASSERT_TRUE(r.Settle(kA, kB, kC));
    r.Take(0, kAk);
    r.h.Step(130);
    // Logs add up over the whole run, so the test compares with a count taken just before the
    // shot.
    const int warnings = r.h.world(0).CountLogs(engine::LogLevel::Info, "NoPvP");
    const int in_clip = r.As(0, [] { return game::Inventory::Instance->GetCurrentItem().ammo_in_clip; });
    r.Shoot(0, kB + kChest);
    r.h.Step(20);
    EXPECT_EQ(r.h.world(0).CountLogs(engine::LogLevel::Info, "NoPvP"), warnings + 1);
    EXPECT_EQ(r.As(0, [] { return game::Inventory::Instance->GetCurrentItem().ammo_in_clip; }), in_clip)
        << "a refused shot keeps its round";
    EXPECT_FLOAT_EQ(r.Copy(1, 1)->hp, PlayerManager::kMaxHp);

    // C crafts "TakeDamage" calls at B: negative, huge, with any name, all while PvP is off.
    r.As(2, [&] {
        // C sends through its own copy of B, so these calls never pass the shooter's hit rule and
        // only the receiving side can refuse them.
        auto* view = r.Copy(2, 1)->GetComponent<engine::NetworkView>();
        view->RPC("TakeDamage", net::Target::All, -50.0f, std::string("Nobody"));
        view->RPC("TakeDamage", net::Target::All, 1e30f, std::string("Nobody"));
        // An ordinary amount under A's real nickname: neither the number nor the name gives a
        // reason to refuse it, which leaves the PvP setting.
        view->RPC("TakeDamage", net::Target::All, 40.0f, r.h.net(0).NickName());
        return 0;
    });
    // The expected result is no change, so there is no condition to wait for; a fixed number of
    // steps lets the calls arrive first.
    r.h.Step(30);
    EXPECT_FLOAT_EQ(r.Copy(1, 1)->hp, PlayerManager::kMaxHp);
}

// PvP is on here, so the room setting cannot be what refuses the call. Subtracting -50 would
// otherwise raise health by 50.
TEST(NetWeapons, CraftedNegativeDamageIsRefusedWithPvPOn) {
    Room r;
    ASSERT_TRUE(r.Enter(WithPvP(RoomProperties::GameMode::Creative_Free, true)));
    ASSERT_TRUE(r.Settle(kA, kB, kC));
    r.As(2, [&] {
        r.Copy(2, 1)->GetComponent<engine::NetworkView>()->RPC("TakeDamage", net::Target::All, -50.0f, std::string("x"));
        return 0;
    });
    r.h.Step(30);
    EXPECT_FLOAT_EQ(r.Copy(1, 1)->hp, PlayerManager::kMaxHp) << "no healing by damage below zero";
}

TEST(NetWeapons, AGrenadeHurtsEachVictimOnce) {
    Room r;
    ASSERT_TRUE(r.Enter(WithPvP(RoomProperties::GameMode::Creative_Free, true)));
    // The grenade appears 10 ahead of A and 8 up, and falls between B and C.
    const math::Vec3 drop = kA + math::Vec3{0, 0, 10};
    // B and C stand 1.2 units to either side of the drop point, at x = -28.8 and -31.2, both at z
    // = -20. A is 10 units away.
    ASSERT_TRUE(r.Settle(kA, drop + math::Vec3{1.2f, 0, 0}, drop + math::Vec3{-1.2f, 0, 0}));
    r.Take(0, kGrenade);
    r.h.Step(130);
    const float damage = r.Weapons(0).CurrentWeapon()->damage;
    // A wall in front of A so that the throw's ray meets something.
    r.As(0, [&] {
        // The wall exists only in A's world, which is enough because the throw's ray is cast
        // there.
        engine::GameObject* wall = r.h.world(0).engine().CreateGameObject("Wall");
        wall->transform().SetPosition(kA + math::Vec3{0, 1.6f, 3});
        wall->AddComponent<engine::BoxCollider>()->SetSize({4, 4, 0.5f});
        return 0;
    });
    r.h.Step(2);
    r.Shoot(0, kA + math::Vec3{0, 1.6f, 3});
    // Both victims must have lost health, each on its own client. The limit of 600 leaves time for
    // the throw and the fall.
    ASSERT_TRUE(r.h.StepUntil([&] { return r.Copy(1, 1)->hp < PlayerManager::kMaxHp && r.Copy(2, 2)->hp < PlayerManager::kMaxHp; }, 600));
    // Time for a second hit from the same blast to show up before the exact comparisons.
    r.h.Step(60);
    EXPECT_FLOAT_EQ(r.Copy(1, 1)->hp, PlayerManager::kMaxHp - damage) << "B, once";
    EXPECT_FLOAT_EQ(r.Copy(2, 2)->hp, PlayerManager::kMaxHp - damage) << "C, once";
    EXPECT_FLOAT_EQ(r.Copy(0, 0)->hp, PlayerManager::kMaxHp) << "A stood well away";
}

TEST(NetWeapons, AShotAtTheMastersBlockLowersItOnceOnTheMaster) {
    Room r;
    ASSERT_TRUE(r.Enter(WithPvP(RoomProperties::GameMode::Creative_Free, false)));
    ASSERT_TRUE(r.Settle(kA, kB, kC));
    // Works out to {-30, 1, -18}, 6 units straight ahead of B, who builds the block and then
    // shoots it.
    const math::Vec3 at = kB + math::Vec3{0, 0.75f, 6};
    r.As(1, [&] {
        game::BuildManager::Instance->SpawnBuilding("Blockx2x1x", at, math::Quat::Identity(), game::BlockType::x2x1x, 3);
        return 0;
    });
    // Exactly one block on each client: fewer means it has not arrived, more would mean that it
    // was spawned twice.
    ASSERT_TRUE(r.h.StepUntil([&] {
        for (int i = 0; i < 3; ++i)
            if (r.Count(i, "Blockx2x1x(Clone)") != 1) return false;
        return true;
    }));
    game::Block* on_master = r.As(0, [&] { return r.h.world(0).engine().FindObjectOfType<game::Block>(); });
    // B asked for the block, yet it belongs to the room. That is why its health is read on the
    // master and not on B's client.
    ASSERT_TRUE(on_master->GetComponent<engine::NetworkView>()->IsRoomObject());
    r.Take(1, kAk);
    r.h.Step(130);
    const float damage = r.Weapons(1).CurrentWeapon()->damage;
    r.Shoot(1, at);
    ASSERT_TRUE(r.h.StepUntil([&] { return on_master->hp < 100; }));
    r.h.Step(20);
    EXPECT_FLOAT_EQ(on_master->hp, 100 - damage) << "once, on the master";
}

TEST(NetWeapons, PvPTeammatesDoNotHurtEachOther) {
    Room r;
    ASSERT_TRUE(r.Enter(WithPvP(RoomProperties::GameMode::Creative_Free, true)));
    ASSERT_TRUE(r.Settle(kA, kB, kC));
    // A PvP10x10 room with A and B on the red team: every client's copy of B carries the team.
    r.As(0, [&] {
        // The room was created in free mode and is switched here, after everyone has settled; each
        // of the two players then sets its own team.
        RoomProperties::SetPvP(true);
        r.h.net(0).SetRoomProperties({{"GameMode", net::Value::Int32(2)}});
        game::PlayerProperties::SetTeam(*r.h.net(0).LocalPlayer(), game::PlayerProperties::Team::red);
        return 0;
    });
    r.As(1, [&] {
        game::PlayerProperties::SetTeam(*r.h.net(1).LocalPlayer(), game::PlayerProperties::Team::red);
        return 0;
    });
    r.h.Step(20);
    // Written straight onto all three copies of B, so the shot does not depend on when the team
    // property reaches them.
    for (int on = 0; on < 3; ++on) r.Copy(on, 1)->team = game::PlayerProperties::Team::red;
    r.Take(0, kAk);
    r.h.Step(130);
    const int in_clip = r.As(0, [] { return game::Inventory::Instance->GetCurrentItem().ammo_in_clip; });
    r.Shoot(0, kB + kChest);
    r.h.Step(30);
    EXPECT_FLOAT_EQ(r.Copy(1, 1)->hp, PlayerManager::kMaxHp) << "no friendly fire";
    EXPECT_EQ(r.As(0, [] { return game::Inventory::Instance->GetCurrentItem().ammo_in_clip; }), in_clip);
    // A forged call from the teammate's client is refused by B's client as well.
    r.As(0, [&] {
        // This skips the check on the shooter's side, so unchanged health shows that B's client
        // compares teams itself.
        r.Copy(0, 1)->GetComponent<engine::NetworkView>()->RPC("TakeDamage", net::Target::All, 30.0f, std::string("A"));
        return 0;
    });
    r.h.Step(30);
    EXPECT_FLOAT_EQ(r.Copy(1, 1)->hp, PlayerManager::kMaxHp);
    // C, on no team, is an opponent.
    r.As(2, [&] {
        // The same call and amount as A's, from a sender on no team. That it takes exactly 30
        // shows the earlier refusal was about the team and not about the call.
        r.Copy(2, 1)->GetComponent<engine::NetworkView>()->RPC("TakeDamage", net::Target::All, 30.0f, std::string("forged"));
        return 0;
    });
    ASSERT_TRUE(r.h.StepUntil([&] { return r.Copy(1, 1)->hp < PlayerManager::kMaxHp; }));
    EXPECT_FLOAT_EQ(r.Copy(1, 1)->hp, PlayerManager::kMaxHp - 30);
}

TEST(NetWeapons, ALateJoinerSeesTheWeaponOthersHold) {
    Room r;
    ASSERT_TRUE(r.Enter(WithPvP(RoomProperties::GameMode::Creative_Free, true)));
    r.Take(0, kAk);
    // Wait until B and C show the rifle before the fourth client joins. The change has then
    // already gone out, so the newcomer has to learn it from what is kept for late joiners.
    ASSERT_TRUE(r.h.StepUntil([&] {
        for (int on = 1; on < 3; ++on)
            if (r.Copy(on, 0)->GetComponent<WeaponManager>()->current_network_weapon != 4) return false;
        return true;
    }));
    // A fourth client arrives afterwards.
    const int d = r.h.AddClient();
    ASSERT_TRUE(r.h.Connect(d));
    ASSERT_TRUE(r.h.JoinRoom(d, "room"));
    ASSERT_TRUE(r.h.StepUntil([&] {
        PlayerManager* a = r.Copy(d, 0);
        auto* w = a ? a->GetComponent<WeaponManager>() : nullptr;
        // Checks the shown model as well as the index, since the right number alone would not
        // prove that the weapon is visible. Until A's character arrives, w is null and the poll
        // goes on.
        return w && w->current_network_weapon == 4 && w->network_weapons[4]->activeSelf();
    }));
}

// A's shot is heard at A's body on B's and C's clients, as a 3D sound, and not from A's body on
// A's own client (A hears its own weapon model instead).
TEST(NetWeapons, TheShotSoundPlaysAtTheShooterOnTheOtherClientsOnly) {
    Room r;
    for (int i = 0; i < 3; ++i) game::RegisterGameSounds(r.h.world(i).engine());  // before the bodies
    ASSERT_TRUE(r.Enter(WithPvP(RoomProperties::GameMode::Creative_Free, true)));
    ASSERT_TRUE(r.Settle(kA, kB, kC));
    r.Take(0, kAk);
    r.h.Step(130);
    auto body_sound = [&](int on) { return r.Copy(on, 0)->GetComponent<WeaponManager>()->audio_source.Get(); };
    for (int on = 0; on < 3; ++on) {
        ASSERT_NE(body_sound(on), nullptr) << on;
        EXPECT_FALSE(body_sound(on)->isPlaying()) << "silent before the shot on client " << on;
    }
    // Uses the button rather than Shoot, so the shot takes the path of real input. It is held for
    // one step and then released, to keep the sound to a single shot.
    r.h.world(0).feed().PressButton("Fire");
    r.h.Step(1);
    r.h.world(0).feed().ReleaseButton("Fire");
    // Both sounds must be playing in the same poll. Only then is silence on A's client meaningful,
    // as the shot has reached everyone else.
    ASSERT_TRUE(r.h.StepUntil([&] { return body_sound(1)->isPlaying() && body_sound(2)->isPlaying(); }));
    EXPECT_FALSE(body_sound(0)->isPlaying()) << "the shooter's own body plays no copy of it";
    for (int on : {1, 2}) {
        engine::AudioSource* s = body_sound(on);
        // A blend of 1 is fully 3D, so the sound depends on where the listener is.
        EXPECT_FLOAT_EQ(s->spatialBlend, 1) << on;
        const math::Vec3 d = s->transform().position() - r.Copy(on, 0)->transform().position();
        EXPECT_LT(d.Length(), 2.0f) << "at the body on client " << on;
    }
}

// A full room, everybody holding the trigger of the fastest gun (side by side, all facing the same
// way, so that nobody dies and stops): the shots, their sounds and effects stay within the
// service's per-connection limits, so the server refuses none of them.
TEST(NetWeapons, AFullRoomFiringItsFastestGunIsNeverRateLimited) {
    constexpr int kPlayers = 10;
    // Uses RoomPlay directly because Room is fixed at three clients; the room's player limit has
    // to be raised to match.
    RoomPlay r(kPlayers);
    net::RoomOptions options = WithPvP(RoomProperties::GameMode::Creative_Free, true);
    options.max_players = kPlayers;
    ASSERT_TRUE(r.Enter(options));
    for (int i = 0; i < kPlayers; ++i)
        r.As(i, [&] {
            game::Inventory* inv = game::Inventory::Instance.Get();
            inv->SetItem(0, kAk);
            inv->UseItem(0);
            return 0;
        });
    for (int i = 0; i < kPlayers; ++i)
        r.As(i, [&] {
            engine::GameObject* p = r.gm(i).player.Get();
            // Players stand 4 units apart along x, from -40 for client 0 to -4 for client 9, and
            // their lines of fire are parallel.
            p->transform().SetPosition({-40.0f + 4.0f * i, 0.25f, -30});
            p->transform().SetRotation(math::Quat::Identity());
            return 0;
        });
    r.h.Step(130);
    const int refused_before = r.h.world(0).CountLogs(engine::LogLevel::Warning, "the server refused");
    // All triggers go down before the next step, so the ten clients fire together and the load is
    // at its highest.
    for (int i = 0; i < kPlayers; ++i) r.h.world(i).feed().PressButton("Fire");
    r.h.Step(60 * 4);
    for (int i = 0; i < kPlayers; ++i) r.h.world(i).feed().ReleaseButton("Fire");
    r.h.Step(30);
    EXPECT_EQ(r.h.world(0).CountLogs(engine::LogLevel::Warning, "the server refused"), refused_before);
    for (int i = 0; i < kPlayers; ++i) {
        EXPECT_TRUE(r.h.net(i).InRoom()) << i;
        // They did fire: a clip and more went (a rifle of 30 + 60 at 10 shots a second).
        const int rounds = r.As(i, [] {
            // A reload moves rounds from the reserve to the clip, so only the sum shows how many
            // were fired. From 90, a sum of at most 60 means at least 30 shots.
            const game::Item& item = game::Inventory::Instance->items[0];
            return item.ammo_in_clip + item.has_ammo;
        });
        EXPECT_LE(rounds, 90 - 30) << "client " << i;
    }
}

}  // namespace
