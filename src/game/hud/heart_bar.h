// HeartBar: health shown as ten hearts with half steps. Each heart stands for ten points; a
// heart is half when the units digit is exactly 5, so 75 shows seven full hearts, one half and
// two empty, while 73 shows seven full and three empty, and anything below 10 shows at most the
// half first heart (at exactly 5).
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/sprite.h"

namespace engine::ui {
class Image;
}

namespace game {

class HeartBar final : public engine::Component {
public:
    enum class HeartType : int { full = 0, half = 1, empty = 2 };
    static constexpr int kHearts = 10;

    // ---- template data ----
    std::vector<engine::Ref<engine::ui::Image>> heart_icons;  // left to right, ten of them
    std::shared_ptr<const engine::ui::Sprite> full, half, empty;

    // Shows `count` (0..100; values outside are clamped) by the rule above.
    void SetHp(int count);
    // Shows heart `num` as `type`; an index without an image is ignored.
    void SetHeartHp(int num, HeartType type);

    // What SetHp shows for `count`, heart by heart.
    static std::vector<HeartType> HeartsFor(int count);
};

}  // namespace game
