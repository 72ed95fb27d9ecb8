// InputField: a one-line (or multi-line) text entry. Clicking it (or selecting it) starts
// editing; while editing, the frame's typed text from Input is inserted at the caret, Backspace
// deletes, the arrow keys move the caret, and Return ends editing (in multi-line fields it
// starts a new line). Leaving it (selecting something else, DeactivateInputField) also ends
// editing. onValueChanged runs after each change, onEndEdit when editing ends.
//
// The content type filters what may be typed: IntegerNumber digits with a leading minus,
// DecimalNumber adds one decimal point, Alphanumeric letters and digits, Pin digits only shown
// masked, Password anything shown masked. characterLimit caps the length in characters (0: no
// limit). Text set from code goes through the same filter and limit.
#pragma once

#include <string>

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class Image;

class InputField final : public Selectable, public IPointerClickHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Password, Pin };
    enum class InputType { Standard, Password };
    enum class LineType { SingleLine, MultiLineNewline };

    const std::string& text() const { return text_; }
    void SetText(const std::string& text) { Set(text, true); }
    void SetTextWithoutNotify(const std::string& text) { Set(text, false); }

    // The label that shows the text (its rich text is switched off) and the graphic shown while
    // the field is empty.
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;

    ContentType contentType() const { return content_type_; }
    // Also sets inputType: masked for Password and Pin, plain otherwise.
    void SetContentType(ContentType type);
    InputType inputType = InputType::Standard;
    LineType lineType = LineType::SingleLine;
    char32_t asteriskChar = U'*';
    int characterLimit = 0;
    bool readOnly = false;
    float caretBlinkRate = 0.85f;  // blinks per second
    float caretWidth = 2;
    math::Color caretColor{0.2f, 0.2f, 0.2f, 1};

    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    bool isFocused() const { return focused_; }
    // Starts editing, with the caret at the end.
    void ActivateInputField();
    // Ends editing (running onEndEdit) when editing.
    void DeactivateInputField();
    int caretPosition() const { return caret_; }
    void SetCaretPosition(int position);

    void OnPointerClick(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;

protected:
    void FirstActive() override;
    void Update() override;
    void Disabled() override;

private:
    void Set(const std::string& text, bool notify);
    // The character to insert at `position` of `current` (code points), or 0 to refuse it.
    char32_t Validate(const std::u32string& current, std::size_t position, char32_t c) const;
    bool Insert(char32_t c);
    void UpdateLabel();
    void UpdateCaret();

    std::string text_;
    std::u32string chars_;
    ContentType content_type_ = ContentType::Standard;
    bool focused_ = false;
    int caret_ = 0;
    double focus_time_ = 0;
    Ref<Image> caret_image_;
};

}  // namespace engine::ui
