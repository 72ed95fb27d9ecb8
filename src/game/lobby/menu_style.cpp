/*
 * Makes the menu's controls in two steps: the engine's default factory creates the object tree,
 * then the builder recolours and resizes the parts it finds there, by component or by child name.
 * The sizes handed to the factories are provisional, because the placement functions overwrite
 * anchors, pivot, size and position together. Translation is attached to a finished control as an
 * extra component that holds the text key. The drawn icons are kept in the engine's resources, not
 * here.
 */
#include "game/lobby/menu_style.h"

#include <utility>

#include "engine/core/image.h"
#include "engine/ui/button.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_image.h"
#include "game/content/image_painter.h"
#include "game/lobby/localized_dropdown.h"
#include "kelmo/localization/language_text_key.h"

namespace game {
namespace {

using engine::ui::RectTransform;

// Dereferences without a check, so the object must already have a RectTransform.
RectTransform& Rt(engine::GameObject& object) { return *object.GetComponent<RectTransform>(); }

// Tints that read on dark controls: hover lightens a little, a press darkens.
engine::ui::ColorBlock DarkTints() {
    // These are tints on the control's own colour, which is why values above 1 make sense. The
    // normal state is not set and keeps the block's default.
    engine::ui::ColorBlock c;
    c.highlightedColor = {1.18f, 1.18f, 1.18f, 1};
    c.selectedColor = {1.08f, 1.08f, 1.08f, 1};
    c.pressedColor = {0.75f, 0.75f, 0.75f, 1};
    c.disabledColor = {0.6f, 0.6f, 0.6f, 0.5f};
    return c;
}

// Accepts null, so the result of a lookup or of a failed cast can be passed straight in.
void StyleText(engine::ui::Text* text, int size, math::Color color) {
    if (!text) return;
    text->SetFontSize(size);
    text->SetColor(color);
}

std::shared_ptr<const engine::Image> CachedIcon(engine::Engine& engine, const std::string& path,
                                                void (*draw)(ImagePainter&)) {
    // The path is the cache key: draw runs only when no image is registered under it, and later
    // calls share the first image.
    if (auto cached = engine.resources().Load<engine::Image>(path)) return cached;
    auto image = std::make_shared<engine::Image>(engine::Resources::NameOf(path), 24, 24);
    ImagePainter p(*image);
    // Cleared before drawing, so that whatever the icon leaves unpainted stays transparent.
    p.Clear(0, 0, 24, 24);
    draw(p);
    engine.resources().Register<engine::Image>(path, image);
    return image;
}

}  // namespace

// With both anchors on one point the size delta is the full size. The engine's y axis points up,
// so y is negated: x 24, y 60 becomes the anchored position (24, -60).
void MenuStyle::Place(engine::GameObject& object, float x, float y, float width, float height) {
    RectTransform& rt = Rt(object);
    rt.SetAnchors({0, 1}, {0, 1});
    rt.SetPivot({0, 1});
    rt.SetSizeDelta({width, height});
    rt.SetAnchoredPosition({x, -y});
}

// Both axes are negated here: a gap of 24 puts the pivot, which is the object's top-right corner,
// at x = -24 from the parent's right edge.
void MenuStyle::PlaceRight(engine::GameObject& object, float right, float y, float width, float height) {
    RectTransform& rt = Rt(object);
    rt.SetAnchors({1, 1}, {1, 1});
    rt.SetPivot({1, 1});
    rt.SetSizeDelta({width, height});
    rt.SetAnchoredPosition({-right, -y});
}

void MenuStyle::Stretch(engine::GameObject& object, float inset) {
    RectTransform& rt = Rt(object);
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetPivot({0.5f, 0.5f});
    // With the anchors on opposite corners the size delta is the difference from the parent's
    // size, so the object follows when the parent is resized. An inset of 10 in a 400x300 parent
    // gives (-20, -20), hence 380x280.
    rt.SetSizeDelta({-2 * inset, -2 * inset});
    rt.SetAnchoredPosition({0, 0});
}

void MenuStyle::Center(engine::GameObject& object, float width, float height, float dy) {
    RectTransform& rt = Rt(object);
    rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt.SetPivot({0.5f, 0.5f});
    rt.SetSizeDelta({width, height});
    // A positive dy moves the object down from the centre, in keeping with the y-down convention
    // of Place.
    rt.SetAnchoredPosition({0, -dy});
}

engine::ui::Image* MenuStyle::Panel(engine::Transform& parent, const std::string& name, math::Color color) {
    engine::ui::Image* panel = engine::ui::CreateImage(parent, color, {100, 100}, name);
    return panel;
}

engine::ui::Text* MenuStyle::Label(engine::Transform& parent, const std::string& text, int size, math::Color color,
                                   engine::ui::TextAnchor align, const std::string& name) {
    engine::ui::Text* label = engine::ui::CreateText(parent, text, size, {100, 30}, name);
    StyleText(label, size, color);
    label->SetAlignment(align);
    // Labels often lie on top of controls; without this they could take the pointer hits meant for
    // the control below.
    label->SetRaycastTarget(false);
    return label;
}

engine::ui::Text* MenuStyle::Localize(engine::ui::Text* label, const std::string& key) {
    // Null is passed through, which lets LocalizeLabel hand over a lookup that found nothing.
    if (!label) return label;
    engine::GameObject& object = label->gameObject();
    // The key is set while the object is inactive, so that the label's first refresh sees it.
    const bool was_active = object.activeSelf();
    object.SetActive(false);
    object.AddComponent<Kelmo::Localization::LanguageTextKey>()->text_key = key;
    // Restores the earlier state instead of switching on, so a label that was hidden stays hidden.
    object.SetActive(was_active);
    return label;
}

void MenuStyle::LocalizeLabel(engine::GameObject& control, const std::string& key) {
    // Input fields are handled first because they have two texts, the typed one and the
    // placeholder. The general search below could pick the typed text and overwrite what the
    // player enters.
    if (auto* field = control.GetComponent<engine::ui::InputField>()) {
        Localize(dynamic_cast<engine::ui::Text*>(field->placeholder.Get()), key);
        return;
    }
    Localize(control.GetComponentInChildren<engine::ui::Text>(), key);
}

void MenuStyle::LocalizeOptions(engine::ui::Dropdown& dropdown, std::vector<std::string> keys) {
    engine::GameObject& object = dropdown.gameObject();
    const bool was_active = object.activeSelf();
    // Switched off for the same reason as in Localize: the component must have its keys before it
    // first becomes active.
    object.SetActive(false);
    object.AddComponent<LocalizedDropdown>()->keys = std::move(keys);
    object.SetActive(was_active);
}

engine::ui::Text* MenuStyle::Heading(engine::Transform& parent, const std::string& text, int size) {
    engine::ui::Text* heading = Label(parent, text, size, kAccent, engine::ui::TextAnchor::MiddleLeft, "Heading");
    heading->SetFontStyle(engine::ui::FontStyle::Bold);
    return heading;
}

engine::ui::Button* MenuStyle::Button(engine::Transform& parent, const std::string& label, math::Color color,
                                      int font_size, const std::string& name) {
    engine::ui::Button* button = engine::ui::CreateButton(parent, label, {160, kRowHeight}, name);
    // The background image is optional; a button without one still gets its tints and its caption
    // style.
    if (engine::ui::Image* image = button->image()) image->SetColor(color);
    button->colors = DarkTints();
    if (auto* text = button->gameObject().GetComponentInChildren<engine::ui::Text>()) {
        StyleText(text, font_size, kText);
        text->SetFontStyle(engine::ui::FontStyle::Bold);
    }
    return button;
}

engine::ui::InputField* MenuStyle::Field(engine::Transform& parent, const std::string& placeholder,
                                         const std::string& name) {
    engine::ui::InputField* field = engine::ui::CreateInputField(parent, placeholder, {160, kRowHeight}, name);
    if (engine::ui::Image* image = field->image()) image->SetColor(kInset);
    field->colors = DarkTints();
    field->caretColor = kAccent;
    StyleText(field->textComponent.Get(), kFontSize, kText);
    // The placeholder is held as a general graphic, so only one that really is a Text is styled.
    // It is two points smaller and slightly transparent, which sets the hint apart from typed
    // text.
    if (auto* placeholder_text = dynamic_cast<engine::ui::Text*>(field->placeholder.Get()))
        StyleText(placeholder_text, kFontSize - 2, {kMuted.r, kMuted.g, kMuted.b, 0.8f});
    return field;
}

engine::ui::Dropdown* MenuStyle::Choice(engine::Transform& parent, const std::vector<std::string>& options,
                                        const std::string& name) {
    engine::ui::Dropdown* dropdown = engine::ui::CreateDropdown(parent, options, {160, kRowHeight}, name);
    if (engine::ui::Image* image = dropdown->image()) image->SetColor(kInset);
    dropdown->colors = DarkTints();
    StyleText(dropdown->captionText.Get(), kFontSize, kText);
    // The colours from here on belong to the opened list and its items; the closed control was
    // styled above.
    dropdown->listColor = {0.1f, 0.12f, 0.17f, 0.98f};
    dropdown->itemColor = kInset;
    dropdown->selectedItemColor = {0.3f, 0.38f, 0.52f, 1};
    dropdown->itemTextColor = kText;
    // The arrow that says "this opens".
    engine::ui::Text* arrow = Label(dropdown->transform(), "\u25BE", kFontSize, kMuted, engine::ui::TextAnchor::MiddleCenter, "Arrow");
    RectTransform& art = Rt(arrow->gameObject());
    // Anchored to the full height of the right edge, so the arrow stays there at whatever size the
    // drop-down is given later. At a width of 160 it covers x from 126 to 156: 30 wide, 4 in from
    // the edge.
    art.SetAnchors({1, 0}, {1, 1});
    art.SetPivot({1, 0.5f});
    art.SetSizeDelta({30, 0});
    art.SetAnchoredPosition({-4, 0});
    return dropdown;
}

engine::ui::Toggle* MenuStyle::Switch(engine::Transform& parent, const std::string& label, bool on,
                                      const std::string& name) {
    engine::ui::Toggle* toggle = engine::ui::CreateToggle(parent, label, on, {160, 28}, name);
    toggle->colors = DarkTints();
    // The child names here must match those CreateToggle gives. A child that is not found is
    // skipped and the rest is still styled.
    if (engine::Transform* box = toggle->transform().Find("Background")) {
        if (auto* image = box->gameObject().GetComponent<engine::ui::Image>()) image->SetColor(kInset);
        Rt(box->gameObject()).SetSizeDelta({28, 28});
        if (engine::Transform* check = box->Find("Checkmark")) {
            if (auto* image = check->gameObject().GetComponent<engine::ui::Image>()) image->SetColor(kAccent);
            // Centred in the box: it was made at the box's corner (its pivot), where a new
            // child's local origin lies.
            Rt(check->gameObject()).SetSizeDelta({16, 16});
            Rt(check->gameObject()).SetAnchoredPosition({0, 0});
        }
    }
    if (engine::Transform* text = toggle->transform().Find("Label")) {
        auto* t = text->gameObject().GetComponent<engine::ui::Text>();
        StyleText(t, kFontSize, kText);
        RectTransform& trt = Rt(text->gameObject());
        // The label starts right of the box: 28 for the box plus a gap of 10.
        trt.SetOffsetMin({38, 0});
    }
    return toggle;
}

engine::ui::Slider* MenuStyle::Bar(engine::Transform& parent, float min, float max, bool whole, float value,
                                   const std::string& name) {
    engine::ui::Slider* slider = engine::ui::CreateSlider(parent, {160, 28}, name);
    slider->colors = DarkTints();
    // As in Switch, the paths must match the tree the factory builds; a part that is missing is
    // passed over.
    if (engine::Transform* bg = slider->transform().Find("Background"))
        if (auto* image = bg->gameObject().GetComponent<engine::ui::Image>()) image->SetColor(kInset);
    if (engine::Transform* fill = slider->transform().Find("Fill Area/Fill"))
        if (auto* image = fill->gameObject().GetComponent<engine::ui::Image>()) image->SetColor(kAccent);
    if (engine::Transform* handle = slider->transform().Find("Handle Slide Area/Handle"))
        if (auto* image = handle->gameObject().GetComponent<engine::ui::Image>()) image->SetColor(kText);
    // The range and the whole-number rule come before the value, so that the value is judged by
    // the final limits and not by the slider's defaults. It is set without notifying, so building
    // a bar does not look like a change made by the player.
    slider->SetMinValue(min);
    slider->SetMaxValue(max);
    slider->SetWholeNumbers(whole);
    slider->SetValueWithoutNotify(value);
    return slider;
}

engine::ui::Image* MenuStyle::Picture(engine::Transform& parent, std::shared_ptr<const engine::Image> image,
                                      const std::string& name) {
    // White leaves the image's own colours unchanged.
    engine::ui::Image* picture = engine::ui::CreateImage(parent, math::Color::White(), {24, 24}, name);
    // A null image is allowed and leaves the picture without a sprite.
    picture->SetSprite(image ? engine::ui::Sprite::Create(std::move(image)) : nullptr);
    picture->SetRaycastTarget(false);
    return picture;
}

std::shared_ptr<const engine::Image> MenuStyle::LockIcon(engine::Engine& engine) {
    // The lambda must stay without captures, since CachedIcon takes a plain function pointer.
    return CachedIcon(engine, "Lobby/Icons/Lock", [](ImagePainter& p) {
        const math::Color gold = kAccent, dark{0.35f, 0.25f, 0.05f, 1};
        // The ring's centre is just above the body's top edge at y = 10, so its lower part merges
        // into the body of the same colour and the upper arc remains as the shackle.
        p.Ring(12, 9, 6, 2.5f, gold);
        p.Rect(4, 10, 16, 12, gold);
        p.Rect(11, 14, 2, 5, dark);
    });
}

std::shared_ptr<const engine::Image> MenuStyle::SafeIcon(engine::Engine& engine) {
    return CachedIcon(engine, "Lobby/Icons/Safe", [](ImagePainter& p) {
        const math::Color green{0.35f, 0.85f, 0.45f, 1}, white{1, 1, 1, 1};
        p.Polygon({{4, 3}, {20, 3}, {20, 12}, {12, 22}, {4, 12}}, green);
        // The two strokes share the point (11, 16), which joins them into a tick.
        p.Line(8, 12, 11, 16, 2, white);
        p.Line(11, 16, 17, 8, 2, white);
    });
}

}  // namespace game
