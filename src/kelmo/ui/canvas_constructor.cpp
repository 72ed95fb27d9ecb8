/*
 * Builds UI trees in code: canvases, layout groups, texts, buttons, toggles, scroll views and
 * input fields, plus a password window made from them. A constructor picks a canvas and MakeRoot
 * puts a stretched root object on it; the Add functions then hang widgets under whatever rectangle
 * they are given, going through AddObject or NewText. Their pointers are plain views of objects
 * the engine owns. Without a running engine no canvas is made and callers get nullptr. The
 * password window keeps its data in a shared state, so its buttons and all copies of the handle
 * work on the same gate.
 */
#include "kelmo/ui/canvas_constructor.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "kelmo/services/kelmo_runtime.h"
#include "kelmo/services/service_container.h"

namespace Kelmo::UI {
namespace {

namespace ui = engine::ui;

// The engine the builder works on: the one running a frame, else the framework's.
engine::Engine* CurrentEngine() {
    if (engine::Engine* e = engine::Engine::Current()) return e;
    return engine::Engine::Current();
}

// Dereferences without a check, so the object must already have a RectTransform, as those from
// AddObject do.
ui::RectTransform& Rt(engine::GameObject& go) { return *go.GetComponent<ui::RectTransform>(); }

// Anchors on the parent's corners with a zero size delta make the rectangle match its parent and
// follow it when it is resized. The pivot is left as it is.
void Fill(ui::RectTransform& rt) {
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetSizeDelta({0, 0});
    rt.SetAnchoredPosition({0, 0});
}

// The anchor holds the minimum corner in x, y and the maximum in z, w. The size of rect goes in as
// a size delta, that is, on top of the span between the anchors: with anchors (0, 1, 1, 1) and
// size (0, 40) the result is as wide as the parent and 40 high.
void Place(ui::RectTransform& rt, math::Vec4 anchor, ui::Rect rect, float pivotX, float pivotY) {
    rt.SetPivot({pivotX, pivotY});
    rt.SetAnchors({anchor.x, anchor.y}, {anchor.z, anchor.w});
    rt.SetAnchoredPosition(rect.position());
    rt.SetSizeDelta(rect.size());
}

// A pinned-to-top placement: anchors (0, 1) to (1, 1), pivot (0.5, 1).
void PinTop(ui::RectTransform& rt, float height, float positionY) {
    // positionY counts downwards from the parent's top, hence the minus sign: height 40 and
    // positionY 10 give the rectangle (0, -10, 0, 40), whose top edge lies 10 below the parent's.
    Place(rt, {0, 1, 1, 1}, {0, -positionY, 0, height}, 0.5f, 1);
}

// Gives the styled but still empty text that the AddText overloads and the labelled widgets share;
// the caller sets the string and the placement.
ui::Text* NewText(ui::RectTransform& parent) {
    engine::GameObject* go = ui::CreateUiObject(parent.engine(), "Text", &parent.transform());
    ui::Text* text = go->AddComponent<ui::Text>();
    CanvasConstructor::StyleText(*text);
    return text;
}

}  // namespace

CanvasConstructor::CanvasConstructor(const std::string& nameObj) {
    engine::GameObject* canvas = ServiceContainer::canvas();
    // Leaves baseObject and baseTran unset when there is no service canvas, so they need a check
    // before use.
    if (!canvas) return;
    ui::RectTransform* rt = canvas->GetComponent<ui::RectTransform>();
    // The service canvas is a bare object when no canvas builder was set, so the rectangle that
    // the root needs as its parent may have to be added here.
    if (!rt) rt = canvas->AddComponent<ui::RectTransform>();
    MakeRoot(nameObj, *rt);
}

CanvasConstructor::CanvasConstructor(const std::string& nameObj, ui::RectTransform& canvasRect) {
    MakeRoot(nameObj, canvasRect);
}

// Makes the root and stores it in baseObject and baseTran, covering the whole canvas.
// AccessGateWindow calls it too, then narrows the anchors.
void CanvasConstructor::MakeRoot(const std::string& nameObj, ui::RectTransform& canvasRect) {
    ui::RectTransform* rt = nullptr;
    baseObject = AddObject(nameObj, canvasRect, rt);
    baseTran = rt;
    Fill(*rt);
}

std::shared_ptr<ui::Font> CanvasConstructor::defaultFont() {
    // Fetched once and shared by all texts; a null result is kept as well and not tried again.
    static const std::shared_ptr<ui::Font> font = ui::Font::Default();
    return font;
}

void CanvasConstructor::StyleText(ui::Text& text) {
    // Without a default font the text keeps the one it has.
    if (auto font = defaultFont()) text.SetFont(font);
    // Best fit picks a font size from 10 to 40 to suit the rectangle, so labels need no size of
    // their own.
    text.SetResizeTextForBestFit(true);
    text.SetResizeTextMinSize(10);
    text.SetResizeTextMaxSize(40);
    text.SetColor(kTextColor);
    text.SetAlignment(ui::TextAnchor::MiddleCenter);
    // Texts let the pointer through, so a click on a label lands on the image behind it, which
    // belongs to the button or toggle.
    text.SetRaycastTarget(false);
}

engine::GameObject* CanvasConstructor::CreateCanvas(const std::string& nameObj, ui::RenderMode renderMode,
                                                    ui::RectTransform*& rectTransform) {
    engine::Engine* e = CurrentEngine();
    // Cleared before the engine check so that a failed call does not leave an old pointer in the
    // caller's variable.
    rectTransform = nullptr;
    if (!e) return nullptr;
    engine::GameObject* go = ui::CreateUiObject(*e, nameObj);
    rectTransform = go->GetComponent<ui::RectTransform>();
    go->AddComponent<ui::Canvas>()->SetRenderMode(renderMode);
    go->AddComponent<ui::GraphicRaycaster>();
    auto* scaler = go->AddComponent<ui::CanvasScaler>();
    scaler->uiScaleMode = ui::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->screenMatchMode = ui::CanvasScaler::ScreenMatchMode::Expand;
    // Buttons and toggles on the new canvas need an event system to receive input, so one is
    // provided along with the canvas.
    CreateEventSystemIfNotExist();
    return go;
}

ui::RectTransform* CanvasConstructor::CreateCanvas(const std::string& nameObj, ui::RenderMode renderMode,
                                                   int sortingOrder) {
    ui::RectTransform* rt = nullptr;
    engine::GameObject* go = CreateCanvas(nameObj, renderMode, rt);
    if (go) go->GetComponent<ui::Canvas>()->SetSortingOrder(sortingOrder);
    return rt;
}

ui::RectTransform* CanvasConstructor::CreateSimpleCanvas() {
    // The order -500 keeps this canvas below those with a higher order, among them the service
    // canvas at 32766.
    ui::RectTransform* rt = CreateCanvas("SimpleCanvas", ui::RenderMode::ScreenSpaceOverlay, -500);
    if (rt) rt->GetComponent<ui::CanvasScaler>()->referenceResolution = {700, 700};
    return rt;
}

void CanvasConstructor::CreateEventSystemIfNotExist() {
    engine::Engine* e = CurrentEngine();
    // At most one event system per engine is wanted, so a second canvas reuses the one already
    // there, whoever made it.
    if (!e || ui::EventSystem::Exists(*e)) return;
    e->CreateGameObject("EventSystem")->AddComponent<ui::EventSystem>();
}

engine::GameObject* CanvasConstructor::AddObject(const std::string& name, ui::RectTransform& parent,
                                                 ui::RectTransform*& rectTran) {
    // Takes the engine from the parent and not from CurrentEngine, so a child is made in the same
    // engine as its parent.
    engine::GameObject* go = ui::CreateUiObject(parent.engine(), name, &parent.transform());
    rectTran = go->GetComponent<ui::RectTransform>();
    return go;
}

engine::GameObject* CanvasConstructor::AddObject(const std::string& name, ui::RectTransform& parent,
                                                 ui::RectTransform*& rectTran, math::Vec4 anchor, ui::Rect rect,
                                                 float pivotX, float pivotY) {
    engine::GameObject* go = AddObject(name, parent, rectTran);
    Place(*rectTran, anchor, rect, pivotX, pivotY);
    return go;
}

ui::RectTransform* CanvasConstructor::AddObject(const std::string& name, ui::RectTransform& parent,
                                                math::Vec4 anchor, ui::Rect rect, float pivotX, float pivotY) {
    ui::RectTransform* rt = nullptr;
    AddObject(name, parent, rt, anchor, rect, pivotX, pivotY);
    return rt;
}

ui::HorizontalLayoutGroup* CanvasConstructor::AddHorizontal(ui::RectTransform& parent) {
    ui::RectTransform* rt = nullptr;
    engine::GameObject* go = AddObject("Horizontal", parent, rt);
    auto* row = go->AddComponent<ui::HorizontalLayoutGroup>();
    // Padding and spacing come off the space for the children: a row 320 wide with three children
    // has 320 - 10 - 20 = 290 left for them.
    row->spacing = 10;
    row->padding = {5, 5, 5, 5};
    // The group controls and stretches its children on both axes, so widgets added to it need no
    // placement of their own.
    row->childControlWidth = row->childControlHeight = true;
    row->childForceExpandWidth = row->childForceExpandHeight = true;
    return row;
}

ui::HorizontalLayoutGroup* CanvasConstructor::AddHorizontal(ui::RectTransform& parent, float height, float positionY) {
    ui::HorizontalLayoutGroup* row = AddHorizontal(parent);
    // The plain overload gives the row no placement; here it is stretched across the parent's
    // width at the given distance from the top.
    PinTop(Rt(row->gameObject()), height, positionY);
    return row;
}

ui::VerticalLayoutGroup* CanvasConstructor::AddVertical(ui::RectTransform& parent) {
    ui::RectTransform* rt = nullptr;
    engine::GameObject* go = AddObject("Vertical", parent, rt);
    auto* column = go->AddComponent<ui::VerticalLayoutGroup>();
    column->childControlWidth = column->childControlHeight = true;
    column->childForceExpandWidth = column->childForceExpandHeight = true;
    return column;
}

ui::Text* CanvasConstructor::AddText(ui::RectTransform& parent, math::Vec2 anchorMin, math::Vec2 anchorMax,
                                     float height) {
    ui::Text* text = NewText(parent);
    ui::RectTransform& rt = text->rectTransform();
    rt.SetAnchors(anchorMin, anchorMax);
    rt.SetAnchoredPosition({0, 0});
    // The height is added to the span between the anchors. It is the real height when both anchors
    // have the same y; with y from 0 to 1 in a parent 100 high, a height of 20 gives 120.
    rt.SetSizeDelta({0, height});
    rt.SetPivot({0.5f, 0.5f});
    return text;
}

ui::Text* CanvasConstructor::AddText(ui::RectTransform& parent, math::Vec4 anchor, ui::Rect rect, float pivotX,
                                     float pivotY) {
    ui::Text* text = NewText(parent);
    Place(text->rectTransform(), anchor, rect, pivotX, pivotY);
    return text;
}

ui::Text* CanvasConstructor::AddText(const std::string& label, ui::RectTransform& parent, float height,
                                     float positionY) {
    ui::Text* text = NewText(parent);
    text->SetText(label);
    PinTop(text->rectTransform(), height, positionY);
    return text;
}

ui::Button* CanvasConstructor::AddButton(ui::RectTransform& parent, const std::string& label,
                                         std::function<void()> onClick) {
    ui::RectTransform* rt = nullptr;
    engine::GameObject* go = AddObject("Button", parent, rt);
    // This image takes the clicks, since the label ignores the pointer, and as targetGraphic it
    // also shows the button's states.
    auto* background = go->AddComponent<ui::Image>();
    background->SetColor(kButtonColor);
    auto* button = go->AddComponent<ui::Button>();
    button->targetGraphic = engine::Ref<ui::Graphic>(background);
    ui::Text* text = NewText(*rt);
    text->SetText(label);
    Fill(text->rectTransform());
    // An empty function is not added, so a button may be made first and given its listeners later.
    if (onClick) button->onClick.AddListener(std::move(onClick));
    return button;
}

ui::Toggle* CanvasConstructor::AddToggle(ui::RectTransform& parent, const std::string& label, bool isOn,
                                         std::function<void(bool)> onChange) {
    ui::RectTransform* rt = nullptr;
    engine::GameObject* go = AddObject("Toggle", parent, rt);
    go->AddComponent<ui::Image>()->SetColor(kButtonColor);
    auto* toggle = go->AddComponent<ui::Toggle>();
    // The built-in transition is off because ChangeToggle shows the state by moving and colouring
    // the flag.
    toggle->toggleTransition = ui::Toggle::ToggleTransition::None;

    ui::RectTransform* flag_rt = nullptr;
    engine::GameObject* flag = AddObject("Flag", *rt, flag_rt);
    // With no size of its own the flag is sized by its anchors, which OnChange sets to one half of
    // the toggle.
    flag_rt->SetSizeDelta({0, 0});
    auto* flag_image = flag->AddComponent<ui::Image>();
    // The flag lets the pointer through to the toggle's own image, so both halves react to a
    // click.
    flag_image->SetRaycastTarget(false);
    toggle->targetGraphic = engine::Ref<ui::Graphic>(flag_image);
    ui::Text* text = NewText(*rt);
    text->SetText(label);
    Fill(text->rectTransform());

    auto* change = go->AddComponent<ChangeToggle>();
    change->background = flag_image;
    change->label = text;
    change->toggle = toggle;
    // Sets the starting state silently; the flag is brought into line by the direct OnChange call
    // below.
    toggle->SetIsOnWithoutNotify(isOn);
    engine::Ref<ChangeToggle> change_ref(change);
    // Holds a Ref and looks the component up on each change, so a ChangeToggle that is gone is
    // skipped.
    toggle->onValueChanged.AddListener([change_ref](bool on) {
        if (ChangeToggle* c = change_ref.Get()) c->OnChange(on);
    });
    change->OnChange(isOn);
    // Added last, after the starting state is in place: the caller's function hears of later
    // changes but not of the initial value, and it runs on a listener list where the flag's update
    // was added first.
    if (onChange) toggle->onValueChanged.AddListener(std::move(onChange));
    return toggle;
}

ui::RectTransform* CanvasConstructor::AddRectView(ui::RectTransform& parent, float contentHeight,
                                                  ui::RectTransform*& viewTran) {
    engine::GameObject* view = AddObject("RectView", parent, viewTran);
    viewTran->SetPivot({0.5f, 1});
    view->AddComponent<ui::Image>()->SetColor(kScrollAreaColor);
    // Clips the content to the view's image, so rows scrolled out of the view are not drawn over
    // its neighbours.
    view->AddComponent<ui::Mask>();
    auto* scroll = view->AddComponent<ui::ScrollRect>();
    scroll->horizontal = false;
    scroll->vertical = true;
    // The view object is its own viewport; the content hangs directly under it.
    scroll->viewport = viewTran;

    ui::RectTransform* content = nullptr;
    AddObject("Content", *viewTran, content);
    // Pivot and anchors sit on the top edge, so a larger height grows the content downwards. Its
    // width follows the view, while the height stays at contentHeight until the caller changes it:
    // 900 in a view 300 high leaves 600 to scroll.
    content->SetPivot({0.5f, 1});
    content->SetAnchors({0, 1}, {1, 1});
    content->SetAnchoredPosition({0, 0});
    content->SetSizeDelta({0, contentHeight});
    scroll->content = content;
    return content;
}

ui::InputField* CanvasConstructor::AddInputField(ui::RectTransform& parent) {
    ui::RectTransform* rt = nullptr;
    engine::GameObject* go = AddObject("InputField", parent, rt);
    auto* background = go->AddComponent<ui::Image>();
    auto* field = go->AddComponent<ui::InputField>();
    field->targetGraphic = engine::Ref<ui::Graphic>(background);
    ui::Text* text = NewText(*rt);
    // With rich text off, markup typed by the user shows as plain characters.
    text->SetSupportRichText(false);
    Fill(text->rectTransform());
    field->textComponent = text;
    return field;
}

// ---- ChangeToggle -----------------------------------------------------------------------------

void ChangeToggle::OnChange(bool isOn) {
    // On puts the flag over the left half, off over the right half. Without a flag image the
    // drawing is skipped but the event below is still sent.
    if (ui::Image* flag = background.Get()) {
        if (isOn) {
            flag->rectTransform().SetAnchors({0, 0}, {0.5f, 1});
            flag->SetColor(CanvasConstructor::kToggleOnColor);
        } else {
            flag->rectTransform().SetAnchors({0.5f, 0}, {1, 1});
            flag->SetColor(CanvasConstructor::kToggleOffColor);
        }
    }
    // Raised after the redraw, so listeners find the flag already in its new place.
    OnChangeEvent.Invoke(*this, isOn);
}

// ---- AccessGateWindow ---------------------------------------------------------------------------

struct AccessGateWindow::GateState {
    SafeEvent<std::string> OnSuccess;
    engine::Ref<ui::InputField> passwordInput;
    std::string targetValue;
    bool destroyWindowOnSuccses = false;
    // Also passed to the OnSuccess listeners. When empty, Cancel just closes the window.
    std::string returnToSceneOnCancel;
    engine::Ref<engine::GameObject> canvas;
};

// Stores the settings in the shared state first, then builds the window on a canvas of its own.
// Without an engine the state is still complete, but passwordInput and canvasObject give nullptr.
AccessGateWindow::AccessGateWindow(std::string password, std::function<void(const std::string&)> OnSuccess,
                                   std::string sceneOnCancel, bool destroyWindowOnSuccses)
    : state_(std::make_shared<GateState>()) {
    state_->targetValue = std::move(password);
    state_->returnToSceneOnCancel = std::move(sceneOnCancel);
    state_->destroyWindowOnSuccses = destroyWindowOnSuccses;
    // An empty function is not listed, and CheckValidPassword does nothing while the event has no
    // listener; one can be added later through OnSuccess().
    if (OnSuccess) state_->OnSuccess += SafeEvent<std::string>::Listener(std::move(OnSuccess));

    ui::RectTransform* canvas = CreateSimpleCanvas();
    if (!canvas) return;  // no running engine: a gate without a window
    state_->canvas = &canvas->gameObject();
    MakeRoot("AccessGate", *canvas);
    ui::RectTransform& root = *baseTran.Get();
    // Narrows the stretched root to a part of the canvas: on a canvas of 700 by 700 it is 420 wide
    // (0.2 to 0.8) and 280 high (0.25 to 0.65). The size delta stays at zero from MakeRoot.
    root.SetAnchors({0.2f, 0.25f}, {0.8f, 0.65f});
    auto* column = baseObject->AddComponent<ui::VerticalLayoutGroup>();
    column->spacing = 10;
    column->childControlWidth = column->childControlHeight = true;
    column->childForceExpandWidth = column->childForceExpandHeight = true;

    ui::InputField* field = AddInputField(root);
    field->SetContentType(ui::InputField::ContentType::Pin);
    state_->passwordInput = field;
    // The buttons hold a copy of this handle (sharing its state), so the gate works on after the
    // caller's handle is gone.
    AccessGateWindow self = *this;
    AddButton(root, "Enter", [self]() mutable { self.CheckValidPassword(); });
    AddButton(root, "Cancel", [self]() mutable { self.CancelGate(); });
}

// Compares the typed text exactly with the target. A wrong entry returns silently and leaves the
// window open for another try. Listeners receive the scene name, not the password. One that throws
// is dropped by SafeEvent, so if it was the sole listener, a later right entry stops at the first
// check.
void AccessGateWindow::CheckValidPassword() {
    GateState& s = *state_;
    ui::InputField* field = s.passwordInput.Get();
    if (!s.OnSuccess || !field || field->text() != s.targetValue) return;
    const std::string scene = s.returnToSceneOnCancel;
    // The window goes before the listeners run, so what they open or load comes after its removal
    // was requested.
    if (s.destroyWindowOnSuccses) DestroyWindow();
    s.OnSuccess.Invoke(scene);
}

// With no scene name the window is destroyed; otherwise the scene is loaded and the window is not
// destroyed here.
void AccessGateWindow::CancelGate() {
    GateState& s = *state_;
    if (s.returnToSceneOnCancel.empty()) {
        DestroyWindow();
        return;
    }
    engine::GameObject* canvas = s.canvas.Get();
    // Prefers the engine that owns the window and falls back to the current one when the canvas is
    // gone or was not made.
    engine::Engine* e = canvas ? &canvas->engine() : engine::Engine::Current();
    if (e) e->scenes().Load(s.returnToSceneOnCancel);
}

void AccessGateWindow::DestroyWindow() {
    // Destroys the whole canvas with the root, the field and the buttons under it. The shared
    // state stays while any handle holds it, and a call without a canvas does nothing.
    if (engine::GameObject* canvas = state_->canvas.Get()) canvas->engine().Destroy(canvas);
}

// A reference into the shared state: listeners added through one handle count for all its copies,
// and it must not be kept longer than the last of them.
SafeEvent<std::string>& AccessGateWindow::OnSuccess() { return state_->OnSuccess; }
ui::InputField* AccessGateWindow::passwordInput() const { return state_->passwordInput.Get(); }
const std::string& AccessGateWindow::targetValue() const { return state_->targetValue; }
bool AccessGateWindow::destroyWindowOnSuccses() const { return state_->destroyWindowOnSuccses; }
const std::string& AccessGateWindow::returnToSceneOnCancel() const { return state_->returnToSceneOnCancel; }
engine::GameObject* AccessGateWindow::canvasObject() const { return state_->canvas.Get(); }

}  // namespace Kelmo::UI
