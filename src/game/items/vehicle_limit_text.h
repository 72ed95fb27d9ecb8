// VehicleLimitText: the creative menu's vehicle side panel line. In a room it shows the room's
// vehicle count against its limit ("VehiclesCount", "MaxVehicles"), refreshed while shown;
// offline it keeps the hint it was given.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Text;
}

namespace game {

class VehicleLimitText final : public engine::Component {
public:
    engine::Ref<engine::ui::Text> text;  // its own text when empty
    std::string offline_hint;

    // "Vehicles: 3 / 25".
    static std::string Format(int count, int max);

protected:
    void Created() override;
    void Update() override;

private:
    int shown_count_ = -1, shown_max_ = -1;
};

}  // namespace game
