/*
 * Builds ready-made control hierarchies from small steps: CreateUiObject makes an object with a
 * RectTransform, CreateImage and CreateText put one graphic on such an object, and the larger
 * builders combine these and add the control's own component. Geometry comes from anchors, size
 * deltas and offsets. The component then receives Refs to the parts it works on, before the call
 * that sets its initial state where there is one. The functions keep no state between calls and
 * return the main component, through which the caller can adjust the result.
 */
#include "engine/ui/default_controls.h"

#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_image.h"

namespace engine::ui {
namespace {

const math::Color kTextColor{0.196f, 0.196f, 0.196f, 1};
const math::Color kTrackColor{0.85f, 0.85f, 0.85f, 1};

// Dereferences without a check, so the object must already have a RectTransform, as those made by
// CreateUiObject do.
RectTransform& Rt(GameObject& go) { return *go.GetComponent<RectTransform>(); }

GameObject* Child(Transform& parent, std::string name) { return CreateUiObject(parent.gameObject().engine(), std::move(name), &parent); }

// Makes a rectangle follow its parent's size, less a margin on each side. inset_min is the left
// and bottom margin, inset_max the right and top one; both are positive inwards.
void Stretch(RectTransform& rt, math::Vec2 inset_min = {0, 0}, math::Vec2 inset_max = {0, 0}) {
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetSizeDelta({0, 0});
    rt.SetAnchoredPosition({0, 0});
    rt.SetOffsetMin(inset_min);
    // The maximum offset is measured from the parent's top-right corner, where inwards is
    // negative, hence the sign change. An inset_max of {15, 5} gives the offset {-15, -5}.
    rt.SetOffsetMax({-inset_max.x, -inset_max.y});
}

}  // namespace

GameObject* CreateUiObject(Engine& engine, std::string name, Transform* parent) {
    GameObject* go = engine.CreateGameObject(std::move(name), parent);
    go->AddComponent<RectTransform>();
    return go;
}

Canvas* CreateCanvas(Engine& engine, std::string name, math::Vec2 reference_resolution, float match_width_or_height,
                     int sorting_order) {
    GameObject* go = CreateUiObject(engine, std::move(name));
    // The canvas is added before the scaler because CanvasScaler looks for a Canvas on its own
    // object when it is created and registers itself there.
    Canvas* canvas = go->AddComponent<Canvas>();
    canvas->SetSortingOrder(sorting_order);
    CanvasScaler* scaler = go->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = reference_resolution;
    // With the default 0.5 the scale is blended halfway between fitting the reference width and
    // fitting its height.
    scaler->matchWidthOrHeight = match_width_or_height;
    go->AddComponent<GraphicRaycaster>();
    EventSystem::CreateIfMissing(engine);
    return canvas;
}

Image* CreateImage(Transform& parent, math::Color color, math::Vec2 size, std::string name) {
    GameObject* go = Child(parent, std::move(name));
    // The new object's anchors are not stretched, so the size delta is simply its size. Callers
    // that stretch the anchors afterwards must set the size delta again, or this size is added to
    // the parent's.
    Rt(*go).SetSizeDelta(size);
    Image* image = go->AddComponent<Image>();
    image->SetColor(color);
    return image;
}

Text* CreateText(Transform& parent, std::string text, int font_size, math::Vec2 size, std::string name) {
    GameObject* go = Child(parent, std::move(name));
    Rt(*go).SetSizeDelta(size);
    Text* t = go->AddComponent<Text>();
    t->SetText(std::move(text));
    t->SetFontSize(font_size);
    t->SetColor(kTextColor);
    return t;
}

Button* CreateButton(Transform& parent, std::string label, math::Vec2 size, std::string name) {
    // The background image is the button's root object, so `name` and `size` apply to it and the
    // label is its child.
    Image* background = CreateImage(parent, math::Color::White(), size, std::move(name));
    Button* button = background->gameObject().AddComponent<Button>();
    button->targetGraphic = Ref<Graphic>(background);
    Text* text = CreateText(background->transform(), std::move(label), 14, size, "Text");
    text->SetAlignment(TextAnchor::MiddleCenter);
    // The label covers the same area as the background, so it leaves the pointer hits to the
    // background's image.
    text->SetRaycastTarget(false);
    Stretch(text->rectTransform());
    return button;
}

Toggle* CreateToggle(Transform& parent, std::string label, bool is_on, math::Vec2 size, std::string name) {
    GameObject* go = Child(parent, std::move(name));
    Rt(*go).SetSizeDelta(size);
    Toggle* toggle = go->AddComponent<Toggle>();
    // The box is a square as high as the control. Anchor and pivot both sit at the top-left
    // corner, so position {0, 0} puts it flush with the control's left edge.
    Image* box = CreateImage(go->transform(), math::Color::White(), {size.y, size.y}, "Background");
    RectTransform& brt = box->rectTransform();
    brt.SetAnchors({0, 1}, {0, 1});
    brt.SetPivot({0, 1});
    brt.SetAnchoredPosition({0, 0});
    // The mark is 60% of the box: 12 units in a box of 20.
    Image* check = CreateImage(box->transform(), kTextColor, {size.y * 0.6f, size.y * 0.6f}, "Checkmark");
    check->SetRaycastTarget(false);
    // The label takes pointers too, so clicking the words flips the toggle.
    Text* text = CreateText(go->transform(), std::move(label), 14, size, "Label");
    text->SetAlignment(TextAnchor::MiddleLeft);
    // The label starts 5 units to the right of the box. With a height of 20 its left margin is 25.
    Stretch(text->rectTransform(), {size.y + 5, 0});
    toggle->targetGraphic = Ref<Graphic>(box);
    toggle->graphic = Ref<Graphic>(check);
    // The check mark is wired up before the state is set, so the toggle already knows its graphic.
    // The silent setter keeps construction from counting as a change by the user.
    toggle->SetIsOnWithoutNotify(is_on);
    return toggle;
}

Slider* CreateSlider(Transform& parent, math::Vec2 size, std::string name) {
    GameObject* go = Child(parent, std::move(name));
    Rt(*go).SetSizeDelta(size);
    Image* background = CreateImage(go->transform(), kTrackColor, size, "Background");
    RectTransform& bg = background->rectTransform();
    // The track takes the middle half of the height: 5 to 15 in a slider 20 units high. The size
    // delta must be cleared because CreateImage stored the full size there, which would be added
    // to the stretched rectangle.
    bg.SetAnchors({0, 0.25f}, {1, 0.75f});
    bg.SetSizeDelta({0, 0});
    GameObject* fill_area = Child(go->transform(), "Fill Area");
    // Vertically this matches the track. Horizontally, in a slider 160 wide, the fill area runs
    // from 5 to 145 and the handle area below from 10 to 150, so both are 140 wide and the fill
    // keeps step with the handle.
    Stretch(Rt(*fill_area), {5, size.y * 0.25f}, {15, size.y * 0.25f});
    Image* fill = CreateImage(fill_area->transform(), {0.4f, 0.6f, 1, 1}, {10, 0}, "Fill");
    fill->SetRaycastTarget(false);
    fill->rectTransform().SetSizeDelta({10, 0});
    GameObject* handle_area = Child(go->transform(), "Handle Slide Area");
    // The margin of 10 is half the handle's width of 20, so a handle centred on either end of this
    // area still lies within the slider.
    Stretch(Rt(*handle_area), {10, 0}, {10, 0});
    Image* handle = CreateImage(handle_area->transform(), math::Color::White(), {20, 0}, "Handle");
    handle->rectTransform().SetSizeDelta({20, 0});
    Slider* slider = go->AddComponent<Slider>();
    slider->fillRect = Ref<RectTransform>(&fill->rectTransform());
    slider->handleRect = Ref<RectTransform>(&handle->rectTransform());
    slider->targetGraphic = Ref<Graphic>(handle);
    // Has to follow the assignments above, since the fill and handle rectangles are what it
    // positions.
    slider->UpdateVisuals();
    return slider;
}

Scrollbar* CreateScrollbar(Transform& parent, bool vertical, math::Vec2 size, std::string name) {
    Image* track = CreateImage(parent, kTrackColor, size, std::move(name));
    GameObject* area = Child(track->transform(), "Sliding Area");
    // Leaves a 2 unit rim of the track visible around the handle's range.
    Stretch(Rt(*area), {2, 2}, {2, 2});
    Image* handle = CreateImage(area->transform(), math::Color::White(), {0, 0}, "Handle");
    // A zero size delta makes the handle exactly as large as the span between its anchors, with
    // nothing added.
    handle->rectTransform().SetSizeDelta({0, 0});
    Scrollbar* bar = track->gameObject().AddComponent<Scrollbar>();
    bar->handleRect = Ref<RectTransform>(&handle->rectTransform());
    bar->targetGraphic = Ref<Graphic>(handle);
    bar->SetDirection(vertical ? Scrollbar::Direction::BottomToTop : Scrollbar::Direction::LeftToRight);
    return bar;
}

InputField* CreateInputField(Transform& parent, std::string placeholder_text, math::Vec2 size, std::string name) {
    Image* background = CreateImage(parent, math::Color::White(), size, std::move(name));
    InputField* field = background->gameObject().AddComponent<InputField>();
    field->targetGraphic = Ref<Graphic>(background);
    Text* placeholder = CreateText(background->transform(), std::move(placeholder_text), 14, size, "Placeholder");
    placeholder->SetColor({kTextColor.r, kTextColor.g, kTextColor.b, 0.5f});
    placeholder->SetFontStyle(FontStyle::Italic);
    placeholder->SetAlignment(TextAnchor::MiddleLeft);
    placeholder->SetRaycastTarget(false);
    // Placeholder and text get the same margins, so typed text appears where the hint was. A field
    // of 160 by 30 leaves them 140 by 17.
    Stretch(placeholder->rectTransform(), {10, 6}, {10, 7});
    Text* text = CreateText(background->transform(), "", 14, size, "Text");
    text->SetAlignment(TextAnchor::MiddleLeft);
    // Typed tags such as <b> must show as plain characters, not change the style.
    text->SetSupportRichText(false);
    text->SetRaycastTarget(false);
    // A long entry runs on along its line instead of wrapping to a new one.
    text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    Stretch(text->rectTransform(), {10, 6}, {10, 7});
    field->textComponent = Ref<Text>(text);
    field->placeholder = Ref<Graphic>(placeholder);
    return field;
}

ScrollRect* CreateScrollView(Transform& parent, math::Vec2 size, float content_height, std::string name) {
    Image* background = CreateImage(parent, {1, 1, 1, 0.4f}, size, std::move(name));
    GameObject* go = &background->gameObject();
    ScrollRect* scroll = go->AddComponent<ScrollRect>();
    GameObject* viewport = Child(go->transform(), "Viewport");
    // The 20 units kept free on the right are the width of the scrollbar created below.
    Stretch(Rt(*viewport), {0, 0}, {20, 0});
    viewport->AddComponent<RectMask2D>();
    GameObject* content = Child(viewport->transform(), "Content");
    RectTransform& crt = Rt(*content);
    // The anchors span the viewport's width but meet at its top edge. So a size delta of 0 in x
    // means the full width, while y is the height itself; with the pivot at the top, a taller
    // content grows downwards.
    crt.SetAnchors({0, 1}, {1, 1});
    crt.SetPivot({0, 1});
    crt.SetSizeDelta({0, content_height});
    crt.SetAnchoredPosition({0, 0});
    // The bar is a child of the scroll view, not of the viewport, so the viewport's mask does not
    // clip it.
    Scrollbar* bar = CreateScrollbar(go->transform(), true, {20, size.y}, "Scrollbar Vertical");
    RectTransform& brt = *bar->GetComponent<RectTransform>();
    brt.SetAnchors({1, 0}, {1, 1});
    brt.SetPivot({1, 1});
    // Replaces the size passed to CreateScrollbar. With the anchors stretched vertically, keeping
    // a height of 200 in a view of 200 would make the bar 400 high.
    brt.SetSizeDelta({20, 0});
    brt.SetAnchoredPosition({0, 0});
    scroll->content = Ref<RectTransform>(&crt);
    scroll->viewport = Ref<RectTransform>(&Rt(*viewport));
    scroll->horizontal = false;
    scroll->verticalScrollbar = Ref<Scrollbar>(bar);
    scroll->verticalScrollbarVisibility = ScrollRect::ScrollbarVisibility::AutoHide;
    return scroll;
}

Dropdown* CreateDropdown(Transform& parent, const std::vector<std::string>& options, math::Vec2 size, std::string name) {
    Image* background = CreateImage(parent, math::Color::White(), size, std::move(name));
    Dropdown* dropdown = background->gameObject().AddComponent<Dropdown>();
    dropdown->targetGraphic = Ref<Graphic>(background);
    Text* label = CreateText(background->transform(), "", 14, size, "Label");
    label->SetAlignment(TextAnchor::MiddleLeft);
    label->SetRaycastTarget(false);
    // The wider right margin of 25 keeps a long caption away from the right edge.
    Stretch(label->rectTransform(), {10, 6}, {25, 7});
    dropdown->captionText = Ref<Text>(label);
    // Comes after captionText is set, because AddOptions refreshes the caption and would otherwise
    // have nowhere to write the first option.
    dropdown->AddOptions(options);
    return dropdown;
}

}  // namespace engine::ui
