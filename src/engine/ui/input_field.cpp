/*
 * Keeps an editable text in two forms, code points for editing by index and UTF-8 for callers and
 * listeners, and shows it through a Text label and a blinking caret image. Whole texts enter
 * through Set and typed characters through Insert; both filter with Validate, and the UTF-8 copy,
 * the label and onValueChanged follow. Focus begins in ActivateInputField, which captures text
 * input, and ends in DeactivateInputField, which releases it and raises onEndEdit. Update reads
 * the keyboard only between the two.
 */
#include "engine/ui/input_field.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/ui_image.h"
#include "math/utf8_text.h"

namespace engine::ui {
namespace {

std::u32string ToU32(std::string_view s) {
    const std::vector<char32_t> v = math::DecodeUtf8(s);
    return {v.begin(), v.end()};
}

std::string ToUtf8(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) math::AppendUtf8(out, c);
    return out;
}

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

}  // namespace

void InputField::SetContentType(ContentType type) {
    content_type_ = type;
    inputType = (type == ContentType::Password || type == ContentType::Pin) ? InputType::Password : InputType::Standard;
    // Filters the present text by the new rules and tells listeners if it changed: "a1b2" becomes
    // "12" when switching to Pin.
    Set(text_, true);
}

// Returns the character to insert, or 0 to drop it. `position` is where it would go in `current`,
// which does not contain it yet.
char32_t InputField::Validate(const std::u32string& current, std::size_t position, char32_t c) const {
    if (c < 0x20 && !(c == U'\n' && lineType == LineType::MultiLineNewline)) return 0;
    if (c == 0x7F) return 0;
    switch (content_type_) {
        case ContentType::Standard:
        case ContentType::Password:
            return c;
        case ContentType::Pin:
            return IsDigit(c) ? c : 0;
        case ContentType::IntegerNumber:
        case ContentType::DecimalNumber: {
            // Nothing may go in front of a leading minus: in "-5" a digit is refused at position 0
            // and accepted at 1.
            if (IsDigit(c)) return (position == 0 && !current.empty() && current[0] == U'-') ? 0 : c;
            if (c == U'-') return (position == 0 && current.find(U'-') == std::u32string::npos) ? c : 0;
            // Point and comma both count as the decimal separator, and one in total is allowed, so
            // "1.5" takes no comma.
            if (content_type_ == ContentType::DecimalNumber && (c == U'.' || c == U',')) {
                if (current.find(U'.') != std::u32string::npos || current.find(U',') != std::u32string::npos) return 0;
                return (position == 0 && !current.empty() && current[0] == U'-') ? 0 : c;
            }
            return 0;
        }
        case ContentType::Alphanumeric:
            return (IsDigit(c) || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) ? c : 0;
    }
    return 0;
}

// Validates each character against what was kept so far: "1-2" as IntegerNumber becomes "12",
// because the minus is no longer at the front.
void InputField::Set(const std::string& text, bool notify) {
    std::u32string filtered;
    for (char32_t c : ToU32(text)) {
        // The limit counts kept code points, not bytes or dropped characters; 0 or less means no
        // limit.
        if (characterLimit > 0 && static_cast<int>(filtered.size()) >= characterLimit) break;
        if (char32_t v = Validate(filtered, filtered.size(), c)) filtered.push_back(v);
    }
    const std::string utf8 = ToUtf8(filtered);
    const bool changed = utf8 != text_;
    chars_ = std::move(filtered);
    text_ = utf8;
    caret_ = std::min(caret_, static_cast<int>(chars_.size()));
    // While the field is being edited a replaced text puts the caret at its end; otherwise the
    // caret is only kept in range.
    if (focused_) caret_ = static_cast<int>(chars_.size());
    UpdateLabel();
    // Comes last, when both text forms, the caret and the label agree, so a listener reads a
    // consistent field.
    if (changed && notify) onValueChanged.Invoke(text_);
}

// Changes only chars_ and caret_. The caller must refresh text_ and the label and raise
// onValueChanged, which lets Update do so once for several characters.
bool InputField::Insert(char32_t c) {
    if (characterLimit > 0 && static_cast<int>(chars_.size()) >= characterLimit) return false;
    const char32_t v = Validate(chars_, static_cast<std::size_t>(caret_), c);
    if (!v) return false;
    chars_.insert(chars_.begin() + caret_, v);
    ++caret_;
    return true;
}

void InputField::SetCaretPosition(int position) {
    caret_ = std::clamp(position, 0, static_cast<int>(chars_.size()));
    // Restarts the blink cycle, so the caret is visible right after it moves.
    focus_time_ = engine().time().RealtimeSinceStartup();
}

void InputField::ActivateInputField() {
    // The focus check also keeps a click on a field being edited from moving the caret to the end.
    if (focused_ || !IsActiveAndEnabled() || !IsInteractable()) return;
    focused_ = true;
    engine().input().CaptureText(this);
    caret_ = static_cast<int>(chars_.size());
    focus_time_ = engine().time().RealtimeSinceStartup();
    UpdateCaret();
}

// Return, deselection, disabling and loss of interactability all lead here; the focus check makes
// onEndEdit fire once per editing session.
void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    engine().input().ReleaseText(this);
    UpdateCaret();
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    ActivateInputField();
}

void InputField::OnSelect() {
    Selectable::OnSelect();
    ActivateInputField();
}

void InputField::OnDeselect() {
    DeactivateInputField();
    Selectable::OnDeselect();
}

void InputField::FirstActive() { UpdateLabel(); }

void InputField::Disabled() {
    DeactivateInputField();
    Selectable::Disabled();
}

void InputField::Update() {
    Selectable::Update();
    if (!focused_) return;
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    Input& input = engine().input();
    bool changed = false;
    if (!readOnly) {
        // Insert stands left of the || so that it runs for each character; the other way round,
        // the first accepted one would stop the rest.
        for (char32_t c : ToU32(input.InputString())) changed = Insert(c) || changed;
        if (input.GetKeyDown(Key::Backspace) && caret_ > 0) {
            chars_.erase(chars_.begin() + caret_ - 1);
            --caret_;
            changed = true;
        }
    }
    // Outside the readOnly check, so the caret still moves in a read-only field; SetCaretPosition
    // clamps at both ends.
    if (input.GetKeyDown(Key::LeftArrow)) SetCaretPosition(caret_ - 1);
    if (input.GetKeyDown(Key::RightArrow)) SetCaretPosition(caret_ + 1);
    if (changed) {
        text_ = ToUtf8(chars_);
        focus_time_ = engine().time().RealtimeSinceStartup();
        UpdateLabel();
        onValueChanged.Invoke(text_);
    }
    // Adds a line break only in an editable MultiLineNewline field; in other cases, a read-only
    // one included, Return ends editing.
    if (input.GetKeyDown(Key::Return)) {
        if (lineType == LineType::MultiLineNewline && !readOnly) {
            if (Insert(U'\n')) {
                text_ = ToUtf8(chars_);
                UpdateLabel();
                onValueChanged.Invoke(text_);
            }
        } else {
            DeactivateInputField();
            return;
        }
    }
    UpdateCaret();
}

void InputField::UpdateLabel() {
    if (Text* label = textComponent.Get()) {
        // Typed tags must appear as typed instead of being taken for markup.
        label->SetSupportRichText(false);
        if (inputType == InputType::Password) {
            // One mask character per code point, so caret_ indexes the masked label just as it
            // does the text.
            label->SetText(ToUtf8(std::u32string(chars_.size(), asteriskChar)));
        } else {
            label->SetText(text_);
        }
    }
    if (Graphic* p = placeholder.Get()) p->SetEnabled(chars_.empty());
}

void InputField::UpdateCaret() {
    Text* label = textComponent.Get();
    if (!label) return;
    Image* caret = caret_image_.Get();
    if (!focused_) {
        if (caret) caret->SetEnabled(false);
        return;
    }
    // Made on first focus and kept afterwards. As a child of the label it moves with it, and
    // without raycasts it does not catch clicks meant for the field.
    if (!caret) {
        GameObject* go = CreateUiObject(engine(), "Caret", &label->transform());
        caret = go->AddComponent<Image>();
        caret->SetRaycastTarget(false);
        caret_image_ = Ref<Image>(caret);
    }
    caret->SetColor(caretColor);
    const double t = engine().time().RealtimeSinceStartup() - focus_time_;
    // The rate is in blinks per second, and 0 or less gives a steady caret. A rate of 2 gives a
    // period of 0.5 s, with the caret shown for the first 0.25 s.
    const float period = caretBlinkRate > 0 ? 1.0f / caretBlinkRate : 0;
    const bool visible = period <= 0 || std::fmod(t, period) < period * 0.5;
    caret->SetEnabled(visible);
    const TextLayout& layout = label->layout();
    // Limits the index to the last caret of the layout, which need not have an entry for each
    // position in the text.
    const std::size_t index = std::min(static_cast<std::size_t>(caret_), layout.carets.empty() ? 0 : layout.carets.size() - 1);
    float x = 0, y = 0, h = static_cast<float>(label->fontSize());
    if (!layout.carets.empty()) {
        const TextLayout::Caret& c = layout.carets[index];
        x = c.x;
        h = c.height > 0 ? c.height : h;
        // The bar's foot lies a fifth of its height below the caret's y: 4 units for a height of
        // 20.
        y = c.y - h * 0.2f;
    } else {
        const Rect r = label->rectTransform().rect();
        x = r.xMin();
        y = r.center().y - h * 0.5f;
    }
    RectTransform& rt = caret->rectTransform();
    const math::Vec2 pivot = label->rectTransform().pivot();
    // Anchored at the label's own pivot, the caret takes x and y as offsets from that point; its
    // own pivot at the bottom centre makes them the middle of its foot.
    rt.SetAnchors(pivot, pivot);
    rt.SetPivot({0.5f, 0});
    rt.SetSizeDelta({caretWidth, h});
    rt.SetAnchoredPosition({x, y});
}

}  // namespace engine::ui
