// ChatInput: the desktop way to type a chat line. Return opens a one-line field low in the
// middle of the HUD (unless another text field has the keyboard); Return in it sends the line
// through the HUD's send action and closes it, Escape closes it without sending. At most
// kMaxLength characters, so that a formatted line stays within what the service carries.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::ui {
class InputField;
}

namespace game {

class ChatInput final : public engine::Component {
public:
    static constexpr int kMaxLength = 200;
    engine::Ref<engine::ui::InputField> field;  // made when it first wakes, on the HUD

    bool open() const;
    void Open();
    void Close();

protected:
    void FirstActive() override;
    void Update() override;

private:
    bool opened_this_frame_ = false;
    bool open_next_frame_ = false;
};

}  // namespace game
