// AudioToggle: sits beside an engine::ui::Toggle and makes it a settings switch for sound, music,
// voice, effects or vibration. A toggle that is on means silenced. Each time it becomes active it
// shows the current state; a click by the player mutes or unmutes (the master volume and
// vibration saved, the groups for this run only). Add it while the object is inactive and set
// ToggleType before activating it.
#pragma once

#include <cstdint>

#include "kelmo/ui/button_handlers.h"

namespace Kelmo::Audio {

class AudioToggle final : public UI::ToggleButton {
public:
    enum class Toggles : std::int32_t { MusicDeprecated = 0, Sounds = 1, Vibro = 2, FX = 3, Music = 4, Voice = 5 };

    Toggles ToggleType = Toggles::Sounds;
    // False while the toggle is being set to the current state, so that is not taken as a change.
    bool active = false;
    // A change of the toggle to `value`.
    void OnValueChanged(bool value) override;

protected:
    void Created() override;  // hides deprecated and unsupported toggles
    void Enabled() override;  // shows the current state
};

}  // namespace Kelmo::Audio
