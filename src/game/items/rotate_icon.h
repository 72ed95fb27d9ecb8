// RotateIcon: spins its object about its own z axis, back by 100 degrees a second (the creative
// menu's "still filling" mark on a tab).
#pragma once

#include "engine/core/component.h"

namespace game {

class RotateIcon final : public engine::Component {
public:
    static constexpr float kDegreesPerSecond = -100.0f;

protected:
    void Update() override;
};

}  // namespace game
