// SkyManager: the older companion of SkyManager3. It keeps the sky material's "sunMatrix" on
// the sun: every frame the material gets `sun_position`'s world-to-local matrix, so the sun disc
// sits where the sun light comes from. The remaining fields are template data it carries but
// does not use.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "math/color.h"

namespace game {

class SkyManager final : public engine::Component {
public:
    engine::MaterialPtr SkyboxMaterial;
    engine::TexturePtr _sunTexture;
    engine::MaterialPtr skybox_deffault;
    engine::MaterialPtr skybox_with_clouds;
    bool _cloudsEnabled = true;
    math::Color _sunTint{0.5f, 0.5f, 0.5f, 1};
    float _sunSize = 1;
    engine::Ref<engine::GameObject> sun_position;
    bool clouds = false;

protected:
    void Update() override;
};

}  // namespace game
