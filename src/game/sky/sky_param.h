// SkyParam: one set of target values of the day-night cycle: the gradient sky's three colours
// and the sun light's colour.
#pragma once

#include "math/color.h"

namespace game {

struct SkyParam {
    math::Color _topColor{0.5f, 0.5f, 0.5f, 1};
    math::Color _middleColor{0.5f, 0.5f, 0.5f, 1};
    math::Color _bottomColor{0.5f, 0.5f, 0.5f, 1};
    math::Color light_color{};
};

}  // namespace game
