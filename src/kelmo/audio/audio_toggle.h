// AudioToggle: a settings toggle for sound, music, voice, effects or vibration. A toggle that is
// on means silenced. Each time it becomes active it shows the current state; a change by the
// player mutes or unmutes (the master volume and vibration saved, the groups for this run only).
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "kelmo/ui/widget_parts.h"

namespace Kelmo::Audio {

class AudioToggle final : public engine::Component {
public:
    enum class Toggles : std::int32_t { MusicDeprecated = 0, Sounds = 1, Vibro = 2, FX = 3, Music = 4, Voice = 5 };

    Toggles ToggleType = Toggles::Sounds;
    // False while the toggle is being set to the current state, so that is not taken as a change.
    bool active = false;
    // The toggle widget (the template's toggle mirrors it).
    UI::TogglePart toggle;

    // Sets the toggle, which raises its change.
    void SetToggle(bool param);
    // A change of the toggle to `value`.
    void OnValueChanged(bool value);

protected:
    void Created() override;  // hides deprecated and unsupported toggles
    void Enabled() override;  // shows the current state
};

}  // namespace Kelmo::Audio
