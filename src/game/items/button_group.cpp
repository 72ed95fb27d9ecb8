/*
 * Makes a set of buttons act as a single choice: the clicked one is recoloured and the previous
 * one gets its old colours back. Created wires the clicks and FirstActive applies the initial
 * selection. Highlight saves a button's colours before changing them, and there is one saved set
 * for the whole group, so Restore must run before the next Highlight.
 */
#include "game/items/button_group.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"

namespace game {

void ButtonGroup::Created() {
    // Buttons assigned beforehand are kept; otherwise direct children are taken in order, and that
    // order gives each its number.
    if (buttons.empty())
        for (engine::Transform* child : transform().children())
            if (auto* b = child->gameObject().GetComponent<engine::ui::Button>()) buttons.emplace_back(b);
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (engine::ui::Button* b = buttons[i].Get()) AddListener(*b, static_cast<int>(i));
}

void ButtonGroup::FirstActive() {
    // Labels are gathered here rather than when created: code that adds the group sets
    // `with_text` after adding it.
    if (with_text && texts.empty())
        for (const auto& b : buttons)
            texts.emplace_back(b ? b->gameObject().GetComponentInChildren<engine::ui::Text>(true) : nullptr);
    if (buttons.empty() || selected == -1) return;
    // With three buttons, 7 becomes 2 and -5 becomes 0; only -1 means no selection.
    selected = std::clamp(selected, 0, static_cast<int>(buttons.size()) - 1);
    Highlight(selected);
}

void ButtonGroup::AddListener(engine::ui::Button& button, int num) {
    // The listener holds a Ref, not `this`, so a click after the group is gone does nothing.
    button.onClick.AddListener([ref = engine::Ref<ButtonGroup>(this), num] {
        if (ButtonGroup* group = ref.Get()) group->ClickButton(num);
    });
}

void ButtonGroup::ClickButton(int num) {
    if (num < 0 || num >= static_cast<int>(buttons.size())) return;
    // Needed even when the same button is clicked again: otherwise Highlight would save the
    // selection colour as the original one.
    if (selected != -1) Restore(selected);
    selected = num;
    Highlight(num);
}

engine::ui::Text* ButtonGroup::TextOf(int num) const {
    if (!with_text || num < 0 || num >= static_cast<int>(texts.size())) return nullptr;
    return texts[static_cast<std::size_t>(num)].Get();
}

void ButtonGroup::Highlight(int num) {
    engine::ui::Button* b = buttons[static_cast<std::size_t>(num)].Get();
    if (engine::ui::Image* image = b ? b->image() : nullptr) {
        last_button_color = image->color();
        image->SetColor(select_button_color);
    }
    if (engine::ui::Text* text = TextOf(num)) {
        last_text_color = text->color();
        text->SetColor(select_text_color);
    }
}

void ButtonGroup::Restore(int num) {
    if (num < 0 || num >= static_cast<int>(buttons.size())) return;
    engine::ui::Button* b = buttons[static_cast<std::size_t>(num)].Get();
    if (engine::ui::Image* image = b ? b->image() : nullptr) image->SetColor(last_button_color);
    if (engine::ui::Text* text = TextOf(num)) text->SetColor(last_text_color);
}

}  // namespace game
