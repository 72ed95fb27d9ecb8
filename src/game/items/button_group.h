// ButtonGroup: a set of buttons of which one is highlighted (the creative menu's tabs and shape
// buttons). The highlighted button, and with `with_text` its label, take the highlight colours;
// their own colours come back when another button is chosen.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "math/color.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace game {

class ButtonGroup final : public engine::Component {
public:
    // ---- template data ----
    bool with_text = false;
    int selected = 0;  // -1: none highlighted
    math::Color select_button_color{1.0f, 0.86f, 0.3f, 1};
    math::Color select_text_color{0.1f, 0.1f, 0.1f, 1};
    math::Color last_button_color = math::Color::White();
    math::Color last_text_color = math::Color::White();
    std::vector<engine::Ref<engine::ui::Button>> buttons;  // empty: every button among the children
    std::vector<engine::Ref<engine::ui::Text>> texts;

    // Gives the highlight to button `num`, and its own colours back to the one before.
    void ClickButton(int num);
    // Makes `button` call ClickButton(num) when clicked.
    void AddListener(engine::ui::Button& button, int num);

protected:
    void Created() override;
    void FirstActive() override;

private:
    void Highlight(int num);
    void Restore(int num);
    engine::ui::Text* TextOf(int num) const;
};

}  // namespace game
