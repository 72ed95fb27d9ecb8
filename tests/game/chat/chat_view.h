// What a test reads of the chat: the lines under the HUD's chat container, oldest first.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/hud/gui_manager.h"

namespace chat_test {

// Reads the chat from the HUD for the tests: Lines walks the children of the chat container for
// text and colour, and Texts keeps only the strings. Without a HUD or container both return an
// empty list.
struct Line {
    std::string text;
    math::Color color;
};

inline std::vector<Line> Lines(engine::Engine& e) {
    engine::Engine::Scope scope(e);
    std::vector<Line> out;
    game::GuiManager* gui = game::GuiManager::Instance.Get();
    if (!gui || !gui->chat) return out;
    for (engine::Transform* child : gui->chat->transform().children()) {
        // A faded line may still hang under the container until its destruction is carried out.
        if (child->gameObject().IsDestroyRequested()) continue;
        if (auto* t = child->gameObject().GetComponent<engine::ui::Text>()) out.push_back({t->text(), t->color()});
    }
    return out;
}

inline std::vector<std::string> Texts(engine::Engine& e) {
    std::vector<std::string> out;
    for (const Line& l : Lines(e)) out.push_back(l.text);
    return out;
}

}  // namespace chat_test
