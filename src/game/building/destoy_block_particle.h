// DestoyBlockParticle: the debris of a destroyed block. Given the block's material number and
// the world positions of its debris points before it first becomes active, it makes one small
// tumbling cube per point and removes them one by one, the first after time_to_destroy seconds
// and each next after time_between_destroy; then it removes itself. With N pieces it lives
// 1.5 + 0.3 x N seconds.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/resources.h"
#include "engine/core/routine.h"
#include "math/vec3.h"

namespace game {

class DestoyBlockParticle final : public engine::Component {
public:
    std::shared_ptr<const engine::Template> block_template;  // one piece: a 0.3-unit cube
    std::vector<engine::Ref<engine::GameObject>> blocks;
    float time_between_destroy = 0.3f;
    float time_to_destroy = 1.5f;
    std::vector<math::Vec3> block_points;
    int block_texture = 0;

    // Appends the pieces' world positions and sets the material number.
    void SetSettings(int texture, std::span<const math::Vec3> points);
    engine::Routine DestoyBlock();

protected:
    void FirstActive() override;
};

}  // namespace game
