/*
 * Keeps the camera sensitivity in memory for each engine, backed by the stored preferences, and
 * passes map texture reads on to GameManager.
 */
#include "game/settings/global_options.h"

#include "engine/core/engine.h"
#include "engine/prefs/prefs.h"
#include "game/play_scene/game_manager.h"
#include "kelmo/services/next_frame_call.h"

namespace game {

GlobalOptions::Values& GlobalOptions::Current() {
    if (engine::Engine* e = engine::Engine::Current()) return e->Service<Values>();
    static Values detached;
    // Reset on each call, so values written without an engine do not carry over.
    detached = Values{};
    return detached;
}

float GlobalOptions::GetSensetive() {
    Values& v = Current();
    if (!v.sensitivityUpdated) {
        engine::Prefs& prefs = engine::Prefs::Current();
        if (prefs.HasKey(kSensitivityKey)) v.sensitivity = prefs.GetFloat(kSensitivityKey, v.sensitivity);
        // Set even when no key exists, so the preferences are searched once per engine.
        v.sensitivityUpdated = true;
    }
    return v.sensitivity;
}

void GlobalOptions::SetSensetive(float value) {
    Current().sensitivity = value;
    engine::Prefs::Current().SetFloat(kSensitivityKey, value);
    Kelmo::NextFrameCall::SavePrefs();
}

int GlobalOptions::GetTextureMap() { return GameManager::ReadMapTexture(); }

}  // namespace game
