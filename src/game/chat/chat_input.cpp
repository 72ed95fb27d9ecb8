/*
 * Builds a hidden text field on the HUD and turns what is typed there into a chat message. While
 * the field is hidden, Update watches for Return and calls Open one frame later; once it is shown,
 * the field's end-edit callback closes it and passes the text on. Whether it is open is read from
 * the active flag of the field's object, not stored separately.
 */
#include "game/chat/chat_input.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "game/hud/gui_manager.h"

namespace game {

namespace {
// With no event system, nothing selected, or a selected object without an input field, nobody
// counts as typing.
bool AnotherFieldTyping(engine::Engine& e, const engine::ui::InputField* mine) {
    engine::ui::EventSystem* events = engine::ui::EventSystem::Current(e);
    engine::GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
    const auto* f = selected ? selected->GetComponent<engine::ui::InputField>() : nullptr;
    return f && f != mine && f->isFocused();
}
}  // namespace

void ChatInput::FirstActive() {
    GuiManager* gui = GuiManager::Instance.Get();
    // Without a HUD the field stays null, and Open, Close and Update then do nothing.
    if (!gui || !gui->chat || !gui->chat->transform().parent()) return;
    engine::Transform& hud = *gui->chat->transform().parent();
    engine::ui::InputField* f = engine::ui::CreateInputField(hud, "Say something...", {480, 34}, "ChatInput");
    auto* rt = f->gameObject().GetComponent<engine::ui::RectTransform>();
    // Low in the middle, above the hearts: the tool panels take the space under the chat lines.
    rt->SetAnchorMin({0.5f, 0});
    rt->SetAnchorMax({0.5f, 0});
    rt->SetPivot({0.5f, 0});
    rt->SetAnchoredPosition({0, 180});
    f->characterLimit = kMaxLength;
    f->lineType = engine::ui::InputField::LineType::SingleLine;
    f->onEndEdit.AddListener([this](const std::string& text) {
        // An end of editing reported after the field was hidden is ignored, so nothing is sent for
        // it.
        if (!open()) return;
        const bool cancelled = engine().input().GetKeyDown(engine::Key::Escape);
        // Copied before Close() empties the field, since the text arrives by reference.
        const std::string line = text;
        Close();
        if (cancelled || line.empty()) return;
        if (GuiManager* g = GuiManager::Instance.Get()) g->SendMessageChat(line);
    });
    f->gameObject().SetActive(false);
    field = engine::Ref<engine::ui::InputField>(f);
}

bool ChatInput::open() const { return field && field->gameObject().activeSelf(); }

void ChatInput::Open() {
    if (!field || open()) return;
    field->SetTextWithoutNotify("");
    field->gameObject().SetActive(true);
    field->ActivateInputField();
    opened_this_frame_ = true;
}

void ChatInput::Close() {
    if (!field || !open()) return;
    field->SetTextWithoutNotify("");
    field->gameObject().SetActive(false);
}

void ChatInput::Update() {
    if (!field) return;
    engine::Input& input = engine().input();
    if (!open()) {
        // Opened a frame later, so that the field does not take this Return as the end of editing.
        if (open_next_frame_) {
            open_next_frame_ = false;
            Open();
        } else if (input.GetKeyDown(engine::Key::Return) && !AnotherFieldTyping(engine(), field.Get())) {
            open_next_frame_ = true;
        }
        return;
    }
    // Open() sets this flag, so the first Update that finds the field open skips the Escape check
    // once.
    if (opened_this_frame_) {
        opened_this_frame_ = false;
        return;
    }
    if (input.GetKeyDown(engine::Key::Escape)) Close();
}

}  // namespace game
