/*
 * Edits a text field through simulated text, keys and taps, and checks the stored text, the text
 * shown and the events sent. The fixture's listeners record reported values in changes and the
 * text of finished edits in ends. Text reaches the field only during an edit, which starts with a
 * tap or ActivateInputField() and ends with Return, a tap elsewhere or DeactivateInputField().
 */
#include "engine/ui/input_field.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

struct InputFieldTest : UiFixture {
    ui::Canvas* canvas = MakeCanvas();
    ui::InputField* field = ui::CreateInputField(canvas->transform(), "Name...", {200, 30});
    std::vector<std::string> changes, ends;

    InputFieldTest() {
        field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.AddListener([this](const std::string& s) { ends.push_back(s); });
        world.Step();
    }
    // One call is one frame of input and gives one change event: typing "bb" after "Bo" is
    // reported as "Bobb", without a "Bob" in between.
    void Type(const std::string& text) {
        world.feed().Text(text);
        world.Step();
    }
    // Press and release get separate frames, so a second call with the same key counts as a new
    // press.
    void Key(engine::Key key) {
        world.feed().KeyDown(key);
        world.Step();
        world.feed().KeyUp(key);
        world.Step();
    }
};

TEST_F(InputFieldTest, TypedTextIsFilteredByContentTypeAndLimit) {
    struct Case {
        const char* what;
        ui::InputField::ContentType type;
        int limit;
        const char* typed;
        const char* text;
        const char* shown;
    };
    using T = ui::InputField::ContentType;
    // A refused character does not stop the rest: "a1-2b3" loses its letters and the minus, which
    // is allowed only in front, and gives 123.
    const Case cases[] = {
        {"plain", T::Standard, 0, "Hi, Bob!", "Hi, Bob!", "Hi, Bob!"},
        {"plain keeps markup as text", T::Standard, 0, "<b>x</b>", "<b>x</b>", "<b>x</b>"},
        {"digits only", T::IntegerNumber, 0, "a1-2b3", "123", "123"},
        {"leading minus", T::IntegerNumber, 0, "-12-", "-12", "-12"},
        {"decimal", T::DecimalNumber, 0, "3.1.4", "3.14", "3.14"},
        {"pin: digits, masked", T::Pin, 0, "85x23", "8523", "****"},
        {"password: masked", T::Password, 0, "s3cr", "s3cr", "****"},
        {"limit", T::Standard, 3, "abcdef", "abc", "abc"},
        {"limit counts characters, not bytes", T::Standard, 2, "\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9"},
    };
    for (const Case& c : cases) {
        field->SetTextWithoutNotify("");
        field->SetContentType(c.type);
        field->characterLimit = c.limit;
        // Typing is ignored outside an edit, so the cleared field with its new rules has to be
        // activated first.
        field->ActivateInputField();
        Type(c.typed);
        EXPECT_EQ(field->text(), c.text) << c.what;
        EXPECT_EQ(field->textComponent->text(), c.shown) << c.what;
        field->DeactivateInputField();
    }
}

TEST_F(InputFieldTest, EditingByPointerAndKeysReportsChangesAndTheEndOfTheEdit) {
    EXPECT_TRUE(field->placeholder->enabled());
    Tap(Center(field));
    ASSERT_TRUE(field->isFocused());
    Type("Bo");
    Type("bb");
    Key(engine::Key::Backspace);
    EXPECT_EQ(field->text(), "Bob");
    EXPECT_FALSE(field->placeholder->enabled());
    EXPECT_EQ(changes, (std::vector<std::string>{"Bo", "Bobb", "Bob"}));
    EXPECT_TRUE(ends.empty());

    // The caret moves with the arrows; typing goes in at the caret.
    Key(engine::Key::LeftArrow);
    Type("o");
    EXPECT_EQ(field->text(), "Boob");
    // Takes out the o just typed, so "Bob" is what the edit ends with.
    Key(engine::Key::Backspace);

    Key(engine::Key::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Bob"}));
    Type("zzz");  // not editing: ignored
    EXPECT_EQ(field->text(), "Bob");

    // Clicking it again and then elsewhere ends the edit as well.
    Tap(Center(field));
    EXPECT_TRUE(field->isFocused());
    Type("!");
    Tap({10, 10});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Bob", "Bob!"}));
}

}  // namespace
}  // namespace ui_test
