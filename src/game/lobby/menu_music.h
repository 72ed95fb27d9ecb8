// MenuMusic: the menu's tune. It plays the looping "Music - Menu" in the audio framework's music
// group while its object is active (the settings' music switch mutes that group), and stops it
// when the menu goes. The menu has no camera, so the object also carries the listener that
// makes the menu's sounds heard.
#pragma once

#include "engine/core/component.h"
#include "kelmo/audio/playing_sound.h"

namespace game {

class MenuMusic final : public engine::Component {
public:
    float volume = 1;

protected:
    void Update() override;    // starts the tune once sounds may start (not under a scene change)
    void Disabled() override;

private:
    Kelmo::Audio::PlayingSound music_;
    bool started_ = false;
};

}  // namespace game
