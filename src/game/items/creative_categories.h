// The creative menu's tabs: the catalogue id range of each, the name of its button container
// (which picks the side panel) and the tab page it sits on. Category 0 is the first one made in
// offline blocks mode, category 1 ends with the gravity gun, category 5 opens the gravity-gun mode.
#pragma once

#include <vector>

namespace game {

struct CreativeCategoryRow {
    const char* root_name;  // "Blocks", "Objects Home" ...
    const char* tab_label;  // what the tab button reads
    int start_id, end_id;   // [start_id, end_id)
    int skip_start, skip_end;  // ids of another tab inside the range
    bool block_page, object_page;  // the tab pages that carry its button
};

const std::vector<CreativeCategoryRow>& CreativeCategories();

}  // namespace game
