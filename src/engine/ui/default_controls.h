// Building UI in code: an object with a RectTransform, and the standard controls with a plain
// default look (white rectangles, dark text), each a small hierarchy wired up as its component
// expects. Sizes are in canvas units; every control is centred on its parent until moved.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "math/color.h"
#include "math/vec2.h"

namespace engine::ui {

class Button;
class Dropdown;
class Image;
class InputField;
class ScrollRect;
class Scrollbar;
class Slider;
class Text;
class Toggle;

// A new object with a RectTransform, under `parent` (nullptr: a root of the active scene).
GameObject* CreateUiObject(Engine& engine, std::string name, Transform* parent = nullptr);

// A screen-overlay canvas that scales with the screen (a GraphicRaycaster included, so it takes
// pointer events), and an event system if the engine has none.
Canvas* CreateCanvas(Engine& engine, std::string name, math::Vec2 reference_resolution = {800, 600},
                     float match_width_or_height = 0.5f, int sorting_order = 0);

Image* CreateImage(Transform& parent, math::Color color = math::Color::White(), math::Vec2 size = {100, 100},
                   std::string name = "Image");
Text* CreateText(Transform& parent, std::string text, int font_size = 14, math::Vec2 size = {160, 30},
                 std::string name = "Text");
// A button with a centred label (its child "Text").
Button* CreateButton(Transform& parent, std::string label, math::Vec2 size = {160, 30}, std::string name = "Button");
// A toggle: background box with a check mark, and a label to its right.
Toggle* CreateToggle(Transform& parent, std::string label, bool is_on = false, math::Vec2 size = {160, 20},
                     std::string name = "Toggle");
// A horizontal slider: background, fill area with fill, handle slide area with handle.
Slider* CreateSlider(Transform& parent, math::Vec2 size = {160, 20}, std::string name = "Slider");
Scrollbar* CreateScrollbar(Transform& parent, bool vertical, math::Vec2 size = {20, 160}, std::string name = "Scrollbar");
// An input field with a placeholder ("Placeholder") and a text ("Text") inside a margin.
InputField* CreateInputField(Transform& parent, std::string placeholder = "Enter text...", math::Vec2 size = {160, 30},
                             std::string name = "InputField");
// A vertical scroll view: "Viewport" (clipped by a RectMask2D) holding "Content" (top
// anchored, full width, `content_height` tall), and an auto-hiding vertical scrollbar.
ScrollRect* CreateScrollView(Transform& parent, math::Vec2 size = {200, 200}, float content_height = 300,
                             std::string name = "Scroll View");
// A drop-down with a caption ("Label") and the given options.
Dropdown* CreateDropdown(Transform& parent, const std::vector<std::string>& options, math::Vec2 size = {160, 30},
                         std::string name = "Dropdown");

}  // namespace engine::ui
