// The play scene and its templates as built: what a later part of the game finds where, and
// which camera shows the world.
#include <gtest/gtest.h>

#include "engine/network/network_transform.h"
#include "engine/network/network_view.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "game/items/item_database.h"
#include "game/play_scene/play_world.h"
#include "game/scenes/creative_map_scene.h"
#include "game/character/animation_sync.h"
#include "game/play_scene/player_manager.h"
#include "game/play_scene/skin_manager.h"
#include "game/combat/weapon_manager.h"

namespace {

using play_test::OfflinePlay;

// Counts the mesh renderers under root. The true argument takes in inactive objects as well, which
// the scene test needs because the construction site and the yard may be hidden when they are
// counted.
int Renderers(engine::GameObject& root) {
    return static_cast<int>(root.GetComponentsInChildren<engine::MeshRenderer>(true).size());
}

// Looks the hub up by name in the started scene, then follows its references to the parts of the
// map.
TEST(CreativeMapScene, HoldsTheHubWithAFixedViewIdAndItsEnvironments) {
    OfflinePlay w;
    engine::GameObject* hub = w.world.Find("GameManager");
    ASSERT_NE(hub, nullptr);
    auto* view = hub->GetComponent<engine::NetworkView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->scene_view_id, game::kGameManagerViewId);
    // Besides being the agreed constant, the id must lie in the range the network layer sets aside
    // for scene objects.
    EXPECT_TRUE(net::IsSceneObjectId(view->scene_view_id));
    EXPECT_EQ(hub->GetComponent<game::GameManager>(), &w.gm());

    game::GameManager& gm = w.gm();
    // An ASSERT, because the lines below dereference these references. The first letter of
    // сonstruct is a Cyrillic character, so the name typed wholly in Latin letters does not match
    // the member.
    ASSERT_TRUE(gm.map && gm.сonstruct && gm.builders && gm.creative_map && gm.spawn_point && gm.scene_camera);
    EXPECT_EQ(&gm.creative_map->gameObject().transform().parent()->gameObject(), gm.map.Get()) << "the ground is the map's";
    // The construction site and the yard are built of many pieces, even while hidden.
    EXPECT_GT(Renderers(*gm.сonstruct), 300);
    // The minimums are loose lower bounds, so adding pieces does not break the test, while a site
    // that was not built does.
    EXPECT_GT(Renderers(*gm.builders), 100);
    EXPECT_NE(gm.сonstruct->transform().Find("TowerCrane"), nullptr);
    EXPECT_NE(gm.сonstruct->transform().Find("Scaffolding"), nullptr);
    EXPECT_NE(gm.builders->transform().Find("SiteHut"), nullptr);
    EXPECT_NE(engine::Light::AllLights(w.engine()).size(), 0u);
}

// Relies on OfflinePlay having spawned the player already. The main camera must be the one below
// that player, not the hub's scene_camera.
TEST(CreativeMapScene, ThePlayersCameraShowsTheWorldOnceItIsSpawned) {
    OfflinePlay w;
    engine::Camera* main = engine::Camera::Main(w.engine());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->gameObject().name(), "FirstPersonCamera");
    EXPECT_TRUE(main->transform().IsChildOf(w.gm().player->transform()));
}

// Checks the parts of the player by their path from its root, so renaming or moving a limb in the
// template fails here by name.
TEST(PlayerTemplate, IsABoxCharacterWithAStreamedTransformAndAnimation) {
    OfflinePlay w;
    engine::GameObject& player = *w.gm().player;
    EXPECT_EQ(player.tag(), "Player");
    for (const char* part : {"Skin/Torso/Head", "Skin/Torso", "Skin/Torso/LeftArm", "Skin/Torso/RightArm",
                             "Skin/Torso/LeftArm/Hand", "Skin/Hips/LeftLeg", "Skin/Hips/RightLeg"})
        EXPECT_NE(player.transform().Find(part), nullptr) << part;
    auto* view = player.GetComponent<engine::NetworkView>();
    // The list is checked by position: transform, animation, weapons. Adding or reordering an
    // observed component means changing these lines too. The size is asserted first because the
    // entries are then indexed.
    ASSERT_EQ(view->observed.size(), 3u);
    EXPECT_EQ(view->observed[0].Get(), player.GetComponent<engine::NetworkTransform>());
    EXPECT_EQ(view->observed[1].Get(), player.GetComponent<game::AnimationSync>());
    EXPECT_EQ(view->observed[2].Get(), player.GetComponent<game::WeaponManager>());
    // Lookup by interface must find the concrete managers, since callers may ask for the interface
    // type alone.
    EXPECT_NE(player.GetComponent<game::IPlayerManager>(), nullptr);
    EXPECT_NE(player.GetComponent<game::IWeaponManager>(), nullptr);

    // Offline the skin is the hub's skin number; the shirt wears it.
    auto* skin = player.GetComponent<game::SkinManager>();
    // Number 0 is what makes skins.at(0) the expected material at the end of this test.
    EXPECT_EQ(skin->skin_number, 0);
    skin->ActiveSkin();  // what the corpse and the third-person view show
    auto* torso = player.transform().Find("Skin/Torso")->gameObject().GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(torso->sharedMaterial(), skin->m_PlayerSkinsDataBase->skins.at(0));
}

// Puts two clients in one room and walks through each client's own world. Every world must have
// exactly one first-person camera switched on, and it must belong to that client's actor.
TEST(PlayerTemplate, OnlyTheOwnersCopyTurnsItsCameraOn) {
    play_test::RoomPlay w(2);
    ASSERT_TRUE(w.Enter(play_test::RoomOf(game::RoomProperties::GameMode::Creative_Free)));
    for (int i = 0; i < 2; ++i) {
        int cameras_on = 0;
        w.h.world(i).engine().ForEachObject([&](engine::GameObject& go) {
            if (go.name() == "FirstPersonCamera" && go.activeSelf()) {
                ++cameras_on;
                // The camera is a direct child of the player's root, and the root carries the view
                // that knows the owner.
                auto* view = go.transform().parent()->gameObject().GetComponent<engine::NetworkView>();
                EXPECT_EQ(view->OwnerActor(), w.Actor(i));
            }
        });
        EXPECT_EQ(cameras_on, 1) << "client " << i;
    }
}

// Checks the canvas as it stands right after the spawn, before any key or button has been pressed.
TEST(PlayerCanvasTemplate, HasTheHotbarSlotsInScreenOrderAndTheHiddenPanels) {
    OfflinePlay w;
    // The suffix belongs to the name of an instantiated template, so this finds the spawned copy.
    engine::GameObject* canvas = w.world.Find("PlayerCanvas(Clone)");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetComponent<game::Inventory>(), &w.inventory());
    EXPECT_NE(canvas->GetComponent<game::ItemDatabase>(), nullptr);
    game::Inventory& inv = w.inventory();
    ASSERT_EQ(inv.slots.size(), 8u);
    // Starts at 1 because each slot is compared with the one before it. The x positions must
    // strictly grow, so two slots in the same place fail too.
    for (std::size_t i = 1; i < inv.slots.size(); ++i)
        EXPECT_GT(inv.slots[i]->transform().position().x, inv.slots[i - 1]->transform().position().x) << "left to right";
    engine::Transform* menu = canvas->transform().Find("CreativeMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->gameObject().activeSelf());
    EXPECT_FALSE(inv.block_panel->activeSelf());
    EXPECT_TRUE(inv.current_slot_outline->activeSelf());
}

}  // namespace
