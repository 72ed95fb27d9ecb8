// VehicleLimitText: the creative menu's vehicle side panel line. In a room it shows the room's
// vehicle count against its limit ("VehiclesCount", "MaxVehicles"), refreshed while shown;
// offline it shows the hint it was given. Both follow the player's language ("hud_hint_vehicles",
// "hud_vehicles_count").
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
    std::string offline_hint;  // the English hint, shown where the table has none

    static constexpr const char* kHintKey = "hud_hint_vehicles";
    static constexpr const char* kCountKey = "hud_vehicles_count";

    // "Vehicles: 3 / 25", the label in the player's language.
    static std::string Format(int count, int max);

protected:
    void Created() override;
    void Update() override;

private:
    void Show(const std::string& line);
    std::string shown_;
    bool shown_once_ = false;
};

}  // namespace game
