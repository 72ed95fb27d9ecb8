// CanvasConstructor: builds framework screens in code (the developer menu and the access gate in
// front of it) from canvases, layout rows and columns, texts, buttons, two-state toggles, a
// scrolling area and input fields, all with one fixed plain look. Every text it makes uses the
// shared default font, shrinks or grows to fit its rectangle, is black and centred.
//
// AccessGateWindow: a code-built window on its own canvas that asks for a numeric code (digits
// only, shown masked) and calls back on the right one.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/rect.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "kelmo/services/safe_event.h"
#include "math/color.h"
#include "math/vec4.h"

namespace engine::ui {
class Button;
class HorizontalLayoutGroup;
class Image;
class InputField;
class ScrollRect;
class Text;
class VerticalLayoutGroup;
}  // namespace engine::ui

namespace Kelmo::UI {

class CanvasConstructor {
public:
    static constexpr math::Color kButtonColor{190 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1};
    static constexpr math::Color kToggleOnColor{150 / 255.0f, 220 / 255.0f, 160 / 255.0f, 1};
    static constexpr math::Color kToggleOffColor{215 / 255.0f, 160 / 255.0f, 160 / 255.0f, 1};
    static constexpr math::Color kScrollAreaColor{0.8f, 0.8f, 0.8f, 0.3f};
    static constexpr math::Color kTextColor{0, 0, 0, 1};

    // A root element named nameObj on the service canvas.
    explicit CanvasConstructor(const std::string& nameObj);
    // A root element named nameObj under canvasRect, stretched over it.
    CanvasConstructor(const std::string& nameObj, engine::ui::RectTransform& canvasRect);
    virtual ~CanvasConstructor() = default;

    engine::Ref<engine::GameObject> baseObject;
    engine::Ref<engine::ui::RectTransform> baseTran;

    // The font of every text the builder makes, loaded once and shared (nullptr when the
    // default font is missing: texts then draw nothing).
    static std::shared_ptr<engine::ui::Font> defaultFont();

    // A canvas object in the active scene with a pointer raycaster and a scaler that scales with
    // the screen size (expand mode); makes sure an event system exists.
    static engine::GameObject* CreateCanvas(const std::string& nameObj, engine::ui::RenderMode renderMode,
                                            engine::ui::RectTransform*& rectTransform);
    static engine::ui::RectTransform* CreateCanvas(const std::string& nameObj, engine::ui::RenderMode renderMode,
                                                   int sortingOrder);
    // "SimpleCanvas": screen overlay, sorting order -500, reference resolution 700 x 700.
    static engine::ui::RectTransform* CreateSimpleCanvas();
    static void CreateEventSystemIfNotExist();

    // An empty element under parent (anchored position kept, not the world position).
    static engine::GameObject* AddObject(const std::string& name, engine::ui::RectTransform& parent,
                                         engine::ui::RectTransform*& rectTran);
    // The same, placed: pivot (pivotX, pivotY), anchors (anchor.x, anchor.y) to (anchor.z, anchor.w),
    // anchored position = rect's position, size offset = rect's size.
    static engine::GameObject* AddObject(const std::string& name, engine::ui::RectTransform& parent,
                                         engine::ui::RectTransform*& rectTran, math::Vec4 anchor,
                                         engine::ui::Rect rect, float pivotX, float pivotY);
    static engine::ui::RectTransform* AddObject(const std::string& name, engine::ui::RectTransform& parent,
                                                math::Vec4 anchor, engine::ui::Rect rect, float pivotX, float pivotY);

    // A row "Horizontal": spacing 10, a margin of 5 on every side; its children share its width.
    static engine::ui::HorizontalLayoutGroup* AddHorizontal(engine::ui::RectTransform& parent);
    // The same row pinned to the top of parent, height high, positionY down from the top.
    static engine::ui::HorizontalLayoutGroup* AddHorizontal(engine::ui::RectTransform& parent, float height,
                                                            float positionY);
    // A column "Vertical".
    static engine::ui::VerticalLayoutGroup* AddVertical(engine::ui::RectTransform& parent);

    static engine::ui::Text* AddText(engine::ui::RectTransform& parent, math::Vec2 anchorMin, math::Vec2 anchorMax,
                                     float height);
    static engine::ui::Text* AddText(engine::ui::RectTransform& parent, math::Vec4 anchor, engine::ui::Rect rect,
                                     float pivotX, float pivotY);
    // A text showing label, pinned to the top of parent.
    static engine::ui::Text* AddText(const std::string& label, engine::ui::RectTransform& parent, float height,
                                     float positionY);
    // A button "Button" in the button colour with label filling it; onClick runs on every click.
    static engine::ui::Button* AddButton(engine::ui::RectTransform& parent, const std::string& label,
                                         std::function<void()> onClick);
    // A two-state toggle "Toggle": its flag covers the left half in green when on, the right half
    // in red when off. onChange hears the changes after the toggle was built, not the first state.
    static engine::ui::Toggle* AddToggle(engine::ui::RectTransform& parent, const std::string& label, bool isOn,
                                         std::function<void(bool)> onChange);
    // A vertically scrolling area "RectView" (viewTran) with its content "Content", which is
    // returned: top-anchored, full width, contentHeight high.
    static engine::ui::RectTransform* AddRectView(engine::ui::RectTransform& parent, float contentHeight,
                                                  engine::ui::RectTransform*& viewTran);
    // An input field "InputField" with a plain (no rich text) text filling it.
    static engine::ui::InputField* AddInputField(engine::ui::RectTransform& parent);

    // The default look of a builder text.
    static void StyleText(engine::ui::Text& text);

protected:
    CanvasConstructor() = default;
    void MakeRoot(const std::string& nameObj, engine::ui::RectTransform& canvasRect);
};

// Keeps a built toggle's look in step with its state.
class ChangeToggle final : public engine::Component {
public:
    engine::Ref<engine::ui::Image> background;  // the moving flag
    engine::Ref<engine::ui::Text> label;
    engine::Ref<engine::ui::Toggle> toggle;
    SafeEvent<ChangeToggle&, bool> OnChangeEvent;

    // On: the flag covers the left half, green; off: the right half, red. Then OnChangeEvent.
    void OnChange(bool isOn);
};

class AccessGateWindow : public CanvasConstructor {
public:
    // A window "AccessGate" on a new simple canvas with a code field and the buttons "Enter" and
    // "Cancel". The right code calls OnSuccess with sceneOnCancel (the window's canvas destroyed
    // first when destroyWindowOnSuccses); Cancel loads sceneOnCancel, or only closes the window
    // when it is empty. The window works on after this handle is gone.
    AccessGateWindow(std::string password, std::function<void(const std::string&)> OnSuccess,
                     std::string sceneOnCancel, bool destroyWindowOnSuccses);

    void CheckValidPassword();
    void CancelGate();
    [[deprecated("use CancelGate")]] void LoadFirstScene() { CancelGate(); }
    // Destroys the window's canvas.
    void DestroyWindow();

    SafeEvent<std::string>& OnSuccess();
    engine::ui::InputField* passwordInput() const;
    const std::string& targetValue() const;
    bool destroyWindowOnSuccses() const;
    const std::string& returnToSceneOnCancel() const;
    // The window's canvas object, or nullptr once it is destroyed.
    engine::GameObject* canvasObject() const;

private:
    struct GateState;
    std::shared_ptr<GateState> state_;
};

}  // namespace Kelmo::UI
