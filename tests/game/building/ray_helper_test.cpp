// The interaction probe: what the HUD shows for what the local player looks at.
#include <gtest/gtest.h>

#include "build_world.h"
#include "game/building/mechanism.h"
#include "game/building/ray_helper.h"
#include "game/hud/gui_manager.h"

namespace {

// Points the probe at a door, at nothing, at a sign and at the ground, and reads the HUD after
// each. The last part checks that the sign editor writes to the sign that was looked at.
TEST(RayHelper, ShowsTheUseButtonForDoorsAndTheSignEditorForSigns) {
    build_test::BuildWorld w;
    game::GuiManager* gui = game::GuiManager::Instance.Get();
    ASSERT_NE(gui, nullptr);
    ASSERT_TRUE(gui->plate_settings_panel && gui->mechanism_button);
    game::RayHelper* probe = w.world.FindComponent<game::RayHelper>();
    ASSERT_NE(probe, nullptr) << "on the local player";
    // The probe looks through this camera, so the fixture's Aim decides what the player sees.
    probe->camera = w.aim;

    engine::GameObject* door = w.engine().Instantiate("Mechanism/MechanismDoor", {0, 1, 150}, math::Quat::Identity());
    engine::GameObject* sign = w.engine().Instantiate("Mechanism/MechanismSign", {6, 1, 150}, math::Quat::Identity());
    w.world.Step(2);
    struct Case {
        const char* what;
        math::Vec3 from, to;
        bool use_button, sign_panel;
    };
    // The rows share one world, so their order matters: "nothing" must hide the button shown for
    // the door, and "the ground" must close the panel opened for the sign.
    const Case cases[] = {
        {"a door", {0, 1.2f, 146}, {0, 1.2f, 150}, true, false},
        {"nothing", {0, 1.2f, 146}, {0, 30, 146.5f}, false, false},
        {"a sign", {6, 1.4f, 146}, {6, 1.4f, 150}, false, true},
        {"the ground", {6, 1.4f, 146}, {6, 0.25f, 148}, false, false},
    };
    for (const Case& c : cases) {
        w.Aim(c.from, c.to);
        w.world.Advance(0.3f);  // one probe at least
        EXPECT_EQ(gui->mechanism_button->activeSelf(), c.use_button) << c.what;
        EXPECT_EQ(gui->plate_settings_panel->activeSelf(), c.sign_panel) << c.what;
    }
    // Looking away closed the panel but did not forget the sign, so the editor still has its
    // target.
    EXPECT_EQ(w.mechanisms().current_mechanism.Get(), sign->GetComponent<game::Mechanism>());
    // The editor writes to that sign; once it is gone the editor does nothing.
    gui->SetSignText("For sale");
    EXPECT_EQ(sign->GetComponent<game::Mechanism>()->sign_text, "For sale");
    // Destroyed at once, without waiting for a step, so the two calls below really meet a target
    // that is gone.
    w.engine().DestroyImmediate(sign);
    gui->SetSignText("Nobody reads this");
    gui->SetSingColor(3);
    (void)door;
}

}  // namespace
