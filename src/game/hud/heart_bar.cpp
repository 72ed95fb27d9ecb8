/*
 * Turns a health count into a row of heart states, then into sprites on the icons. SetHp takes the
 * whole row from HeartsFor, which reads no component state, and passes it on heart by heart.
 */
#include "game/hud/heart_bar.h"

#include <algorithm>

#include "engine/ui/ui_image.h"

namespace game {

std::vector<HeartBar::HeartType> HeartBar::HeartsFor(int count) {
    count = std::clamp(count, 0, 100);
    std::vector<HeartType> hearts(kHearts, HeartType::empty);
    if (count == 100) {
        std::fill(hearts.begin(), hearts.end(), HeartType::full);
    } else if (count >= 10) {
        const int tens = count / 10, units = count % 10;
        for (int i = 0; i < tens; ++i) hearts[static_cast<std::size_t>(i)] = HeartType::full;
        // The index stays in range because 100 took the branch above: 95 gives tens = 9 and halves
        // the last heart.
        if (units == 5) hearts[static_cast<std::size_t>(tens)] = HeartType::half;
    } else if (count == 5) {
        hearts[0] = HeartType::half;
    }
    return hearts;
}

void HeartBar::SetHp(int count) {
    const std::vector<HeartType> hearts = HeartsFor(count);
    for (int i = 0; i < kHearts; ++i) SetHeartHp(i, hearts[static_cast<std::size_t>(i)]);
}

void HeartBar::SetHeartHp(int num, HeartType type) {
    // The icon list is template data and may be shorter than kHearts.
    if (num < 0 || num >= static_cast<int>(heart_icons.size())) return;
    engine::ui::Image* icon = heart_icons[static_cast<std::size_t>(num)].Get();
    if (!icon) return;
    switch (type) {
    case HeartType::full: icon->SetSprite(full); break;
    case HeartType::half: icon->SetSprite(half); break;
    case HeartType::empty: icon->SetSprite(empty); break;
    }
}

}  // namespace game
