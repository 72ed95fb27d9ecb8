// CarPanelKeys: what drives CarControl on the car panel: the four driving buttons (virtual
// buttons "CarLeft", "CarRight", "CarForward", "CarBack") and, on the desktop, W, S, A and D,
// which press and release the same calls. G shows the car's lights and H hides them (Carlight).
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
}

namespace game {

class CarControl;

// Switches a car's lights object from the keyboard.
class Carlight final : public engine::Component {
public:
    engine::Ref<engine::GameObject> Lights;
    engine::Ref<engine::GameObject> Car;  // not used

protected:
    void Update() override;
};

class CarPanelKeys final : public engine::Component {
public:
    engine::Ref<CarControl> control;

protected:
    void Created() override;
    void Update() override;
};

}  // namespace game
