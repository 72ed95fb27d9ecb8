// VisualBlock: the watcher on a placement preview's trigger volume. While any collider other
// than block debris ("BlockParticle") overlaps the volume, placement is refused
// (BuildManager::not_build). Leaving one of two overlaps keeps it refused: the watcher counts
// what is inside rather than trusting the last exit.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"

namespace game {

class VisualBlock final : public engine::Component {
public:
    static constexpr const char* kIgnoredTag = "BlockParticle";

    // Colliders inside the volume now (debris excluded).
    int OverlapCount();

protected:
    void TriggerEnter(engine::Collider& other) override;
    void TriggerStay(engine::Collider& other) override;
    void TriggerExit(engine::Collider& other) override;
    void Disabled() override;

private:
    void Publish();
    std::vector<engine::Ref<engine::Collider>> inside_;
};

}  // namespace game
