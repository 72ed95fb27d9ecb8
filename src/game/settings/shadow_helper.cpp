/*
 * Applies the stored shadow choice to the light on the same object at creation, and later changes
 * when Settings calls ActiveShadow.
 */
#include "game/settings/shadow_helper.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "game/settings/settings.h"

namespace game {

void ShadowHelper::Created() {
    m_light = engine::Ref<engine::Light>(GetComponent<engine::Light>());
    if (!m_light) {
        engine::Log::Warning("ShadowHelper: no light on '" + name() + "'");
        return;
    }
    // Recorded before the stored choice can replace it, because Settings shows this value while no
    // choice is stored.
    light_shadow = m_light->shadows;
    const engine::Prefs& prefs = engine().prefs();
    if (prefs.HasKey(Settings::kShadowKey) && prefs.GetInt(Settings::kShadowKey) == 1)
        m_light->shadows = engine::LightShadows::Soft;
}

void ShadowHelper::ActiveShadow(bool active) {
    if (m_light) m_light->shadows = active ? engine::LightShadows::Soft : engine::LightShadows::None;
}

}  // namespace game
