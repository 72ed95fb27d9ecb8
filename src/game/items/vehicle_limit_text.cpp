#include "game/items/vehicle_limit_text.h"

#include "engine/core/engine.h"
#include "engine/network/network.h"
#include "engine/ui/text.h"
#include "game/items/build_mode.h"
#include "kelmo/localization/localization_manager.h"

namespace game {

using Kelmo::Localization::LocalizationManager;

namespace {

// The table's text, or the English one while there is no table (a game without languages).
std::string Localized(const char* key, const std::string& english) {
    return LocalizationManager::localization_text() ? LocalizationManager::GetString(key, english) : english;
}

}  // namespace

std::string VehicleLimitText::Format(int count, int max) {
    return Localized(kCountKey, "Vehicles: ") + std::to_string(count) + " / " + std::to_string(max);
}

void VehicleLimitText::Created() {
    if (!text) text = engine::Ref<engine::ui::Text>(GetComponent<engine::ui::Text>());
}

void VehicleLimitText::Show(const std::string& line) {
    engine::ui::Text* t = text.Get();
    if (!t || (shown_once_ && line == shown_)) return;
    t->SetText(line);
    shown_ = line;
    shown_once_ = true;
}

// Built every frame while the panel shows, so that a room's count and a language change are
// both seen at once.
void VehicleLimitText::Update() {
    engine::Network* n = engine::Network::Of(engine());
    if (BuildMode::IsOffline() || !n) {
        Show(Localized(kHintKey, offline_hint));
        return;
    }
    const net::ValueMap& table = n->RoomProperties();
    auto read = [&table](const char* key) {
        auto it = table.find(key);
        return it == table.end() ? 0 : it->second.AsInt32(0);
    };
    Show(Format(read("VehiclesCount"), read("MaxVehicles")));
}

}  // namespace game
