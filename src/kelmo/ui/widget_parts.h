// The parts of a service widget as the widget's logic sees them: what a label says, whether a
// button is shown and what its click runs, how full an indicator is. The templates' widgets mirror
// these (a view reads them each frame); tests read them directly. A part that the template does not
// have is not `present`, and setting it does nothing visible.
#pragma once

#include <string>
#include <vector>

#include "kelmo/services/safe_event.h"
#include "math/vec2.h"

namespace Kelmo::UI {

struct TextPart {
    bool present = true;
    bool active = false;
    std::string text;
    int alignment = 0;  // text-anchor number 0..8: upper-left .. lower-right
};

struct ButtonPart {
    bool present = true;
    bool active = false;
    SafeEvent<> onClick;
    // What a press of the button does.
    void Click() { onClick.Invoke(); }
};

struct TogglePart {
    bool present = true;
    bool active = false;
    bool isOn = false;
    SafeEvent<bool> onValueChanged;
    // A press: flips the state and tells the listeners.
    void Click() {
        isOn = !isOn;
        onValueChanged.Invoke(isOn);
    }
};

struct ImagePart {
    bool present = true;
    bool active = false;
    std::string sprite;
    float alpha = 1;
    SafeEvent<> onClick;
    void Click() { onClick.Invoke(); }
};

// A fill image used as a progress indicator.
struct IndicatorPart {
    bool present = true;
    bool active = false;
    float fillAmount = 0;
    float scale_x = 1;       // mirrored horizontally when negative
    bool rotating = false;   // spins without end
};

// The animator of a widget: the triggers it was given, in order.
struct AnimatorPart {
    bool present = false;
    std::vector<std::string> triggers;
    void SetTrigger(const std::string& name) {
        if (present) triggers.push_back(name);
    }
};

}  // namespace Kelmo::UI
