/*
 * Supplies the fixed table from which BuildCreativeMenuPanel makes one grid per row, with a tab on
 * each page the row names.
 */
#include "game/items/creative_categories.h"

namespace game {

// A row's position is its category number, so CreativeMenu's constants 1 and 5 must keep matching
// "Weapons" and "Objects Home"; inserting a row above them shifts both.
const std::vector<CreativeCategoryRow>& CreativeCategories() {
    static const std::vector<CreativeCategoryRow> kRows = {
        {"Blocks", "Blocks", 1000, 1077, 0, 0, true, false},
        {"Weapons", "Weapons", 100, 109, 0, 0, true, true},
        {"Blocks Decor", "Decor", 1100, 1132, 0, 0, true, false},
        {"Vehicles", "Vehicles", 300, 709, 0, 0, true, false},
        {"Other", "Other", 200, 802, 300, 709, true, false},
        {"Objects Home", "Home", 2200, 2215, 0, 0, false, true},
        {"Objects Medieval", "Medieval", 2300, 2366, 0, 0, false, true},
        {"Objects Camping", "Camping", 2400, 2457, 0, 0, false, true},
        {"Objects Animals", "Animals", 2500, 2510, 0, 0, false, true},
        {"Objects Racing", "Racing", 2600, 2647, 0, 0, false, true},
        {"Objects Houses", "Houses", 2700, 2710, 0, 0, false, true},
        {"Objects Site", "Site", 2800, 2817, 0, 0, false, true},
        {"Objects Ruins", "Ruins", 2900, 2915, 0, 0, false, true},
    };
    return kRows;
}

}  // namespace game
