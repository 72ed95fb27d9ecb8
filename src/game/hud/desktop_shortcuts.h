// DesktopShortcuts: the keyboard and mouse way to every on-screen control of the play HUD, on
// the HUD beside GuiManager. Keys 1-8 use hotbar slots as a tap on them does, the mouse wheel
// steps through the slots that can be held (not the creative menu, not food),
// V switches the view, Z toggles flying (G is "Use"), Tab opens and closes the player list; none of them
// acts while a text field has the keyboard.
//
// It also fades out the touch-only controls (the stick and the Fire and Jump buttons) from the
// first key, click or mouse movement, and shows them again when a finger touches the screen:
// the mouse is pointer 0, touches are pointers 1 and up.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/input/key.h"

namespace engine::ui {
class Button;
}

namespace game {

class DesktopShortcuts final : public engine::Component {
public:
    static constexpr engine::Key kViewKey = engine::Key::V;
    static constexpr engine::Key kFlyKey = engine::Key::Z;
    static constexpr engine::Key kPlayersKey = engine::Key::Tab;
    static constexpr int kSlotKeys = 8;  // Digit1..Digit8

    // ---- template data ----
    engine::Ref<engine::ui::Button> view_button;
    engine::Ref<engine::ui::Button> fly_button;
    engine::Ref<engine::ui::Button> players_button;
    std::vector<engine::Ref<engine::GameObject>> touch_only;

    // Whether the touch-only controls are shown (true until the keyboard or mouse is used).
    bool touch_controls_shown() const { return touch_shown_; }

protected:
    void Update() override;

private:
    void ShowTouchControls(bool shown);
    bool TypingText() const;
    void Shortcuts();

    bool touch_shown_ = true;
};

}  // namespace game
