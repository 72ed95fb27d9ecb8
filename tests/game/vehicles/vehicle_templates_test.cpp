// Every car template of the table on flat ground: it spawns upright, settles on its wheels,
// reaches 80 % of its top speed within 20 s of full gas, turns under steering and stops under
// the brake.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/physics/car_anti_roll.h"
#include "engine/physics/car_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/car_input.h"
#include "engine/physics/wheel_collider.h"
#include "game/items/item_catalogue.h"
#include "game/vehicles/vehicle_templates.h"
#include "game/vehicles/death_animation.h"
#include "game/vehicles/horse_controller.h"
#include "game/vehicles/vh_animal_drive.h"
#include "game/vehicles/vh_car.h"
#include "play_world.h"

namespace {

// A wide flat floor and nothing else.
struct FlatGround {
    FlatGround() {
        // Console output goes off before the engine gets its subsystems, so messages from the
        // setup stay out of the test output as well.
        engine::Log::SetConsoleOutput(false);
        world.engine().AddSubsystem<engine::PhysicsWorld>();
        game::RegisterVehicleTemplates(world.engine());
        world.RegisterScene("Flat", [](engine::Engine& e, engine::Scene&) {
            engine::GameObject* ground = e.CreateGameObject("Ground");
            // The box is 1 high and centred at y = -0.5, so its top face lies at y = 0. The spawn
            // heights and the animals' feet check below count from there.
            ground->transform().SetPosition({0, -0.5f, 0});
            ground->AddComponent<engine::BoxCollider>()->SetSize({2000, 1, 2000});
        });
        EXPECT_TRUE(world.Start("Flat"));
    }
    engine::Engine& engine() { return world.engine(); }
    testing_support::TestWorld world;
    // Declared after world, so it is built once the engine exists and is destroyed before it. The
    // constructor body runs with both members ready.
    engine::Engine::Scope scope{world.engine()};
};

TEST(VehicleTemplates, OneRowPerCatalogueVehicle) {
    // A set counts a repeated catalogue name once, so 27 here means 27 distinct names.
    std::set<std::string> names;
    for (const game::CatalogueEntry& e : game::BuiltInItemCatalogue().entries)
        if (e.type == game::Item::ItemType::Vehicle) names.insert(e.name);
    EXPECT_EQ(names.size(), 27u);
    EXPECT_EQ(game::VehicleTable().size(), 27u);
    for (const std::string& n : names) {
        const game::VehicleRow* row = game::FindVehicleRow(n);
        ASSERT_NE(row, nullptr) << n;
        EXPECT_GE(row->seats, 1);
        EXPECT_LE(row->seats, 2);
        if (row->animal) {
            EXPECT_EQ(row->seats, 1) << n;
        }
    }
}

TEST(VehicleTemplates, EveryCarDrivesTurnsAndStops) {
    for (const game::VehicleRow& row : game::VehicleTable()) {
        if (row.animal) continue;
        SCOPED_TRACE(row.name);
        // Each row gets a world of its own, so no car meets one left behind by the row before.
        FlatGround w;
        engine::GameObject* go = w.engine().Instantiate("Vehicles/" + row.name, {0, 0.2f, -150}, math::Quat::Identity());
        ASSERT_NE(go, nullptr);
        auto* car = go->GetComponent<engine::CarController>();
        auto* input = go->GetComponent<engine::CarInput>();
        auto* vh = go->GetComponent<game::VH_Car>();
        ASSERT_TRUE(car && input && vh);
        EXPECT_EQ(vh->players_count, row.seats);
        EXPECT_EQ(vh->hp, row.hp);
        // Two seconds for the drop from 0.2 above the floor to die out. Measured earlier, the
        // speed could still hold movement from the landing.
        w.world.Advance(2);
        EXPECT_EQ(car->WheelCount(), row.wheel_count);
        EXPECT_GT(go->transform().up().y, 0.95f) << "upright";
        EXPECT_NEAR(car->SpeedKmh(), 0, 1.0f) << "settled";

        input->SetEnabled(true);
        go->GetComponent<engine::CarAntiRoll>()->SetEnabled(true);
        // With read_axes off, the gas, steering and brake values written by the test are the ones
        // that drive the car.
        input->read_axes = false;
        input->gas = 1;
        float best = 0;
        // 200 steps of 0.1 s make up the 20 s. The loop ends early once the goal is met: with a
        // max_speed of 100 it stops at 80. best keeps the peak, so a later dip in speed does no
        // harm.
        for (int i = 0; i < 20 * 10 && best < 0.8f * row.max_speed; ++i) {
            w.world.Advance(0.1f);
            best = std::max(best, car->SpeedKmh());
        }
        EXPECT_GE(best, 0.8f * row.max_speed) << "top speed " << row.max_speed;
        EXPECT_GT(go->transform().up().y, 0.9f) << "did not flip";

        const float yaw = go->transform().eulerAngles().y;
        input->gas = 0.5f;
        input->steering = 1;
        w.world.Advance(2);
        float turned = std::fabs(go->transform().eulerAngles().y - yaw);
        // Yaw wraps at 360, so the plain difference can go the long way round: from 350 to 10 it
        // is 340, which becomes 20 here.
        if (turned > 180) turned = 360 - turned;
        EXPECT_GT(turned, 10) << "turns";

        input->gas = 0;
        input->steering = 0;
        input->brake = 1;
        w.world.Advance(8);
        EXPECT_NEAR(car->SpeedKmh(), 0, 1.0f) << "stops";
    }
}

}  // namespace

namespace {

TEST(VehicleTemplates, EveryAnimalRunsAtItsSpeedAndFallsWhenKilled) {
    // Counts the rows really tested. Without the check at the end, a table with no animals would
    // pass with nothing run.
    int animals = 0;
    for (const game::VehicleRow& row : game::VehicleTable()) {
        if (!row.animal) continue;
        ++animals;
        SCOPED_TRACE(row.name);
        FlatGround w;
        engine::GameObject* go = w.engine().Instantiate("Vehicles/" + row.name, {0, 0.2f, 0}, math::Quat::Identity());
        ASSERT_NE(go, nullptr);
        auto* vh = go->GetComponent<game::VH_AnimalDrive>();
        auto* h = go->GetComponent<game::HorseController>();
        ASSERT_TRUE(vh && h);
        EXPECT_TRUE(vh->IsDriveAnimal());
        EXPECT_EQ(vh->players_count, 1);
        EXPECT_EQ(go->tag(), "Vehicle");
        w.world.Advance(1);
        EXPECT_NEAR(go->transform().position().y, 0, 0.1f) << "stands on its feet";
        engine::GameObject* cam = w.engine().CreateGameObject("Camera");
        h->rider_camera = engine::Ref<engine::GameObject>(cam);
        h->control = true;
        const math::Vec3 before = go->transform().position();
        // 60 moves of 1/60 s add up to one second, so the distance covered equals the speed. For a
        // speed of 8 the check accepts 7.2 to 8.8.
        for (int i = 0; i < 60; ++i) {
            h->Move(0, 1, 1.0f / 60);
            w.world.Step(1, 1.0f / 60);
        }
        // Only x and z count, so settling or bobbing in height does not add to the distance.
        const math::Vec3 d = go->transform().position() - before;
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.z * d.z), row.speed, row.speed * 0.1f) << "runs at speed";
        h->control = false;
        // One point more than the remaining hp, so a single hit is enough whatever the row's hp
        // is.
        vh->TakeDamage(vh->hp + 1, "test");
        EXPECT_TRUE(vh->destroyed);
        auto* fall = go->GetComponent<game::DeathAnimation>();
        ASSERT_NE(fall, nullptr) << "falls";
    }
    EXPECT_EQ(animals, 3);
}

}  // namespace
