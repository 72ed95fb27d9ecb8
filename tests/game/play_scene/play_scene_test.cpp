// The play scene's hub: the ground environment of the map texture number, respawning with and
// without a team, and leaving for the menu when the connection or the room goes.
#include <gtest/gtest.h>

#include <optional>

#include "engine/network/network_view.h"
#include "engine/physics/collider.h"
#include "game/play_scene/block_material.h"
#include "game/play_scene/player_events.h"
#include "game/play_scene/player_properties.h"
#include "game/hud/gui_manager.h"
#include "game/lobby/main_menu.h"
#include "engine/ui/text.h"
#include "game/play_scene/player_manager.h"
#include "game/play_scene/skin_manager.h"
#include "game/combat/weapon_manager.h"
#include "kelmo/scene_management/scene_loader_base.h"
#include "play_world.h"

namespace {

using game::GameManager;
using game::PlayerProperties;
using game::RoomProperties;
using Mode = RoomProperties::GameMode;
using play_test::CountNamed;
using play_test::OfflinePlay;
using play_test::RoomOf;
using play_test::RoomPlay;

// A null reference counts as not shown, so a ground missing from the scene fails its check without
// a null dereference.
bool Shown(const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf(); }

// ---- environments ------------------------------------------------------------------------------

TEST(PlaySceneEnvironment, FollowsTheMapTextureNumberOfthePreferenceOrTheRoom) {
    // Texture 1000 must select the construction site and 2000 the builders' yard; any other
    // number, or none, must give the default map with the number as its block material. Exactly
    // one of the three flags is true in each row. For 1000 and 2000 the ground plane is expected
    // to carry material 0, not the map number.
    struct Case {
        const char* what;
        bool in_room;
        int texture;  // offline: -1 leaves the preference unset
        bool construct, builders, map;
        int ground;   // block material on the ground plane
    };
    const Case cases[] = {
        {"offline, construction site", false, 1000, true, false, false, 0},
        {"offline, builders' yard", false, 2000, false, true, false, 0},
        {"offline, no preference", false, -1, false, false, true, 0},
        {"offline, material 48", false, 48, false, false, true, 48},
        {"room, construction site", true, 1000, true, false, false, 0},
        {"room, builders' yard", true, 2000, false, true, false, 0},
        {"room, material 0", true, 0, false, false, true, 0},
        {"room, material 5", true, 5, false, false, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both worlds are declared outside the branch so that the one a case builds lives until
        // its checks are done, and is torn down before the next case builds its own.
        std::optional<OfflinePlay> offline;
        std::optional<RoomPlay> room;
        GameManager* gm = nullptr;
        engine::Engine* e = nullptr;
        if (c.in_room) {
            room.emplace(1);
            // In a room the number travels as the "MapTexture" room property, which RoomOf writes,
            // so no preference is stored for these cases.
            ASSERT_TRUE(room->Enter(RoomOf(Mode::Creative_Free, c.texture)));
            gm = &room->gm(0);
            e = &room->h.world(0).engine();
        } else {
            // OfflinePlay stores the preference before it constructs its engine, so the number is
            // already in place when the play scene starts.
            offline.emplace(c.texture);
            gm = &offline->gm();
            e = &offline->engine();
        }
        EXPECT_EQ(Shown(gm->сonstruct), c.construct);
        EXPECT_EQ(Shown(gm->builders), c.builders);
        EXPECT_EQ(Shown(gm->map), c.map);
        const engine::MaterialPtr ground = gm->creative_map->sharedMaterial();
        // The material is checked in every case, also where the default map is hidden: 48 must
        // give block material 48, while 1000 must give material 0.
        EXPECT_EQ(ground, game::BlockMaterial(*e, c.ground));

        // Asking for another ground later changes it only on the default map.
        engine::Engine::Scope scope(*e);
        // The scope above is needed for the room cases, since RoomPlay leaves no engine current
        // between calls. No case starts on material 7, so a change to it can't be mistaken for the
        // old ground.
        gm->LoadCreativeMapTexture(7);
        EXPECT_EQ(gm->creative_map->sharedMaterial(), c.map ? game::BlockMaterial(*e, 7) : ground);
    }
}

// The pointers themselves are compared: one number must give the same material object on each
// request, so blocks of a kind can share it, and two numbers must give different ones.
TEST(PlaySceneEnvironment, BlockMaterialsAreSharedAndOnlyExistForTheTable) {
    OfflinePlay w;
    EXPECT_EQ(game::BlockMaterial(w.engine(), 12), game::BlockMaterial(w.engine(), 12));
    EXPECT_NE(game::BlockMaterial(w.engine(), 12), game::BlockMaterial(w.engine(), 13));
    EXPECT_EQ(game::BlockMaterial(w.engine(), 97)->shader(), engine::MaterialShader::Transparent) << "glass";
    // A number outside the table, on either side, gives a null pointer and not a default material,
    // so a caller with an unchecked number has to test the result.
    EXPECT_EQ(game::BlockMaterial(w.engine(), 109), nullptr);
    EXPECT_EQ(game::BlockMaterial(w.engine(), -1), nullptr);
}

// ---- the first spawn ---------------------------------------------------------------------------

TEST(PlaySceneStart, SpawnsThePlayerPutsTheCreativeMenuInSlot7AndUsesSlot0) {
    // The constructor has already started "CreativeMap" and run two steps, so the first spawn is
    // complete when the checks begin.
    OfflinePlay w;
    GameManager& gm = w.gm();
    ASSERT_TRUE(gm.player);
    EXPECT_EQ(gm.player->name(), "MyPlayer(Clone)");
    EXPECT_LT(math::Vec3::Distance(gm.player->transform().position(), gm.spawn_point->transform().position()), 1e-4f);
    EXPECT_FALSE(gm.scene_camera->activeSelf());
    EXPECT_TRUE(gm.player_data.player_manager);
    EXPECT_TRUE(gm.player_data.weapon_manager);
    EXPECT_NE(w.world.Find("PlayerCanvas(Clone)"), nullptr);
    // The menu lands in slot 7 without being selected: the current slot must still be 0
    // afterwards.
    EXPECT_EQ(w.inventory().items.at(7).item_name, "CreativeMenu");
    EXPECT_EQ(w.inventory().current_slot, 0);
}

// Two standing characters closer than this stand inside each other (the capsule is 0.7 wide).
constexpr float kApart = 0.8f;
constexpr float kNear = 5.5f;  // how far from the point a crowded spawn may land

// Height is dropped so that a character settling on the ground doesn't count as moved: (0, 0, 0)
// and (3, 9, 4) are 5 apart here.
float Flat(math::Vec3 a, math::Vec3 b) { return math::Vec3::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }

TEST(PlaySceneStart, ASecondArrivalStandsBesideTheFirstNotInside) {
    RoomPlay w(2);
    // Enter lets client 1 join after client 0 has its player, so the spawn point is already
    // occupied when the second character looks for room.
    ASSERT_TRUE(w.Enter(RoomOf(Mode::Creative_Private)));
    const math::Vec3 point = w.gm(0).spawn_point->transform().position();
    const math::Vec3 a = w.gm(0).player->transform().position();
    // Each position is read in its owner's world, where the character is the local one, so no
    // network delay or smoothing of a copy enters the comparison.
    const math::Vec3 b = w.gm(1).player->transform().position();
    EXPECT_LT(Flat(a, point), 1e-4f) << "the first arrival has the point to itself";
    EXPECT_GT(Flat(a, b), kApart);
    EXPECT_LT(Flat(b, point), kNear);
}

// The spawn must step aside for any body that looks like a character, and must return to the exact
// point once that body is gone.
TEST(PlaySceneRespawn, AvoidsACharacterStandingOnThePoint) {
    OfflinePlay w;
    GameManager& gm = w.gm();
    const math::Vec3 point = gm.spawn_point->transform().position();
    engine::GameObject* other = w.engine().CreateGameObject("Someone");
    // The tag and the capsule together make this plain object pass for a standing player. With the
    // centre at 0.95, half of the height 1.9, its feet are at the object's position, just as a
    // character stands on the point.
    other->SetTag("Player");
    other->transform().SetPosition(point);
    auto* body = other->AddComponent<engine::CapsuleCollider>();
    body->SetRadius(0.35f);
    body->SetHeight(1.9f);
    body->SetCenter({0, 0.95f, 0});
    // Even with a delay of 0 the new player is looked at after a few steps, which gives the old
    // body time to go and the new one time to appear.
    gm.Respawn(0);
    w.world.Step(3);
    ASSERT_TRUE(gm.player);
    const math::Vec3 p = gm.player->transform().position();
    EXPECT_GT(Flat(p, point), kApart);
    EXPECT_LT(Flat(p, point), kNear);
    // With the point free again, the next respawn takes it, the old body notwithstanding.
    w.engine().Destroy(other);
    // This step lets the destruction take effect before the next spawn looks for free room;
    // otherwise the leftover capsule could still push it aside.
    w.world.Step(1);
    gm.Respawn(0);
    w.world.Step(3);
    EXPECT_LT(Flat(gm.player->transform().position(), point), 1e-4f);
}

// Three clients are the fewest that show both rules: a tie goes to red, and an uneven count goes
// to the smaller team.
TEST(PlaySceneStart, PvPPlayersJoinTheSmallerTeamAtItsWaitingPoint) {
    RoomPlay w(3);
    ASSERT_TRUE(w.Enter(RoomOf(Mode::PvP10x10)));
    // Being in the scene doesn't yet mean having a team, as the team is a player property set on
    // its own. Waiting until each client sees its own team keeps the checks below from reading
    // none.
    ASSERT_TRUE(w.h.StepUntil([&] {
        for (int i = 0; i < 3; ++i)
            if (PlayerProperties::GetTeam(*w.h.net(i).LocalPlayer()) == PlayerProperties::Team::none) return false;
        return true;
    }));
    // The first arrival finds two empty teams (red wins the tie), the second one red player.
    // Red wins a tie: red, then blue, then red again.
    const PlayerProperties::Team expected[] = {PlayerProperties::Team::red, PlayerProperties::Team::blue,
                                               PlayerProperties::Team::red};
    // Counts before each arrival, red to blue: 0 to 0 gives red, 1 to 0 gives blue, 1 to 1 gives
    // red again. Client 2 therefore shares the red point with client 0 and may land up to kNear
    // away, while the others must stand on their point.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const bool red = expected[i] == PlayerProperties::Team::red;
        EXPECT_EQ(PlayerProperties::GetTeam(*w.h.net(i).LocalPlayer()), expected[i]);
        GameManager& gm = w.gm(i);
        const int point = red ? 1 : 0;  // [1] red, [0] blue
        // The third arrival finds the first on the red point and stands beside it.
        EXPECT_LT(Flat(gm.player->transform().position(), gm.pvp_waiting_points[point]->transform().position()),
                  i == 2 ? kNear : 1e-4f);
        // The team is sent with the object's creation data as well as in the player's properties,
        // so a copy knows its team from the start. Entry 0 is the skin, entry 1 the team byte: 1
        // for red, 2 for blue.
        auto* view = gm.player->GetComponent<engine::NetworkView>();
        ASSERT_EQ(view->InstantiationData().size(), 2u) << "skin and team";
        EXPECT_EQ(view->InstantiationData()[1], net::Value::Byte(red ? 1 : 2));
    }
    EXPECT_FALSE(w.As(0, [&] { return game::Inventory::Instance->items.at(7).HasName(); })) << "no creative menu in PvP";
}

// ---- respawn -----------------------------------------------------------------------------------

TEST(PlaySceneRespawn, CreatesTheNewPlayerWithSkinAndTeamDataAfterTheDelay) {
    // Team none must behave like the plain respawn: the data then has one entry, the skin, and no
    // team byte. A real team adds the byte, so blue with skin 2 gives Int32(2), Byte(2).
    struct Case {
        const char* what;
        std::optional<PlayerProperties::Team> team;  // none: the plain respawn
        net::ValueArray data;
        game::GuiState hud;  // the spawn without a team shows the main controls, a team spawn leaves them
    };
    const Case cases[] = {
        {"plain", std::nullopt, {net::Value::Int32(2)}, game::GuiState::Main},
        {"team none", PlayerProperties::Team::none, {net::Value::Int32(2)}, game::GuiState::Main},
        {"team blue", PlayerProperties::Team::blue, {net::Value::Int32(2), net::Value::Byte(2)}, game::GuiState::FreeLook},
        {"team red", PlayerProperties::Team::red, {net::Value::Int32(2), net::Value::Byte(1)}, game::GuiState::FreeLook},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoomPlay w(2);
        ASSERT_TRUE(w.Enter(RoomOf(Mode::Creative_Private)));
        GameManager& gm = w.gm(0);
        game::GuiManager* hud = w.As(0, [] { return game::GuiManager::Instance.Get(); });
        // The HUD is moved off the main controls first. Main afterwards then proves that the spawn
        // switched it, and FreeLook proves that a team spawn left it alone.
        hud->SetGuiState(game::GuiState::FreeLook);
        // The reference turns false once its object is destroyed, which makes it a probe for the
        // moment when the old character goes.
        engine::Ref<engine::GameObject> old = gm.player;
        w.As(0, [&] {
            // Death is set beforehand so that the checks at the end prove the respawn cleared it,
            // and not merely that it was never set.
            PlayerProperties::SetDeathBool(*w.h.net(0).LocalPlayer(), true);
            gm.skin_number = 2;
            if (c.team)
                gm.Respawn(0.5f, gm.spawn_point, *c.team);
            else
                gm.Respawn(0.5f);
        });
        // The delay of 0.5 has to run out between the 24th and the 36th step: the old body must
        // still stand after 24 and be gone after 12 more.
        w.h.Step(24);
        EXPECT_TRUE(old) << "not before the delay";
        w.h.Step(12);
        EXPECT_FALSE(old);
        ASSERT_TRUE(gm.player);
        EXPECT_EQ(gm.player->GetComponent<engine::NetworkView>()->InstantiationData(), c.data);
        EXPECT_EQ(hud->gui_state(), c.hud);

        // The other client ends with one player of A's, made with the same data, dressed in skin 2,
        // and A is alive again.
        auto copies_on_b = [&] {
            // Objects already marked for destruction are skipped, so the old copy isn't counted
            // beside the new one during the frame in which they change places.
            std::vector<engine::GameObject*> out;
            w.h.world(1).engine().ForEachObject([&](engine::GameObject& go) {
                auto* view = go.GetComponent<engine::NetworkView>();
                if (go.name() == "MyPlayer(Clone)" && !go.IsDestroyRequested() && view && view->OwnerActor() == w.Actor(0))
                    out.push_back(&go);
            });
            return out;
        };
        // One copy alone proves nothing, since it could still be the old one. The data tells them
        // apart, because the old character was made before skin 2 was chosen.
        ASSERT_TRUE(w.h.StepUntil([&] {
            auto copies = copies_on_b();
            return copies.size() == 1 && copies[0]->GetComponent<engine::NetworkView>()->InstantiationData() == c.data;
        }));
        EXPECT_EQ(copies_on_b()[0]->GetComponent<game::SkinManager>()->skin_number, 2);
        // Client 1 learns of the cleared flag over the network and has to be waited for; client 0
        // reads its own property directly.
        EXPECT_TRUE(w.h.StepUntil([&] { return !PlayerProperties::GetDeathBool(*w.h.net(1).FindPlayer(w.Actor(0))); }));
        EXPECT_FALSE(PlayerProperties::GetDeathBool(*w.h.net(0).LocalPlayer()));
    }
}

// Alone and without a room, the same Respawn call makes a character with view id 0, even though a
// team is passed.
TEST(PlaySceneRespawn, OfflineMakesALocalPlayerAtThePointAndReEquipsTheSelectedSlot) {
    OfflinePlay w;
    GameManager& gm = w.gm();
    w.inventory().SetItem(0, 104);  // the selected slot: the revolver goes into the hand
    engine::Ref<engine::GameObject> old = gm.player;
    engine::GameObject* point = w.engine().CreateGameObject("Elsewhere");
    // On the ground, whose top lies at y = 0.25 (the building grid's quarter offset).
    const math::Vec3 on_ground{20, 0.25f, 5};
    point->transform().SetPosition(on_ground);
    gm.Respawn(1.0f, engine::Ref<engine::GameObject>(point), PlayerProperties::Team::blue);
    // Slightly more than the delay of 1.0, so the respawn has taken place when the checks run.
    w.world.Advance(1.1f);
    EXPECT_FALSE(old);
    ASSERT_TRUE(gm.player);
    EXPECT_EQ(gm.player->GetComponent<engine::NetworkView>()->ViewID(), 0u);
    EXPECT_LT(math::Vec3::Distance(gm.player->transform().position(), on_ground), 1e-4f);
    EXPECT_EQ(CountNamed(w.engine(), "MyPlayer(Clone)"), 1);
    // The new character starts with nothing of the old one's hand, so the weapon has to come from
    // the inventory: item 104 in the selected slot 0 gives weapon 5.
    EXPECT_EQ(gm.player_data.weapon_manager->CurrentLocalWeapon(), 5) << "REVOLVER in hand again";
}

TEST(PlaySceneRespawn, SittingInAVehicleRemembersHealthAndWeapon) {
    OfflinePlay w;
    GameManager& gm = w.gm();
    w.inventory().SetItem(0, 102);  // SCAR1, weapon 3
    // The hub holds the player manager through an interface; the cast reaches the concrete class
    // for its hp field. 64 is neither empty nor full, so a default value can't pass for the
    // remembered one.
    auto* health = dynamic_cast<game::PlayerManager*>(gm.player_data.player_manager.Get());
    health->hp = 64;
    engine::Ref<engine::GameObject> old = gm.player;
    gm.DestroyPlayerWhenSitVehicle();
    w.world.Step(1);
    EXPECT_FALSE(old);
    // The character is gone by now, so health and weapon must have been copied into the hub before
    // it was destroyed.
    EXPECT_EQ(gm.player_state.hp, 64.0f);
    EXPECT_EQ(gm.player_state.weapon, 3);
}

// ---- player events ---------------------------------------------------------------------------

TEST(PlayerEvents, ReachTheListenersOfTheEngineThatRaisesThem) {
    using State = game::IPlayerManager::PlayerState;
    // Two engines live side by side here. Each OfflinePlay makes its own engine current, so b's is
    // current once both are built, and the test opens a scope wherever it matters which hub is
    // used.
    OfflinePlay a, b;
    auto player_of = [](OfflinePlay& w) {
        engine::Engine::Scope scope(w.engine());  // each engine has its own hub
        return dynamic_cast<game::PlayerManager*>(w.gm().player_data.player_manager.Get());
    };
    auto* a_player = player_of(a);
    auto* b_player = player_of(b);
    ASSERT_NE(a_player, b_player);
    int a_deaths = 0, b_deaths = 0;
    // An id belongs to the hub it was added to, so each is kept for a Remove made while that same
    // engine is current.
    game::PerEngineEvent<>::Id a_id, b_id;
    {
        engine::Engine::Scope scope(a.engine());
        a_id = game::PlayerEvents::OnPlayerDead.Add([&] { ++a_deaths; });
    }
    {
        engine::Engine::Scope scope(b.engine());
        b_id = game::PlayerEvents::OnPlayerDead.Add([&] { ++b_deaths; });
        // Raised while b is current: b's counter and b's player must react, and a's must not,
        // although both listen to the same static event.
        game::PlayerEvents::OnPlayerDeadEvent();
        game::PlayerEvents::OnChangePlayerStateEvent(State::Sit);
    }
    EXPECT_EQ(a_deaths, 0);
    EXPECT_EQ(b_deaths, 1);
    EXPECT_EQ(a_player->player_state, State::Stand);
    EXPECT_EQ(b_player->player_state, State::Sit) << "the local PlayerManager listens while it is enabled";

    engine::Engine::Scope scope(a.engine());
    game::PlayerEvents::OnPlayerDead.Remove(a_id);
    game::PlayerEvents::OnPlayerDeadEvent();  // nobody listens in a: nothing happens
    EXPECT_EQ(a_deaths, 0);
    // a's engine is current at this point, yet disabling the component must take its listener out
    // of b's hub, as the count of 0 below shows.
    b_player->SetEnabled(false);
    {
        engine::Engine::Scope inner(b.engine());
        game::PlayerEvents::OnPlayerDead.Remove(b_id);
        game::PlayerEvents::OnChangePlayerStateEvent(State::Stand);
        EXPECT_EQ(game::PlayerEvents::OnPlayerChangeState.Count(), 0u);
    }
    EXPECT_EQ(b_player->player_state, State::Sit) << "no longer listening";
}

// ---- leaving -----------------------------------------------------------------------------------

TEST(PlaySceneLeaving, ALostConnectionOrALeftRoomGoesBackToTheMenu) {
    struct Case {
        const char* what;
        bool leave_room;  // else the connection drops
    };
    for (const Case c : {Case{"connection lost", false}, Case{"room left", true}}) {
        SCOPED_TRACE(c.what);
        RoomPlay w(2);
        ASSERT_TRUE(w.Enter(RoomOf(Mode::Creative_Free)));
        // Taken after everyone has entered, so errors logged on the way in don't count; just those
        // of leaving would raise the number.
        const int errors_before = w.h.world(1).CountLogs(engine::LogLevel::Error);
        // The cast to void gives both arms of the conditional the same type, as LeaveRoom returns
        // a result that isn't needed here.
        w.As(1, [&] { c.leave_room ? (void)w.h.net(1).LeaveRoom() : w.h.net(1).Disconnect(); });
        ASSERT_TRUE(w.h.StepUntil([&] { return w.h.world(1).engine().scenes().ActiveSceneName() == "Menu"; }, 900));
        // Leaving the room must end in a full disconnect as well, so the menu starts from the same
        // state in both cases.
        EXPECT_FALSE(w.h.net(1).IsConnected());
        EXPECT_EQ(w.h.world(1).CountLogs(engine::LogLevel::Error), errors_before) << "one switch, no refused second one";
        EXPECT_EQ(w.h.world(0).engine().scenes().ActiveSceneName(), "CreativeMap") << "the other player stays";
    }
}

// A server that goes away sends the players back to the menu, which says why.
TEST(PlaySceneLeaving, TheMenuSaysWhyTheConnectionWasLost) {
    RoomPlay w(2);
    ASSERT_TRUE(w.Enter(RoomOf(Mode::Creative_Free)));
    w.h.loopback().server().Shutdown();
    ASSERT_TRUE(w.h.StepUntil([&] { return w.h.world(1).engine().scenes().ActiveSceneName() == "Menu"; }, 900));
    // The scene name changes before the menu has had time to fill its text, so a few more steps
    // are run before it is read.
    w.h.Step(3);
    game::MainMenu* menu = w.As(1, [&] { return w.h.world(1).engine().FindObjectOfType<game::MainMenu>(true); });
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->status_text);
    EXPECT_EQ(menu->status_text->text(), "Connection lost: the server shut down");
}

}  // namespace
