// ScopeFrame: keeps the sniper scope's round view round on any screen shape. It sits on the
// full-screen scope panel and makes its `view` a square as tall as the panel, centred; the dark
// bars on either side are children of the view, so they follow it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::ui {
class RectTransform;
}

namespace game {

class ScopeFrame final : public engine::Component {
public:
    engine::Ref<engine::ui::RectTransform> view;

    // Sizes the view now (the panel's height may have changed with the screen).
    void Fit();

protected:
    void Enabled() override { Fit(); }
    void Update() override { Fit(); }
};

}  // namespace game
