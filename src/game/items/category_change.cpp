/*
 * Switches pages by hiding the whole set before showing one; with two panels, a `num` of -1 or 2
 * leaves none visible.
 */
#include "game/items/category_change.h"

#include "kelmo/ads/ads_manager.h"

namespace game {

void CategoryChange::ChangeCategory(int num) {
    Kelmo::Ads::AdsManager::HideSmallBanner();
    for (const auto& panel : category)
        if (panel) panel->SetActive(false);
    if (num >= 0 && num < static_cast<int>(category.size()))
        if (engine::GameObject* panel = category[static_cast<std::size_t>(num)].Get()) panel->SetActive(true);
}

}  // namespace game
