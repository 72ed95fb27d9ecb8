// DestroyTime: removes its object `time` seconds after it first becomes active.
// DistanceLod: shows `lod_object` only while the main camera is within `distance` of this
// object; without a main camera nothing changes.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
}

namespace game {

class DestroyTime final : public engine::Component {
public:
    float time = 0;

protected:
    void FirstActive() override;
};

class DistanceLod final : public engine::Component {
public:
    engine::Ref<engine::GameObject> lod_object;
    float distance = 0;

protected:
    void Update() override;
};

}  // namespace game
