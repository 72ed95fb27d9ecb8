// MenuStyle: the look of the menu screens, in one place: dark translucent panels, light DejaVu
// text, one accent colour, and controls built from the engine's default ones in that look.
// Positions are in canvas units from the parent's top-left corner (x right, y down), which keeps
// the screen builders readable as a list of rows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/text.h"
#include "math/color.h"
#include "math/vec2.h"

namespace engine {
struct Image;
namespace ui {
class Button;
class Dropdown;
class Image;
class InputField;
class RectTransform;
class Slider;
class Toggle;
}  // namespace ui
}  // namespace engine

namespace game {

class MenuStyle {
public:
    static inline const math::Color kPanel{0.06f, 0.08f, 0.12f, 0.84f};
    // Dialogs over the page: opaque, so that no text of the page shows through them.
    static inline const math::Color kDialog{0.07f, 0.09f, 0.13f, 1};
    static inline const math::Color kInset{0.12f, 0.15f, 0.21f, 0.92f};  // rows and fields inside panels
    static inline const math::Color kButton{0.23f, 0.29f, 0.39f, 1};
    static inline const math::Color kPrimary{0.18f, 0.58f, 0.3f, 1};
    static inline const math::Color kAccent{1.0f, 0.78f, 0.28f, 1};
    static inline const math::Color kText{0.93f, 0.95f, 0.97f, 1};
    static inline const math::Color kMuted{0.62f, 0.68f, 0.77f, 1};
    static inline const math::Color kWarning{1.0f, 0.48f, 0.4f, 1};
    static constexpr float kPadding = 24;      // inside panels
    static constexpr float kRowHeight = 44;    // fields and buttons
    static constexpr float kLabelHeight = 22;  // a label above a field
    static constexpr int kFontSize = 18;

    // Top-left placement inside the parent: x, y from its top-left corner, y down.
    static void Place(engine::GameObject& object, float x, float y, float width, float height);
    // The same from the parent's top-right corner: `right` is the gap to the right edge.
    static void PlaceRight(engine::GameObject& object, float right, float y, float width, float height);
    // Fills the parent, inset by `inset` on every side.
    static void Stretch(engine::GameObject& object, float inset = 0);
    // Centred in the parent.
    static void Center(engine::GameObject& object, float width, float height, float dy = 0);

    static engine::ui::Image* Panel(engine::Transform& parent, const std::string& name, math::Color color = kPanel);
    static engine::ui::Text* Label(engine::Transform& parent, const std::string& text, int size = kFontSize,
                                   math::Color color = kText,
                                   engine::ui::TextAnchor align = engine::ui::TextAnchor::MiddleLeft,
                                   const std::string& name = "Text");
    // A panel heading: bold, accent colour.
    static engine::ui::Text* Heading(engine::Transform& parent, const std::string& text, int size = 24);
    static engine::ui::Button* Button(engine::Transform& parent, const std::string& label,
                                      math::Color color = kButton, int font_size = kFontSize,
                                      const std::string& name = "Button");
    static engine::ui::InputField* Field(engine::Transform& parent, const std::string& placeholder,
                                         const std::string& name = "InputField");
    static engine::ui::Dropdown* Choice(engine::Transform& parent, const std::vector<std::string>& options,
                                        const std::string& name = "Dropdown");
    static engine::ui::Toggle* Switch(engine::Transform& parent, const std::string& label, bool on,
                                      const std::string& name = "Toggle");
    static engine::ui::Slider* Bar(engine::Transform& parent, float min, float max, bool whole, float value,
                                   const std::string& name = "Slider");
    // Makes a label follow the current language: it shows the text of `key` from the text tables
    // (its current text when the key is missing) and changes with every language switch.
    // Returns the label.
    static engine::ui::Text* Localize(engine::ui::Text* label, const std::string& key);
    // The same for the first label inside a control (a button's caption, a toggle's label, an
    // input field's placeholder); nothing when it has none.
    static void LocalizeLabel(engine::GameObject& control, const std::string& key);
    // The same for a drop-down's options: one key per option, in order (LocalizedDropdown).
    static void LocalizeOptions(engine::ui::Dropdown& dropdown, std::vector<std::string> keys);

    // A small picture (icon) from an image.
    static engine::ui::Image* Picture(engine::Transform& parent, std::shared_ptr<const engine::Image> image,
                                      const std::string& name = "Icon");

    // The menu's drawn icons (24x24, clear background), made once per engine.
    static std::shared_ptr<const engine::Image> LockIcon(engine::Engine& engine);
    static std::shared_ptr<const engine::Image> SafeIcon(engine::Engine& engine);
};

}  // namespace game
