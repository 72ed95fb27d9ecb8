// The player's health: damage rules, death and what it switches off, healing, the heart bar's
// half steps, death volumes, explosion volumes, and the respawn through the HUD.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/network/network.h"
#include "engine/network/network_view.h"
#include "engine/network/remote_call_registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/button.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/character/character_world.h"
#include "game/character/player_controller_rigidbody.h"
#include "game/hud/gui_manager.h"
#include "game/play_scene/area_damage.h"
#include "game/play_scene/death_collider.h"
#include "game/scenes/environments.h"
#include "game/hud/heart_bar.h"
#include "game/play_scene/play_world.h"
#include "game/play_scene/player_events.h"
#include "game/play_scene/player_manager.h"
#include "game/play_scene/skin_manager.h"

using game::HeartBar;
using game::PlayerManager;

namespace {

// The chat's kill line, as the chat shows it.
struct KillFeed final : game::IChatManager {
    // One entry for each kill message received, so the size doubles as the number of announced
    // deaths.
    std::vector<std::string> lines;
    void SendMessagePlayer(const std::string&) override {}
    void KillMessage(std::string killer, std::string killed) {
        lines.push_back("<color=green>" + killed + "</color> was killed by <color=red>" + killer + "</color> ");
    }
};

struct Health {
    character_test::CharacterWorld world;
    engine::Network* network = nullptr;
    KillFeed* chat = nullptr;
    engine::GameObject* player = nullptr;
    PlayerManager* health = nullptr;
    int deaths_heard = 0;

    Health() {
        // A local static is initialised once per process, so the remote call is registered a
        // single time although many tests and cases build a Health of their own.
        static const bool registered = [] {
            engine::RemoteCallRegistry::Register("KillMessage", &KillFeed::KillMessage);
            return true;
        }();
        (void)registered;
        network = world.engine().AddSubsystem<engine::Network>();
        // Offline mode still needs a room: with one there is a local player to hold the nickname
        // and the "Death" property, and kill messages have a way to reach the chat object.
        network->SetOfflineMode(true);
        network->SetNickName("Victim");
        EXPECT_TRUE(network->CreateRoom("alone", {}).ok());
        world.Steps(1);
        EXPECT_TRUE(network->InRoom() && network->LocalPlayer());
        engine::GameObject* chat_object = world.engine().CreateGameObject("Chat");
        chat_object->SetActive(false);  // the view takes its fixed id when it wakes
        chat_object->AddComponent<engine::NetworkView>()->scene_view_id = 2;
        chat = chat_object->AddComponent<KillFeed>();
        chat_object->SetActive(true);
        // The player is spawned after the room and the chat exist, so both are in place before any
        // damage can be dealt.
        player = world.Spawn();
        health = player->GetComponent<PlayerManager>();
        engine::Engine::Scope scope(world.engine());
        // The listener captures this, so a Health must stay where it was built. The scope above
        // puts the listener into this engine's hub.
        dead_listener = game::PlayerEvents::OnPlayerDead.Add([this] { ++deaths_heard; });
        world.Steps(2);
    }
    // The events are kept per engine; a later engine may come at this one's address.
    ~Health() { game::PlayerEvents::OnPlayerDead.Remove(dead_listener); }
    game::PerEngineEvent<>::Id dead_listener;
    // A missing key counts as alive: the property doesn't exist until something writes it, and
    // without a local player there is nothing to read.
    bool DeathProperty() const {
        if (!network->LocalPlayer()) return false;
        const auto& props = network->LocalPlayer()->properties;
        auto it = props.find("Death");
        return it != props.end() && it->second.AsBool();
    }
    // The scope is needed just for the lookup of the instance; the reference stays usable after it
    // closes.
    game::GuiManager& hud() {
        engine::Engine::Scope scope(world.engine());
        return *game::GuiManager::Instance.Get();
    }
    // Turns the bar's sprites back into heart types by comparing pointers, so the tests see what
    // is displayed and not what was calculated. Whatever is neither the full nor the half sprite
    // counts as empty.
    std::vector<HeartBar::HeartType> Hearts() {
        std::vector<HeartBar::HeartType> out;
        HeartBar& bar = *hud().heart_bar;
        for (const auto& icon : bar.heart_icons) {
            const auto& sprite = icon->sprite();
            out.push_back(sprite == bar.full ? HeartBar::HeartType::full
                                             : (sprite == bar.half ? HeartBar::HeartType::half : HeartBar::HeartType::empty));
        }
        return out;
    }
};

TEST(PlayerDamage, TheOwnerAppliesItClampedAndDiesOnceAtZero) {
    // The fields start, dead_already and god are written straight into the manager, and hits are
    // then applied in order. With 40 hp, hits of 25 and 15 leave 15 and then 0, which is a death.
    // A hit of -50 at 90 would give 140 and is cut to 100.
    struct Case {
        const char* name;
        float start;
        bool dead_already, god;
        std::vector<float> hits;
        float hp;
        bool death;
        int kill_lines;
    } cases[] = {
        {"a hit", 100, false, false, {30}, 70, false, 0},
        {"more than is left", 20, false, false, {30}, 0, true, 1},
        {"exactly what is left", 40, false, false, {25, 15}, 0, true, 1},
        {"far more", 100, false, false, {1000}, 0, true, 1},
        {"a negative hit heals, up to 100", 90, false, false, {-50}, 100, false, 0},
        {"god mode ignores it", 100, false, true, {500}, 100, false, 0},
        {"hits on a corpse change nothing", 0, true, false, {10, 10}, 0, true, 0},
        {"two killing hits, one death", 10, false, false, {50, 50}, 0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row, so kill lines, the event counter and the property start from
        // nothing.
        Health h;
        h.health->hp = c.start;
        h.health->death = c.dead_already;
        h.health->god = c.god;
        for (float hit : c.hits) h.health->TakeDamage(hit, "Attacker");
        EXPECT_FLOAT_EQ(h.health->hp, c.hp);
        EXPECT_EQ(h.health->death, c.death);
        // With 10 hp and two hits of 50, the first brings death and one line; the second finds a
        // corpse and must add neither a line nor an event.
        EXPECT_EQ(static_cast<int>(h.chat->lines.size()), c.kill_lines);
        EXPECT_EQ(h.deaths_heard, c.kill_lines) << "OnPlayerDead with each new death";
        // Compared with the kill lines and not with the death flag: in the corpse row the flag was
        // set by hand, so no death was processed and the property was never written.
        EXPECT_EQ(h.DeathProperty(), c.kill_lines > 0) << "\"Death\" in the player's properties";
    }
}

TEST(PlayerDamage, TheKillLineNamesTheAttackerAndTheVictim) {
    Health h;
    // More than the full 100, so one hit kills. The victim's name in the line is the nickname
    // given to the network in the fixture, the killer's is the argument passed here.
    h.health->TakeDamage(150, "Sniper");
    ASSERT_EQ(h.chat->lines.size(), 1u);
    EXPECT_EQ(h.chat->lines[0], "<color=green>Victim</color> was killed by <color=red>Sniper</color> ");
}

TEST(PlayerDamage, TheHeartBarFollowsTheHealth) {
    Health h;
    using T = HeartBar::HeartType;
    EXPECT_EQ(h.Hearts(), std::vector<T>(10, T::full));
    // 100 - 25 leaves 75: seven full hearts for the 70, a half one for the 5, and two empty ones.
    h.health->TakeDamage(25, "x");
    std::vector<T> expected(10, T::empty);
    for (int i = 0; i < 7; ++i) expected[static_cast<std::size_t>(i)] = T::full;
    expected[7] = T::half;
    EXPECT_EQ(h.Hearts(), expected);
}

// Death has to switch off everything that lets the character act, while leaving its body visible,
// and the way back opens after a delay.
TEST(PlayerDamage, DeathMakesACorpseAndOffersTheRespawnAfterTwoSeconds) {
    Health h;
    auto* controller = h.player->GetComponent<game::PlayerControllerRigidbody>();
    auto* skin = h.player->GetComponent<game::SkinManager>();
    h.health->TakeDamage(100, "x");
    EXPECT_FALSE(controller->enabled());
    // The capsule is switched off with death, so the body must be kinematic too; otherwise gravity
    // would pull the corpse through the ground.
    EXPECT_TRUE(h.player->GetComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_FALSE(h.player->GetComponent<engine::CapsuleCollider>()->enabled());
    EXPECT_TRUE(h.health->animator->GetBool("Death_b"));
    // The views change places: the death camera goes on and the player's own goes off.
    EXPECT_TRUE(h.health->death_camera->activeSelf());
    EXPECT_FALSE(h.health->camera->activeSelf());
    EXPECT_TRUE(skin->skin->activeSelf()) << "the corpse is seen";
    EXPECT_FALSE(h.health->weapon_manager->enabled());

    game::GuiManager& hud = h.hud();
    EXPECT_TRUE(hud.dead_panel->activeSelf());
    EXPECT_FALSE(hud.respawn_button->interactable());
    // The two advances bracket the limit of two seconds: at 1.9 the button must still be locked,
    // at 2.1 it must be usable.
    h.world.w.Advance(1.9f);
    EXPECT_FALSE(hud.respawn_button->interactable()) << "not usable during the first two seconds";
    h.world.w.Advance(0.2f);
    EXPECT_TRUE(hud.respawn_button->interactable());
    h.world.w.Advance(1.0f);
    EXPECT_EQ(h.health->animator->currentStateName(), "Death");
}

TEST(PlayerHealing, FoodRaisesHealthToAtMostAHundred) {
    Health h;
    h.health->hp = 95;
    // 95 + 10 would be 105 and is cut to 100; further down, 40 + 15 stays below the limit and
    // gives 55.
    h.health->AddHp(10);
    EXPECT_FLOAT_EQ(h.health->hp, 100);
    EXPECT_EQ(h.Hearts(), std::vector<HeartBar::HeartType>(10, HeartBar::HeartType::full));
    h.health->hp = 40;
    h.health->AddHp(15);
    EXPECT_FLOAT_EQ(h.health->hp, 55);
}

TEST(HeartBar, ShowsTensAsHeartsAndAFiveAsAHalf) {
    using T = HeartBar::HeartType;
    // Each full ten is a heart, and a half appears when exactly 5 is left over: 75 gives seven and
    // a half, but 73 and even 99 drop their remainder. Values outside 0 to 100 are cut to the
    // range, so 250 shows ten hearts and -20 none.
    struct Case {
        int hp;
        int full;
        bool half;
    } cases[] = {{100, 10, false}, {99, 9, false}, {95, 9, true}, {75, 7, true}, {73, 7, false}, {55, 5, true},
                 {50, 5, false},   {15, 1, true},  {10, 1, false}, {9, 0, false}, {5, 0, true},  {1, 0, false},
                 {0, 0, false},    {-20, 0, false}, {250, 10, false}};
    for (const Case& c : cases) {
        std::vector<T> expected(10, T::empty);
        for (int i = 0; i < c.full; ++i) expected[static_cast<std::size_t>(i)] = T::full;
        // The half heart takes the place after the last full one. No row has a half together with
        // ten full hearts, so the index stays within the vector.
        if (c.half) expected[static_cast<std::size_t>(c.full)] = T::half;
        EXPECT_EQ(HeartBar::HeartsFor(c.hp), expected) << "hp " << c.hp;
    }
}

TEST(HeartBar, SetsTheSpritesOfItsImagesAndIgnoresMissingOnes) {
    testing_support::TestWorld w;
    auto* bar = w.engine().CreateGameObject("Bar")->AddComponent<HeartBar>();
    // Three separate objects, as the checks below tell the sprites apart by pointer.
    bar->full = std::make_shared<engine::ui::Sprite>();
    bar->half = std::make_shared<engine::ui::Sprite>();
    bar->empty = std::make_shared<engine::ui::Sprite>();
    for (int i = 0; i < 3; ++i)  // fewer images than hearts
        bar->heart_icons.emplace_back(w.engine().CreateGameObject("Heart")->AddComponent<engine::ui::Image>());
    // 15 means one full heart, one half and eight empty, but the bar has three images. The
    // remaining seven hearts have nowhere to go and must be skipped without touching the list's
    // end.
    bar->SetHp(15);
    EXPECT_EQ(bar->heart_icons[0]->sprite(), bar->full);
    EXPECT_EQ(bar->heart_icons[1]->sprite(), bar->half);
    EXPECT_EQ(bar->heart_icons[2]->sprite(), bar->empty);
}

// A trigger reports what enters it without blocking it, so bodies pass through. The sphere does
// nothing by itself; the caller adds the component that reacts.
engine::GameObject* Volume(engine::Engine& e, math::Vec3 at, float radius) {
    engine::GameObject* go = e.CreateGameObject("Volume");
    go->transform().SetPosition(at);
    auto* sphere = go->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(radius);
    sphere->SetTrigger(true);
    return go;
}

TEST(DeathCollider, KillsAPlayerWhoEntersAndNamesItselfAsTheCause) {
    Health h;
    // With its centre at z = 4 and a radius of 1, the near side is at z = 3. The player starts
    // outside and has to walk in, so it is the entry that kills.
    engine::GameObject* lava = Volume(h.world.engine(), {0, 1, 4}, 1);
    lava->AddComponent<game::DeathCollider>();
    h.world.SetAxes(0, 1);
    h.world.Steps(80);
    EXPECT_TRUE(h.health->death);
    EXPECT_FLOAT_EQ(h.health->hp, 0);
    ASSERT_EQ(h.chat->lines.size(), 1u);
    // The component passes "DeathCollider" as the attacker, so the chat has a name for a death
    // that no player caused.
    EXPECT_NE(h.chat->lines[0].find("was killed by <color=red>DeathCollider</color>"), std::string::npos);
}

// Off the edge of every ground the play scene shows, a fall ends in the scene's death volume, and
// the respawn brings the player back onto the ground.
TEST(DeathCollider, FallingOffTheEdgeOfEveryGroundKillsAndTheRespawnComesBack) {
    // One texture number for each of the three grounds: the default map, the construction site and
    // the builders' yard.
    for (const int texture : {0, 1000, 2000}) {
        SCOPED_TRACE(texture);
        play_test::OfflinePlay w(texture);
        game::GameManager& gm = w.gm();
        auto* health = gm.player->GetComponent<PlayerManager>();
        // Three units beyond the edge and a little above the ground, so nothing is underneath and
        // the fall starts at once.
        gm.player->GetComponent<engine::Rigidbody>()->MovePosition({game::kGroundHalfSize + 3, 1, 0});
        // The loop ends with the death or after 400 steps, so a fall that never meets the volume
        // fails the next check and doesn't hang. The pointer stays usable meanwhile, as the corpse
        // remains until the respawn.
        for (int i = 0; i < 400 && !health->death; ++i) w.world.Step(1);
        ASSERT_TRUE(health->death) << "the fall kills";
        EXPECT_FLOAT_EQ(health->hp, 0);
        w.world.Advance(2.1f);
        game::GuiManager& hud = *game::GuiManager::Instance.Get();
        ASSERT_TRUE(hud.respawn_button->Click());
        w.world.Step(3);
        ASSERT_TRUE(gm.player);
        // The manager is fetched again because the respawn replaced the character; the earlier
        // pointer belonged to the old one.
        EXPECT_FALSE(gm.player->GetComponent<PlayerManager>()->death);
        EXPECT_LT(math::Vec3::Distance(gm.player->transform().position(), gm.spawn_point->transform().position()), 0.1f);
    }
}

TEST(DeathCollider, IgnoresWhatIsNotAPlayer) {
    Health h;
    // The volume reaches from y = -0.5 to 1.5 and lies well away from the player, so the crate
    // starting at y = 3 is the one thing that meets it.
    engine::GameObject* lava = Volume(h.world.engine(), {6, 0.5f, 0}, 1);
    lava->AddComponent<game::DeathCollider>();
    engine::GameObject* crate = h.world.engine().CreateGameObject("Crate");
    crate->transform().SetPosition({6, 3, 0});
    crate->AddComponent<engine::Rigidbody>();
    crate->AddComponent<engine::BoxCollider>();
    h.world.Steps(60);  // the crate falls through the volume onto the ground
    // A height below 1 proves that the crate really got into the volume, which makes the missing
    // death and the empty chat meaningful.
    EXPECT_LT(crate->transform().position().y, 1);
    EXPECT_FALSE(h.health->death);
    EXPECT_TRUE(h.chat->lines.empty());
}

TEST(AreaDamage, DividesTheDamageByTheDistanceToTheCentre) {
    // The damage dealt is damage divided by distance, with the distance raised to at least 1: 50
    // at 2 gives 25, while 20 at 0.5 stays 20 and doesn't double to 40.
    struct Case {
        float distance, damage, dealt;
    } cases[] = {{2, 50, 25}, {1, 30, 30}, {0.5f, 20, 20} /* nearer than 1 counts as 1 */, {4, 100, 25}};
    for (const Case& c : cases) {
        Health h;
        engine::GameObject* centre = h.world.engine().CreateGameObject("Centre");
        // The centre is an object of its own, set to the side of the player, while the trigger
        // sphere surrounds the player. The sphere decides who is hit, the centre how hard.
        centre->transform().SetPosition({c.distance, 1, 0});
        engine::GameObject* blast = Volume(h.world.engine(), {0, 1, 0}, 1.5f);
        auto* area = blast->AddComponent<game::AreaDamage>();
        area->center = engine::Ref<engine::GameObject>(centre);
        area->damage = c.damage;
        EXPECT_FLOAT_EQ(area->DamageAt(c.distance), c.dealt);
        // The steps let the trigger notice the player. The hp must then have dropped by one dose,
        // so staying inside for a second step must not deal the damage again.
        h.world.Steps(2);
        EXPECT_FLOAT_EQ(h.health->hp, 100 - c.dealt) << "distance " << c.distance;
    }
}

TEST(AreaDamage, AVolumeOnItsCentreStaysFinite) {
    // DamageAt needs no scene or owner, so a bare component is enough. Distance 0 counts as 1,
    // which avoids a division by zero.
    game::AreaDamage area;
    area.damage = 10;
    EXPECT_TRUE(std::isfinite(area.DamageAt(0)));
}

TEST(PlayerRespawn, TheRespawnButtonMakesANewCharacterAtFullHealth) {
    play_test::OfflinePlay w;
    game::GameManager& gm = w.gm();
    engine::Ref<engine::GameObject> old = gm.player;
    auto* health = gm.player->GetComponent<PlayerManager>();
    health->TakeDamage(120, "x");
    game::GuiManager& hud = *game::GuiManager::Instance.Get();
    // Called directly and not through the button, so the method itself has to refuse while the
    // button is locked; the old character must still be there afterwards.
    hud.Respawn();  // too early: the button is not usable yet
    w.world.Step(2);
    EXPECT_TRUE(old);
    w.world.Advance(2.1f);
    ASSERT_TRUE(hud.respawn_button->interactable());
    EXPECT_TRUE(hud.respawn_button->Click());
    // Panel and button are reset within the click itself, before the new character exists, so a
    // second click can't ask for another respawn.
    EXPECT_FALSE(hud.dead_panel->activeSelf());
    EXPECT_FALSE(hud.respawn_button->interactable());
    w.world.Step(2);
    EXPECT_FALSE(old) << "the corpse is gone";
    ASSERT_TRUE(gm.player);
    auto* fresh = gm.player->GetComponent<PlayerManager>();
    EXPECT_FLOAT_EQ(fresh->hp, 100);
    EXPECT_FALSE(fresh->death);
    // The tenth heart is the strictest one to check: at 95 it would be a half, so a full one means
    // the bar was refreshed to 100.
    EXPECT_TRUE(hud.heart_bar->heart_icons[9]->sprite() == hud.heart_bar->full);
    EXPECT_LT(math::Vec3::Distance(gm.player->transform().position(), gm.spawn_point->transform().position()), 0.1f);
}

}  // namespace

namespace {

// Other players' characters wear their owner's skin and a name tag with the owner's nickname; in
// the PvP mode the tag is outlined in the owner's team colour.
TEST(SkinManager, OtherPlayersShowTheirSkinAndATagInTheirTeamColour) {
    using Mode = game::RoomProperties::GameMode;
    // Both modes run the same checks on skin and tag; the free mode stops before the outline,
    // which depends on a team.
    for (Mode mode : {Mode::Creative_Free, Mode::PvP10x10}) {
        SCOPED_TRACE(game::RoomProperties::GameModeToInt(mode));
        // With three clients the PvP room seen from client 0 holds a copy from each team: client 1
        // joins blue and client 2 red.
        play_test::RoomPlay w(3);
        for (int i = 0; i < 3; ++i) w.h.net(i).SetNickName(i == 0 ? "Ann" : (i == 1 ? "Ben" : "Cid"));
        ASSERT_TRUE(w.Enter(play_test::RoomOf(mode)));
        for (int owner : {1, 2}) {
            engine::GameObject* copy = nullptr;
            // The search runs in client 0's world, so what it finds is the copy of another
            // player's character, picked by the actor that owns its view.
            w.h.world(0).engine().ForEachObject([&](engine::GameObject& go) {
                auto* view = go.GetComponent<engine::NetworkView>();
                if (go.name() == "MyPlayer(Clone)" && view && view->OwnerActor() == w.Actor(owner)) copy = &go;
            });
            ASSERT_NE(copy, nullptr);
            auto* skin = copy->GetComponent<game::SkinManager>();
            EXPECT_TRUE(skin->skin->activeSelf()) << "the body is seen";
            EXPECT_TRUE(skin->root_weapon->activeSelf());
            // On a copy the weapons must hang from the hand, so that they follow the body's
            // animation as others see it.
            EXPECT_EQ(skin->root_weapon->transform().parent(), &skin->weapon_root_hand->transform());
            ASSERT_TRUE(skin->nick_name->activeInHierarchy());
            auto* text = skin->nick_name->GetComponentInChildren<engine::ui::Text>();
            EXPECT_EQ(text->text(), w.h.net(owner).NickName());
            auto* torso = copy->transform().Find("Skin/Torso")->gameObject().GetComponent<engine::MeshRenderer>();
            EXPECT_EQ(torso->sharedMaterial(), skin->m_PlayerSkinsDataBase->skins.at(0)) << "the hub's skin 0";
            if (mode != Mode::PvP10x10) continue;
            // The team is read as client 0 knows it, from the owner's properties, which is the
            // knowledge the tag on this screen can be coloured from.
            const auto team = game::PlayerProperties::GetTeam(*w.h.net(0).FindPlayer(w.Actor(owner)));
            ASSERT_NE(team, game::PlayerProperties::Team::none);
            auto* outline = text->GetComponent<engine::ui::Outline>();
            ASSERT_NE(outline, nullptr);
            const math::Color expected =
                team == game::PlayerProperties::Team::blue ? math::Color{0, 0, 1, 1} : math::Color{1, 0, 0, 1};
            EXPECT_EQ(outline->effectColor, expected);
        }
    }
}

}  // namespace
