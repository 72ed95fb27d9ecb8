/*
 * Polls the client's snapshot progress every frame and rewrites the text only when the whole
 * percentage changes.
 */
#include "game/hud/map_progress.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/network/network.h"
#include "kelmo/localization/localization_manager.h"

namespace game {

std::string MapProgress::Format(const std::string& label, double progress) {
    // Clamped, then rounded down: 0.437 gives 43, and 100 appears only once progress reaches 1.0.
    const int percent = static_cast<int>(std::floor(std::clamp(progress, 0.0, 1.0) * 100.0));
    return fmt::format("{} {} %", label, percent);
}

void MapProgress::Created() { text = engine::Ref<engine::ui::Text>(GetComponent<engine::ui::Text>()); }

void MapProgress::Update() {
    if (!text) return;
    engine::Network* network = engine::Network::Of(engine());
    const std::optional<double> progress = network ? network->client().SnapshotProgress() : std::nullopt;
    // No progress maps to -1, which keeps it apart from a real 0 % and lets the next line detect
    // both the start and the end of a transfer.
    const int percent = progress ? static_cast<int>(std::floor(*progress * 100.0)) : -1;
    if (percent == shown_) return;
    shown_ = percent;
    text->SetText(progress ? Format(Kelmo::Localization::LocalizationManager::GetString(kTextKey, "Receiving the map…"),
                                    *progress)
                           : std::string());
}

}  // namespace game
