/*
 * Answers a pointer click by starting the configured sound first and requesting the vibration
 * after it, keeping no state between clicks.
 */
#include "kelmo/audio/button_click_sound.h"

#include "kelmo/audio/audio_controller_base.h"
#include "kelmo/audio/vibration.h"
#include "kelmo/services/kelmo_settings.h"

namespace Kelmo::Audio {

void ButtonClickSound::OnPointerClick(engine::ui::PointerEventData&) {
    AudioControllerBase::Play(KelmoSettings::settings().click_btn_sound).IgnorePause(true).Start();
    Vibration::Vibrate(kVibrationMilliseconds);
}

}  // namespace Kelmo::Audio
