// The real client under Mesa: a new map from the menu, saved from the HUD's save panel, is in the
// offline page's list at the next start.
#include <gtest/gtest.h>

#include <filesystem>

#include "menu_screens.h"

namespace {

using menu_screens::Png;

// Runs the client twice on one data folder. The first run makes a map and saves it as castle; the
// second just starts and photographs the menu, so an entry seen there must have been read back
// from disk.
TEST(SaveScreens, AMapSavedFromThePanelIsListedOnTheOfflinePageAtTheNextStart) {
    const std::string dir = testing_support::TestWorld::SandboxDir();
    // A castle.xml left by an earlier run would satisfy the checks below without any save, so the
    // folder is cleared here, and not again between the two runs.
    std::filesystem::remove_all(dir + "/saves-data");
    const std::string panel_png = dir + "/save-panel.png", menu_png = dir + "/save-menu.png";
    // The pointer positions are fixed window pixels, so moving these buttons in a layout breaks
    // the script. The name field is tapped before the text line because typing goes to the field
    // that has the focus.
    const auto played = menu_screens::RunScript("saves",
                                                app_test::WaitLog(1, "orvik: scene Menu") +
                                                    "230 pointer down 924 447\n"  // New map
                                                    "232 pointer up 924 447\n" +
                                                    app_test::WaitLog(233, "orvik: scene CreativeMap") +
                                                    "300 pointer down 1026 31\n"  // the HUD's Save
                                                    "302 pointer up 1026 31\n"
                                                    "310 pointer down 504 514\n"  // the name field
                                                    "312 pointer up 504 514\n"
                                                    "315 text castle\n"
                                                    "320 pointer down 796 514\n"  // Save as new
                                                    "322 pointer up 796 514\n"
                                                    "340 screenshot " + panel_png + "\n"
                                                    "341 quit\n");
    ASSERT_EQ(played.exit_code, 0) << played.output;
    EXPECT_NE(played.output.find("SaveAndLoad: saved castle.xml"), std::string::npos) << played.output;
    EXPECT_TRUE(std::filesystem::exists(dir + "/saves-data/Orvik/SavesMaps/castle.xml"));

    Png panel;
    ASSERT_TRUE(panel.Load(panel_png));
    EXPECT_GT(panel.Yellow(404, 176, 200, 36), 150) << "the panel's heading";
    EXPECT_GT(panel.Bright(412, 256, 110, 44, 170), 40) << "the new save's entry";

    // The same "saves" name as before makes this start read the folder the first run wrote.
    const auto again = menu_screens::RunScript("saves", app_test::WaitLog(1, "orvik: scene Menu") +
                                                            "90 screenshot " + menu_png + "\n"
                                                            "91 quit\n");
    ASSERT_EQ(again.exit_code, 0) << again.output;
    Png menu;
    ASSERT_TRUE(menu.Load(menu_png));
    EXPECT_GT(menu.Bright(696, 520, 90, 32, 170), 40) << "the save's entry on the offline page";
}

}  // namespace
