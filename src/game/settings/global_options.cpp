#include "game/settings/global_options.h"

#include "engine/prefs/prefs.h"
#include "game/play_scene/game_manager.h"
#include "kelmo/services/next_frame_call.h"

namespace game {

float GlobalOptions::GetSensetive() {
    if (!sensitivityUpdated) {
        engine::Prefs& prefs = engine::Prefs::Default();
        if (prefs.HasKey(kSensitivityKey)) sensitivity = prefs.GetFloat(kSensitivityKey, sensitivity);
        sensitivityUpdated = true;
    }
    return sensitivity;
}

void GlobalOptions::SetSensetive(float value) {
    sensitivity = value;
    engine::Prefs::Default().SetFloat(kSensitivityKey, value);
    Kelmo::NextFrameCall::SavePrefs();
}

int GlobalOptions::GetTextureMap() { return GameManager::ReadMapTexture(); }

}  // namespace game
