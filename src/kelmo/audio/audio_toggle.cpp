/*
 * Connects a toggle widget to the audio and vibration state in both directions. Enabled reads the
 * state into the widget, and OnValueChanged writes a change back. The active flag separates the
 * two, so that showing a state is not handled as a click.
 */
#include "kelmo/audio/audio_toggle.h"

#include "engine/core/game_object.h"
#include "engine/device/device.h"
#include "kelmo/audio/audio_controller_base.h"
#include "kelmo/audio/vibration.h"

namespace Kelmo::Audio {
namespace {

// The group a group toggle stands for.
int GroupOf(AudioToggle::Toggles type) {
    switch (type) {
        case AudioToggle::Toggles::FX: return FX;
        case AudioToggle::Toggles::Music: return MUSIC;
        case AudioToggle::Toggles::Voice: return VOICE;
        // Both callers in this class ask only for the three group types, so -1 is not passed on to
        // GetGroup.
        default: return -1;
    }
}

}  // namespace

void AudioToggle::Created() {
    // A hidden toggle returns before the base class's Created, so that setup is skipped for it.
    if (ToggleType == Toggles::MusicDeprecated ||
        (ToggleType == Toggles::Vibro && !Vibration::IsAllowPlatform(engine::Device::Current().PlatformName()))) {
        gameObject().SetActive(false);
        return;
    }
    ToggleButton::Created();
}

void AudioToggle::Enabled() {
    // Must be cleared before SetToggle, which can report a change: otherwise merely showing the
    // switch could write the state back and, for Sounds and Vibro, save it.
    active = false;
    bool silenced = false;
    switch (ToggleType) {
        case Toggles::Sounds: silenced = AudioControllerBase::GetVolume() == 0; break;
        case Toggles::Vibro: silenced = !Vibration::IsEnabled(); break;
        case Toggles::FX:
        case Toggles::Music:
        case Toggles::Voice: {
            AudioStreamContainer* group = AudioControllerBase::GetGroup(GroupOf(ToggleType));
            // A missing group is shown as not silenced.
            silenced = group && group->IsMuted();
            break;
        }
        case Toggles::MusicDeprecated: break;
    }
    SetToggle(silenced);
    active = true;
}

void AudioToggle::OnValueChanged(bool value) {
    if (!active) return;
    switch (ToggleType) {
        case Toggles::Sounds: AudioControllerBase::Mute(value, true); break;
        // Inverted because on means silenced: a value of true calls SetEnabled(false, true).
        case Toggles::Vibro: Vibration::SetEnabled(!value, true); break;
        case Toggles::FX:
        case Toggles::Music:
        case Toggles::Voice:
            // For this run only: the player's lasting choice is the master switch.
            if (AudioStreamContainer* group = AudioControllerBase::GetGroup(GroupOf(ToggleType)))
                group->Mute(value, false);
            break;
        case Toggles::MusicDeprecated: break;
    }
}

}  // namespace Kelmo::Audio
