// TimerToLoadScene: switches to a scene (with the default fade) a set time after it is created;
// splash and hand-over scenes use it.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace game {

class TimerToLoadScene final : public engine::Component {
public:
    float time = 0;              // seconds
    std::string scene = "Menu";

    void LoadScene();

protected:
    void Created() override;
};

}  // namespace game
