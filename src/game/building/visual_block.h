// VisualBlock: the watcher on a placement preview's trigger volume. While any collider other
// than block debris ("BlockParticle") lies inside the volume, placement is refused
// (BuildManager::not_build). It asks the physics broadphase what is inside the volume every
// physics step rather than trusting enter and exit events, so leaving one of two overlaps keeps
// the preview red, and a block placed into the standing preview turns it red at once.
#pragma once

#include "engine/core/component.h"

namespace game {

class VisualBlock final : public engine::Component {
public:
    static constexpr const char* kIgnoredTag = "BlockParticle";

    // Colliders inside the volume now (debris and triggers excluded).
    int OverlapCount() const;

protected:
    void FixedUpdate() override;
    void Disabled() override;

private:
    void Publish(bool blocked);
};

}  // namespace game
