/*
 * Keeps the sensitivity in a field backed by the preferences, and picks the map texture from the
 * room or the preferences.
 */
#include "game/persistence/global_options.h"

#include "engine/core/engine.h"
#include "engine/network/network.h"
#include "engine/prefs/prefs.h"
#include "game/play_scene/room_properties.h"
#include "kelmo/services/next_frame_call.h"

namespace game {

float GlobalOptions::GetSensetive() {
    // The preferences are read on the first call only; a missing key leaves the field as it was.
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

int GlobalOptions::GetTextureMap() {
    engine::Engine* e = engine::Engine::Current();
    engine::Network* network = e ? engine::Network::Of(*e) : nullptr;
    // The room decides only while online and inside one; otherwise the stored number counts, or 0.
    if (network && !network->OfflineMode() && network->InRoom()) return RoomProperties::GetMapTexture();
    return engine::Prefs::Default().GetInt(kMapTextureKey, 0);
}

}  // namespace game
