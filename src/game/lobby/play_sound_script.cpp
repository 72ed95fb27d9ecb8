/*
 * Plays the clip at the main camera, so that the animated object's distance does not matter;
 * without a main camera it uses the animator's position, and without a clip it does nothing.
 */
#include "game/lobby/play_sound_script.h"

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"

namespace game {

void PlaySoundScript::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state) {
    (void)state;
    if (!soundClip) return;
    engine::Engine& engine = animator.engine();
    engine::Camera* camera = engine::Camera::Main(engine);
    const math::Vec3 at = camera ? camera->transform().position() : animator.transform().position();
    engine::AudioSource::PlayClipAtPoint(engine, soundClip, at);
}

}  // namespace game
