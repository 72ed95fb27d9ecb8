// CategoryChange: shows one of a set of panels (the creative menu's two tab pages, switched by the
// page buttons of its header).
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

class CategoryChange final : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> category;  // the panels switched between

    // Hides the small banner advert and every panel, then shows panel `num` (none when out of range).
    void ChangeCategory(int num);
};

}  // namespace game
