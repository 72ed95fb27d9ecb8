// The weapon manager of the local player, offline in the play scene: fire rates, reloads,
// ammunition, the effects, the body's copy and its stream, the Weapon model's states and the
// explosion volume.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh_renderer.h"
#include "game/combat/explosion_flash.h"
#include "game/combat/weapon.h"
#include "game/combat/weapon_manager.h"
#include "game/combat/weapon_table.h"
#include "game/items/inventory.h"
#include "game/play_scene/area_damage.h"
#include "game/play_scene/player_manager.h"
#include "net/stream_codec.h"
#include "play_world.h"

namespace {

using game::TypeWeapon;
using game::Weapon;
using game::WeaponManager;

// Catalogue ids, as SetItem takes them, not the weapon numbers the manager uses: the tests below
// find id 102 as weapon 3, 104 as weapon 5.
constexpr int kPickAxe = 100, kSword = 101, kScar = 102, kAk = 103, kRevolver = 104, kSniper = 105, kRpg = 106,
              kGrenade = 107;
// One frame of game time. The timing checks allow an event to come up to this much late, since it
// can only be noticed on a frame.
constexpr float kFrame = 1.0f / 60;

// The offline play scene prepared for shooting, with shortcuts to the manager, the model in the
// hand and the selected item. The shortcuts look their object up on each call, so they follow a
// change of weapon.
struct Armed : play_test::OfflinePlay {
    Armed() {
        // Aim at open sky so that shots miss unless a test puts something in the way.
        if (auto* p = gm().player.Get()) p->transform().SetPosition({-40, 0.25f, -40});
        // Past the slowest weapon's first interval: every model's last shot is at time 0.
        world.Advance(2.5f);
    }
    WeaponManager& wm() { return *dynamic_cast<WeaponManager*>(gm().player_data.weapon_manager.Get()); }
    Weapon& weapon() { return *wm().CurrentWeapon(); }
    // A reference into the inventory, so tests write the clip and the reserve straight into the
    // item. Take puts a fresh item in the slot, so such values have to be set after it.
    game::Item& item() { return inventory().GetCurrentItem(); }
    // Puts catalogue item `id` into slot 0 and takes it into the hand.
    void Take(int id) {
        inventory().SetItem(0, id);
        inventory().UseItem(0);
        world.Step(1);
        LookUp();
    }
    // Tilts the view almost straight up, so the next shot meets nothing. Take calls it after its
    // step, once the weapon is selected.
    void LookUp() {
        if (wm().camera) wm().camera->transform().SetRotation(math::Quat::Euler(-89, 0, 0));
    }
    // A wall a few units in front of the eyes, tagged like the target it stands for.
    engine::GameObject* WallAhead(const char* tag = "Untagged") {
        // The step brings the camera up to date before its pose is read. The wall is placed along
        // the current line of sight and turned with it, so it blocks the shot even after Take has
        // aimed at the sky. The second step lets the world run once with the new collider before
        // anyone fires.
        world.Step(1);
        const engine::Transform& eye = wm().camera->transform();
        engine::GameObject* wall = engine().CreateGameObject("Wall");
        wall->SetTag(tag);
        wall->transform().SetPosition(eye.position() + eye.forward() * 3);
        wall->transform().SetRotation(eye.rotation());
        wall->AddComponent<engine::BoxCollider>()->SetSize({4, 4, 0.5f});
        world.Step(1);
        return wall;
    }
    // Only changes the fed input. The weapon reacts on the next world step, and the button stays
    // down until it is released.
    void HoldFire(bool down) {
        if (down)
            world.feed().PressButton("Fire");
        else
            world.feed().ReleaseButton("Fire");
    }
    // Frames until `done` or `seconds` of game time pass.
    template <class F>
    bool StepUntil(F done, float seconds) {
        // The condition is tested before each frame and once more after the last, so one that
        // already holds costs no step, and one met on the final frame still counts. A limit of 2
        // seconds is about 120 frames.
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) return true;
            world.Step(1, kFrame);
        }
        return done();
    }
    float Now() { return static_cast<float>(engine().time().Now()); }
};

TEST(WeaponFireRate, ShotsFollowEachWeaponsRateAndAttackLingers) {
    const int weapons[] = {kPickAxe, kSword, kScar, kAk, kRevolver, kSniper};
    for (int id : weapons) {
        Armed a;
        a.Take(id);
        SCOPED_TRACE(a.weapon().gameObject().name());
        // Clip and size are raised together: the clip counts as full and four shots cannot empty
        // it.
        a.item().ammo_in_clip = a.item().clip_size = 1000;  // no reload while measuring
        const float rate = a.weapon().fireRate;
        const float gap = 1 / rate;
        std::vector<float> shots;
        // Starting from the model's present lastFired keeps that old value out of the list, so the
        // first entry is a real shot.
        float seen = a.weapon().lastFired;
        a.HoldFire(true);
        // The condition also does the recording: it runs once per frame and stores lastFired
        // whenever it has changed. The limit of eight gaps and a second ends the wait if the
        // weapon does not fire.
        a.StepUntil([&] {
            if (a.weapon().lastFired != seen) shots.push_back(seen = a.weapon().lastFired);
            return shots.size() >= 4;
        }, 8 * gap + 1);
        ASSERT_GE(shots.size(), 4u);
        for (std::size_t i = 1; i < shots.size(); ++i) {
            // A shot may not come early, but may come up to a frame late. For a gap of 0.1 the
            // measured distance must lie between 0.0999 and about 0.118.
            EXPECT_GT(shots[i] - shots[i - 1], gap - 1e-4f);
            EXPECT_LE(shots[i] - shots[i - 1], gap + kFrame + 1e-3f);
        }
        a.HoldFire(false);
        a.world.Step(1, kFrame);
        // Read after the release has been stepped, so it is the time of the very last shot. The
        // attack flag must outlive that shot by the gap plus 0.05: with a gap of 0.1 it clears
        // between about 0.15 and 0.168.
        const float last = a.weapon().lastFired;
        EXPECT_TRUE(a.wm().attack);
        ASSERT_TRUE(a.StepUntil([&] { return !a.wm().attack; }, gap + 1));
        const float cleared = a.Now();
        EXPECT_GT(cleared - last, gap + 0.05f - 1e-4f);
        EXPECT_LE(cleared - last, gap + 0.05f + kFrame + 1e-3f);
    }
}

TEST(WeaponFireRate, AJumpAndWeaponMinusOneBlockFiring) {
    Armed a;
    a.Take(kAk);
    const int before = a.item().ammo_in_clip;
    a.weapon().Jump();
    a.HoldFire(true);
    a.world.Step(3, kFrame);
    EXPECT_EQ(a.item().ammo_in_clip, before) << "the jump animation blocks firing";
    // Fire is released before waiting for the jump to end. Still held, it would spend a round as
    // soon as the jump is over, and the later comparison with the old count would fail.
    a.HoldFire(false);
    ASSERT_TRUE(a.StepUntil([&] { return !a.weapon().IsJumping(); }, 2));

    // Written directly, without a selection, so the rifle's item stays in the slot and its round
    // count can still be compared.
    a.wm().current_local_weapon = -1;
    a.HoldFire(true);
    a.world.Step(10, kFrame);
    EXPECT_EQ(a.item().ammo_in_clip, before) << "-1 blocks firing";
    a.wm().Reload();
    EXPECT_FALSE(a.wm().need_reload) << "-1 blocks reloading";
}

TEST(WeaponReload, MovesRoundsByTheClipAndTheReserve) {
    struct Case { int clip, in_clip, reserve, in_clip_after, reserve_after; };
    // The rounds moved are the smaller of the free space and the reserve. With 10 of 30 in the
    // clip 20 are missing: a reserve of 5 gives 15 and 0, a reserve of 60 gives 30 and 40. With no
    // reserve the reload still runs here, but moves nothing.
    const Case cases[] = {{30, 10, 5, 15, 0}, {30, 10, 60, 30, 40}, {30, 10, 0, 10, 0}, {30, 29, 1, 30, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clip << "/" << c.in_clip << "/" << c.reserve);
        Armed a;
        a.Take(kAk);
        // The cases write clip sizes into the item, and the model's own clip has to agree with
        // them.
        ASSERT_EQ(a.weapon().clip_size, 30);
        a.item().clip_size = c.clip;
        a.item().ammo_in_clip = c.in_clip;
        a.item().has_ammo = c.reserve;
        // Reload only files a request in need_reload. The next frame turns it into a running
        // reload, and the rounds move when that ends.
        a.wm().Reload();
        EXPECT_TRUE(a.wm().need_reload);
        a.world.Step(1, kFrame);
        EXPECT_TRUE(a.wm().reload);
        EXPECT_TRUE(a.weapon().Is_Reloading());
        EXPECT_EQ(a.item().ammo_in_clip, c.in_clip) << "nothing moves before the reload ends";
        ASSERT_TRUE(a.StepUntil([&] { return !a.wm().reload; }, 4));
        EXPECT_EQ(a.item().ammo_in_clip, c.in_clip_after);
        EXPECT_EQ(a.item().has_ammo, c.reserve_after);
    }
}

// Each refusal shows in need_reload staying false directly after the call, before any frame could
// have consumed the request.
TEST(WeaponReload, RequestsThatAreIgnored) {
    {
        Armed a;
        a.Take(kSword);
        a.wm().Reload();
        EXPECT_FALSE(a.wm().need_reload) << "a melee weapon";
    }
    {
        Armed a;
        a.Take(kAk);
        a.wm().Reload();
        EXPECT_FALSE(a.wm().need_reload) << "a full clip";
        a.item().ammo_in_clip = 3;
        a.wm().Reload();
        // These frames turn the first request into a running reload and clear need_reload. A value
        // of true after the next call could then only come from that call.
        a.world.Step(2, kFrame);
        ASSERT_TRUE(a.weapon().Is_Reloading());
        a.wm().Reload();
        EXPECT_FALSE(a.wm().need_reload) << "during a reload";
    }
}

TEST(WeaponReload, SelectingAnotherWeaponClearsItWithoutMovingRounds) {
    Armed a;
    a.Take(kAk);
    a.item().ammo_in_clip = 3;
    a.item().has_ammo = 50;
    a.wm().Reload();
    a.world.Step(2, kFrame);
    ASSERT_TRUE(a.wm().reload);
    // Changes the weapon number alone, so the item in the slot is the same one and its counts can
    // be read afterwards. The reload flag has to drop within the call itself.
    a.wm().ChangeLocalWeapon(3);
    EXPECT_FALSE(a.wm().reload);
    // Long enough for a reload that was only hidden to finish, in which case the 50 in reserve
    // would have moved.
    a.world.Advance(3);
    EXPECT_EQ(a.item().ammo_in_clip, 3);
    EXPECT_EQ(a.item().has_ammo, 50);
}

TEST(WeaponReload, AnEmptyClipTurnsFireIntoAReloadAndNothingIsSpentWithoutAReserve) {
    Armed a;
    a.Take(kAk);
    // An empty clip with rounds in reserve: pressing fire must start the reload and fire nothing.
    a.item().ammo_in_clip = 0;
    a.item().has_ammo = 12;
    a.HoldFire(true);
    a.world.Step(1, kFrame);
    EXPECT_TRUE(a.wm().reload);
    EXPECT_TRUE(a.weapon().Is_Reloading());
    EXPECT_FALSE(a.wm().attack) << "no shot";
    // Released while the reload runs, because a held button would fire from the refilled clip and
    // the count would no longer be 12, the whole reserve.
    a.HoldFire(false);
    ASSERT_TRUE(a.StepUntil([&] { return !a.wm().reload; }, 4));
    EXPECT_EQ(a.item().ammo_in_clip, 12);

    // With the reserve empty as well, half a second of held fire must do nothing at all. An
    // unchanged lastFired shows that no shot was even registered.
    a.item().ammo_in_clip = 0;
    a.item().has_ammo = 0;
    const float last = a.weapon().lastFired;
    a.HoldFire(true);
    a.world.Step(30, kFrame);
    EXPECT_FALSE(a.wm().reload);
    EXPECT_FALSE(a.wm().attack);
    EXPECT_EQ(a.weapon().lastFired, last);
    EXPECT_EQ(a.item().ammo_in_clip, 0);
    EXPECT_EQ(a.item().has_ammo, 0);
}

// A grenade reload plays a state of its own, for which Is_Reloading() is false, as
// EachKindPlaysItsState checks. The manager's reload flag therefore lasts a single frame. One
// grenade moves from the reserve of 3, leaving 2.
TEST(WeaponReload, AGrenadeReloadFinishesOnTheNextFrame) {
    Armed a;
    a.Take(kGrenade);
    ASSERT_TRUE(a.weapon().IsGrenade());
    a.item().ammo_in_clip = 0;
    a.item().has_ammo = 3;
    a.wm().Reload();
    a.world.Step(1, kFrame);
    EXPECT_TRUE(a.wm().reload);
    EXPECT_EQ(a.weapon().animator->currentStateName(), "Reload Grenade");
    a.world.Step(1, kFrame);
    EXPECT_FALSE(a.wm().reload);
    EXPECT_EQ(a.item().ammo_in_clip, 1);
    EXPECT_EQ(a.item().has_ammo, 2);
}

// Take leaves the view on open sky, so neither shot hits anything. The rifle goes from 30 to 29 in
// its single frame, while the grenade is used up without an object appearing, since a throw needs
// a hit.
TEST(WeaponShots, AMissSpendsARoundAndAGrenadeIntoNothingSpawnsNothing) {
    Armed a;
    a.Take(kAk);
    a.HoldFire(true);
    a.world.Step(1, kFrame);
    a.HoldFire(false);
    EXPECT_EQ(a.item().ammo_in_clip, 29);

    a.Take(kGrenade);
    a.HoldFire(true);
    a.world.Step(1, kFrame);
    a.HoldFire(false);
    EXPECT_EQ(a.item().ammo_in_clip, 0) << "the grenade is spent";
    EXPECT_EQ(play_test::CountNamed(a.engine(), "Grenade(Clone)"), 0);
}

TEST(WeaponShots, AGrenadeAtTheGroundIsThrownAheadAndAbove) {
    Armed a;
    a.Take(kGrenade);
    // The wall gives the shot something to hit; without it the grenade would be spent and none
    // would appear.
    a.WallAhead();
    a.HoldFire(true);
    a.world.Step(1, kFrame);
    a.HoldFire(false);
    engine::GameObject* grenade = a.engine().Find("Grenade(Clone)");
    EXPECT_EQ(a.item().ammo_in_clip, 0);
    ASSERT_NE(grenade, nullptr);
    const engine::Transform& player = a.gm().player->transform();
    // The spawn point depends only on the player's position and facing, not on where the wall was
    // hit: 10 units ahead and 8 up, so {1, 2, 3} facing +z gives {1, 10, 13}.
    const math::Vec3 expected = WeaponManager::GrenadePosition(player.position(), player.forward());
    EXPECT_LT((grenade->transform().position() - expected).Length(), 0.1f);
    EXPECT_EQ(WeaponManager::GrenadePosition({1, 2, 3}, {0, 0, 1}), (math::Vec3{1, 10, 13}));
    EXPECT_EQ(a.gm().player->GetComponent<engine::Animator>()->GetInteger("WeaponType_int"), 12);
}

TEST(WeaponEffects, TheTemplateFollowsTheTypeAndLooksAlongTheNormal) {
    Armed a;
    struct Case { int type; const char* name; };
    // Type 1 and type 4 have templates of their own. The others, including the unknown 77, fall
    // back to the pickaxe effect.
    const Case cases[] = {{1, "HitGun(Clone)"}, {4, "HitRpg(Clone)"}, {0, "HitPickAxe(Clone)"}, {2, "HitPickAxe(Clone)"},
                          {3, "HitPickAxe(Clone)"}, {77, "HitPickAxe(Clone)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Four cases share the pickaxe name and no frame passes between them, so earlier effects
        // may still be there. The check is therefore on the increase, not on the total.
        const int before = play_test::CountNamed(a.engine(), c.name);
        a.wm().ParticleHit({5, 6, 7}, {1, 0, 0}, c.type);
        EXPECT_EQ(play_test::CountNamed(a.engine(), c.name), before + 1);
        engine::GameObject* fx = nullptr;
        // Keeps the last match visited. Every case uses the same point and normal, so it does not
        // matter which of several effects with one name is picked.
        a.engine().ForEachObject([&](engine::GameObject& go) { if (go.name() == c.name) fx = &go; });
        ASSERT_NE(fx, nullptr);
        EXPECT_LT((fx->transform().position() - math::Vec3{5, 6, 7}).Length(), 1e-4f);
        EXPECT_LT((fx->transform().forward() - math::Vec3{1, 0, 0}).Length(), 1e-3f);
    }
}

// A prop's explosion flashes: a ball that swells to its radius and is gone, object and all,
// before the burst's smoke has cleared.
TEST(WeaponEffects, APropExplosionFlashesBrieflyAtItsCentre) {
    Armed a;
    engine::GameObject* fx = a.engine().Instantiate("Particle/Explosion", {5, 6, 7}, math::Quat::Identity());
    ASSERT_NE(fx, nullptr);
    // Held through a Ref because the flash destroys itself while the test runs: the Ref then turns
    // false, where a plain pointer could not tell.
    engine::Ref<engine::GameObject> flash(fx->transform().Find("Flash") ? &fx->transform().Find("Flash")->gameObject() : nullptr);
    ASSERT_TRUE(flash);
    const auto* f = flash->GetComponent<game::ExplosionFlash>();
    ASSERT_NE(f, nullptr);
    ASSERT_NE(flash->GetComponent<engine::MeshRenderer>(), nullptr);
    EXPECT_LT((flash->transform().position() - math::Vec3{5, 6, 7}).Length(), 1e-4f);
    float largest = 0;
    // The flash grows and is then destroyed, so its size is sampled before each step and the
    // largest kept. The loop ends early if the object has gone.
    for (int frame = 0; frame < 6 && flash; ++frame) {
        largest = std::max(largest, flash->transform().lossyScale().x);
        a.world.Step();
    }
    EXPECT_GT(largest, 0.8f * f->radius) << "it swells to nearly its radius";
    a.world.Step(8);
    EXPECT_FALSE(flash) << "gone within a fifth of a second";
    EXPECT_TRUE(static_cast<bool>(engine::Ref<engine::GameObject>(fx))) << "the burst and its smoke stay";
}

TEST(WeaponBody, TheStreamRoundTripsAndTheBodyTakesThePose) {
    Armed owner;
    owner.Take(kRevolver);
    WeaponManager& w = owner.wm();
    // The fields are set by hand to values that differ from one another where they can, so a
    // swapped field in the stream would be noticed.
    w.attack = true;
    w.reload = false;
    w.current_local_hand_object = 2;
    w.current_local_block = 7;
    net::StreamWriter out;
    engine::NetworkStream writing(out);
    w.OnSerializeView(writing);

    // The order is the protocol: weapon, attack, reload, hand object, block. A reader has to take
    // the values in exactly the order they were written; 5 is the revolver's weapon number.
    net::StreamReader in(out.bytes());
    engine::NetworkStream reading(in, 0, 0);
    EXPECT_EQ(reading.ReceiveInt(), 5);
    EXPECT_TRUE(reading.ReceiveBool());
    EXPECT_FALSE(reading.ReceiveBool());
    EXPECT_EQ(reading.ReceiveInt(), 2);
    EXPECT_EQ(reading.ReceiveInt(), 7);

    // Read back into a copy: it shows weapon 5 and the sign, and takes the revolver's pose.
    net::StreamReader again(out.bytes());
    engine::NetworkStream copy(again, 0, 0);
    // The same method serves both directions and the stream decides which. Reading fills the
    // network_ fields and changes what the body shows, so one manager can play owner and copy
    // here.
    w.OnSerializeView(copy);
    EXPECT_EQ(w.current_network_weapon, 5);
    EXPECT_EQ(w.current_network_hand_object, 2);
    EXPECT_TRUE(w.network_attack);
    for (int i = 0; i < static_cast<int>(w.network_weapons.size()); ++i)
        EXPECT_EQ(w.network_weapons[i]->activeSelf(), i == 5) << i;
    auto* body = owner.gm().player->GetComponent<engine::Animator>();
    // The pose number is not in the stream. It comes from the local model at the received index,
    // so both weapon arrays must keep the same order.
    EXPECT_EQ(body->GetInteger("WeaponType_int"), w.local_weapons[5]->WeaponType_int);
    EXPECT_TRUE(body->GetBool("Shoot_b"));
}

TEST(WeaponBody, NumbersOutsideTheArraysHideEverything) {
    Armed a;
    WeaponManager& w = a.wm();
    // The list begins and ends with a valid number, so the invalid ones have to hide everything
    // without breaking the next valid choice.
    for (int num : {3, -1, 10, 99, -7, 3}) {
        SCOPED_TRACE(num);
        w.ChangeNetworkWeapon(num);
        w.ChangeNetworkHandObject(num);
        const bool valid = num >= 0 && num < 10;
        for (int i = 0; i < static_cast<int>(w.network_weapons.size()); ++i)
            EXPECT_EQ(w.network_weapons[i]->activeSelf(), valid && i == num);
        for (int i = 0; i < static_cast<int>(w.network_hand_objects.size()); ++i)
            EXPECT_EQ(w.network_hand_objects[i]->activeSelf(), i == num);
    }
    w.current_network_weapon = -1;
    w.FireSound();  // before the first stream tick: nothing to play, nothing to index
    w.OnReloadNetworkWeapon();
}

TEST(WeaponBody, TheOwnersThirdPersonViewMirrorsTheHand) {
    Armed a;
    a.Take(kScar);
    auto* health = a.gm().player->GetComponent<game::PlayerManager>();
    ASSERT_TRUE(health->ThirdPersonCamera);
    // In first person the body carries no weapon, and -1 stands for that.
    EXPECT_EQ(a.wm().current_network_weapon, -1) << "first person shows nothing on the body";
    // The manager looks at whether this camera is active, and the next frame copies the hand's
    // weapon to the body.
    health->ThirdPersonCamera->SetActive(true);
    a.world.Step(1, kFrame);
    EXPECT_EQ(a.wm().current_network_weapon, 3);
    EXPECT_TRUE(a.wm().network_weapons[3]->activeSelf());
}

TEST(WeaponModel, EachKindPlaysItsState) {
    Armed a;
    struct Case { int id; const char* fire; const char* reload; };
    const Case cases[] = {{kPickAxe, "Attack 2", "Reload"}, {kSword, "Attack 2", "Reload"}, {kAk, "Fire", "Reload"},
                          {kRpg, "Fire", "Reload"}, {kGrenade, "Hold", "Reload Grenade"}};
    for (const Case& c : cases) {
        a.Take(c.id);
        Weapon& w = a.weapon();
        SCOPED_TRACE(w.gameObject().name());
        // The calls take effect at once: each state is read straight after its call, with no frame
        // between.
        w.Fire();
        EXPECT_EQ(w.animator->currentStateName(), c.fire);
        w.Reload();
        EXPECT_EQ(w.animator->currentStateName(), c.reload);
        // Is_Reloading() answers only to the state named "Reload", so the grenade's reload does
        // not count.
        EXPECT_EQ(w.Is_Reloading(), std::string(c.reload) == "Reload");
        w.Jump();
        EXPECT_TRUE(w.IsJumping());
        w.Draw();
        EXPECT_TRUE(w.IsDrawing());
    }
    // Bare hands with a block held: the sound only.
    a.inventory().SetItem(0, game::Item("Brick", 1, game::Item::ItemType::Block, 2));
    a.inventory().UseItem(0);
    a.world.Step(1);
    Weapon& hands = a.weapon();
    ASSERT_EQ(hands.type_weapon, TypeWeapon::Hands);
    // Draw puts the animator into a known state, so the check after Fire shows that firing with
    // bare hands left it alone.
    hands.Draw();
    hands.Fire();
    EXPECT_EQ(hands.animator->currentStateName(), "Draw");
}

TEST(WeaponModel, ClipPredicates) {
    // A bare Weapon outside any scene is enough, as the three predicates work on its counters
    // alone.
    Weapon w;
    struct Case { int clip, in_clip, reserve; bool empty, has, full; };
    // A negative clip counts as empty, and a clip of size 0 is empty and full at the same time, so
    // code must not treat the two as opposites.
    const Case cases[] = {{30, 0, 0, true, false, false}, {30, 30, 5, false, true, true}, {6, -1, 1, true, true, false},
                          {0, 0, 0, true, false, true}};
    for (const Case& c : cases) {
        w.clip_size = c.clip;
        w.ammo_in_clip = c.in_clip;
        w.has_ammo = c.reserve;
        EXPECT_EQ(w.CLIP_EMPTY(), c.empty);
        EXPECT_EQ(w.HAS_AMMO_BOOL(), c.has);
        EXPECT_EQ(w.CLIP_FULL(), c.full);
    }
}

TEST(WeaponTable, ClipsMatchTheCatalogue) {
    const game::WeaponTable& t = game::Weapons();
    ASSERT_EQ(t.weapons.size(), 10u);
    Armed a;
    for (int id = 100; id <= 108; ++id) {
        // Slot 1 is filled but never used, so the weapon in the hand stays out of the comparison.
        a.inventory().SetItem(1, id);
        const game::Item& item = a.inventory().items[1];
        // Guards the index into the ten table rows on the next line.
        ASSERT_LT(item.weapon_number, 10);
        EXPECT_EQ(t.weapons[static_cast<std::size_t>(item.weapon_number)].clip, item.clip_size) << item.item_name;
    }
    // Text that does not parse yields a table without weapons, so a caller has to check the size
    // before indexing.
    EXPECT_TRUE(game::ParseWeaponTable("{ not json").weapons.empty());
}

TEST(AreaDamageVolume, DividesByDistanceFromOneUnitOn) {
    game::AreaDamage area;
    area.damage = 50;
    struct Case { float distance, dealt; };
    // The damage is divided by the distance, but by no less than 1: 50 at distance 2 gives 25 and
    // at 10 gives 5, while 0, 0.5 and 1 all give 50. The lower limit also keeps distance 0 from
    // dividing by zero.
    for (const Case& c : {Case{2, 25}, Case{0, 50}, Case{0.5f, 50}, Case{1, 50}, Case{10, 5}}) {
        EXPECT_FLOAT_EQ(area.DamageAt(c.distance), c.dealt) << c.distance;
        EXPECT_TRUE(std::isfinite(area.DamageAt(c.distance)));
    }
}

TEST(AreaDamageVolume, HurtsACharacterOnceHoweverManyCollidersEnter) {
    Armed a;
    engine::GameObject* player = a.gm().player.Get();
    auto* health = player->GetComponent<game::PlayerManager>();
    // A second collider on the character, as limbs with their own colliders would add.
    engine::GameObject* limb = a.engine().CreateGameObject("Limb", &player->transform());
    limb->SetTag("Player");
    limb->AddComponent<engine::BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
    limb->transform().SetLocalPosition({0, 1, 0});
    // The new collider gets its steps before the health is read, so the starting value belongs to
    // the finished setup.
    a.world.Step(2);
    const float before = health->hp;
    engine::GameObject* blast = a.engine().CreateGameObject("Blast");
    // One unit above the player's origin, a distance at which DamageAt still gives the full
    // amount, so a single hit is exactly 30.
    blast->transform().SetPosition(player->transform().position() + math::Vec3{0, 1, 0});
    blast->AddComponent<game::AreaDamage>()->damage = 30;
    auto* sphere = blast->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(3);
    sphere->SetTrigger(true);
    // Several steps with both colliders inside the sphere: a second hit from the limb, or a repeat
    // on a later step, would take off more than 30.
    a.world.Step(4);
    EXPECT_FLOAT_EQ(health->hp, before - 30);
}

}  // namespace
