// Scene-object helpers. DestroyWithDelay destroys its object `seconds` after OnStart (bound from a
// scene event). ObsoletedTemplateComponent marks objects of templates that should no longer be
// used: when it first runs it reports the object with its comment and deactivates it.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace Kelmo::UI {

class DestroyWithDelay final : public engine::Component {
public:
    float seconds = 3;
    // Destroys the object after `seconds` seconds of game time.
    void OnStart();
};

class ObsoletedTemplateComponent final : public engine::Component {
public:
    std::string comment;

protected:
    void FirstActive() override;
};

}  // namespace Kelmo::UI
