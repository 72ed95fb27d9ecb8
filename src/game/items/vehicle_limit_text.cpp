#include "game/items/vehicle_limit_text.h"

#include "engine/core/engine.h"
#include "engine/network/network.h"
#include "engine/ui/text.h"
#include "game/items/build_mode.h"

namespace game {

std::string VehicleLimitText::Format(int count, int max) {
    return "Vehicles: " + std::to_string(count) + " / " + std::to_string(max);
}

void VehicleLimitText::Created() {
    if (!text) text = engine::Ref<engine::ui::Text>(GetComponent<engine::ui::Text>());
}

void VehicleLimitText::Update() {
    engine::ui::Text* t = text.Get();
    if (!t) return;
    engine::Network* n = engine::Network::Of(engine());
    if (BuildMode::IsOffline() || !n) {
        if (shown_count_ != -1) {
            t->SetText(offline_hint);
            shown_count_ = shown_max_ = -1;
        }
        return;
    }
    const net::ValueMap& table = n->RoomProperties();
    auto read = [&table](const char* key) {
        auto it = table.find(key);
        return it == table.end() ? 0 : it->second.AsInt32(0);
    };
    const int count = read("VehiclesCount"), max = read("MaxVehicles");
    if (count == shown_count_ && max == shown_max_) return;
    shown_count_ = count;
    shown_max_ = max;
    t->SetText(Format(count, max));
}

}  // namespace game
