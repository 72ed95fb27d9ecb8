#include "game/lobby/menu_music.h"

#include "game/sounds/game_sounds.h"
#include "kelmo/audio/audio_controller_base.h"

namespace game {

void MenuMusic::Update() {
    if (started_ || !Kelmo::Audio::AudioControllerBase::IsValidPlay()) return;
    started_ = true;  // once: a missing clip is logged, not asked for every frame
    music_ = Kelmo::Audio::AudioControllerBase::PlayMusic(sounds::kMenuMusic, volume, true);
}

void MenuMusic::Disabled() {
    music_.Stop();
    music_ = {};
    started_ = false;
}

}  // namespace game
