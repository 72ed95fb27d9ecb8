// PlaySoundScript: an animator-state hook that plays a sound once, at the main camera, whenever
// its state is entered (menu animations with a whoosh).
#pragma once

#include <memory>

#include "engine/animation/animator_controller.h"

namespace engine {
class AudioClip;
}

namespace game {

class PlaySoundScript final : public engine::AnimatorStateBehaviour {
public:
    std::shared_ptr<const engine::AudioClip> soundClip;

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;
};

}  // namespace game
