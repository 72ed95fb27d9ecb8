#include "game/building/visual_block.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "game/building/build_manager.h"

namespace game {

int VisualBlock::OverlapCount() {
    std::erase_if(inside_, [](const engine::Ref<engine::Collider>& c) {
        return !c || !c->IsActiveAndEnabled();
    });
    return static_cast<int>(inside_.size());
}

void VisualBlock::Publish() {
    BuildManager* build = BuildManager::Instance.Get();
    if (!build) return;
    // Only the shown preview speaks for placement.
    if (build->CurrentPreview() != &gameObject()) return;
    build->not_build = OverlapCount() > 0;
}

void VisualBlock::TriggerEnter(engine::Collider& other) {
    if (other.CompareTag(kIgnoredTag)) return;
    const bool known = std::any_of(inside_.begin(), inside_.end(), [&](const auto& c) { return c.Get() == &other; });
    if (!known) inside_.emplace_back(&other);
    Publish();
}

void VisualBlock::TriggerStay(engine::Collider& other) { TriggerEnter(other); }

void VisualBlock::TriggerExit(engine::Collider& other) {
    std::erase_if(inside_, [&](const engine::Ref<engine::Collider>& c) { return c.Get() == &other; });
    Publish();
}

void VisualBlock::Disabled() { inside_.clear(); }

}  // namespace game
