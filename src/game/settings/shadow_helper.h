// ShadowHelper: sits on the scene's sun light and applies the player's shadow choice. A stored
// "Shadow" of 1 turns soft shadows on when the light is created; otherwise the light keeps the
// shadows the scene gave it until the player uses the shadow toggle.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/light.h"

namespace game {

class ShadowHelper final : public engine::Component {
public:
    engine::Ref<engine::Light> m_light;
    engine::LightShadows light_shadow = engine::LightShadows::None;  // the scene's own setting

    // Soft shadows when active, none otherwise.
    void ActiveShadow(bool active);

protected:
    void Created() override;
};

}  // namespace game
