// LookAtCamera: keeps an object (a name tag) turned to the main camera, readable from it. With no
// main camera it keeps its rotation.
#pragma once

#include "engine/core/component.h"

namespace game {

class LookAtCamera final : public engine::Component {
protected:
    // After the cameras have moved this frame.
    void LateUpdate() override;
};

}  // namespace game
