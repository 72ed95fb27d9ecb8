// "Objects/" templates built from the object table: what each one carries, and that names
// outside the table build nothing.
#include <gtest/gtest.h>

#include "engine/network/network_view.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/building/prop.h"
#include "game/content/object_table.h"
#include "game/play_scene/play_world.h"
#include "game/scenes/object_templates.h"

namespace {

using play_test::OfflinePlay;

// Builds one object per table entry through Instantiate and compares what it carries with the
// entry's own fields, so a new entry is covered without a change here. SCOPED_TRACE puts the
// entry's name into any failure message.
TEST(ObjectTemplates, EveryTableEntryBuildsAPropWithItsBodyCollidersAndOneMarker) {
    OfflinePlay w;
    // Numbers the entries and picks the grid cell, 15 to a row and 40 apart: index 16 goes to x
    // 40, z 240.
    int index = 0;
    for (const game::ObjectEntry& entry : game::BuiltInObjectTable().entries()) {
        SCOPED_TRACE(entry.name);
        // Spread out, so that no two overlap while they exist together.
        const math::Vec3 at{static_cast<float>(index % 15) * 40.0f, 0, 200.0f + static_cast<float>(index / 15) * 40.0f};
        ++index;
        engine::GameObject* o = w.engine().Instantiate(std::string("Objects/") + entry.name, at, math::Quat::Identity());
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->tag(), "Object");
        auto* prop = o->GetComponent<game::Prop>();
        ASSERT_NE(prop, nullptr);
        EXPECT_NE(o->GetComponent<engine::NetworkView>(), nullptr);
        EXPECT_EQ(o->GetComponent<engine::Rigidbody>() != nullptr, entry.mass > 0);
        // For an entry without mass both sides are null, so this also checks that rb is left unset
        // when there is no body.
        EXPECT_EQ(prop->rb.Get(), o->GetComponent<engine::Rigidbody>());
        EXPECT_EQ(prop->type == game::Prop::PropType::Explode, entry.explosive.has_value());
        int solid = 0, markers = 0;
        for (engine::Collider* c : o->GetComponentsInChildren<engine::Collider>(true)) {
            if (c->isTrigger()) {
                ++markers;
                EXPECT_EQ(c->gameObject().tag(), "Prop");
            } else {
                ++solid;
                EXPECT_EQ(c->gameObject().tag(), "Object") << "the weapons and the gun test what their rays hit";
            }
        }
        EXPECT_GE(solid, 1);
        EXPECT_LE(solid, game::kMaxPropColliders);
        EXPECT_EQ(markers, 1);
        EXPECT_FALSE(o->GetComponentsInChildren<engine::MeshRenderer>(true).empty());
        w.engine().Destroy(o);
        // Destroyed objects may linger until the world steps, so a step after every twentieth
        // entry keeps them from piling up.
        if (index % 20 == 0) w.world.Step();
    }
}

TEST(ObjectTemplates, NamesOutsideTheTableBuildNothing) {
    OfflinePlay w;
    // In turn: an unknown name, a path that climbs out to another folder, the bare prefix, and a
    // name in lower case.
    for (const char* path : {"Objects/NoSuchThing", "Objects/../Vehicles/VehicleCar3", "Objects/", "Objects/barrel"})
        EXPECT_EQ(w.engine().Instantiate(path, {}, math::Quat::Identity()), nullptr) << path;
}

}  // namespace
