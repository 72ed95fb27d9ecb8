/*
 * Puts the save's name on the entry's label and forwards clicks and deletions to the SavesList
 * that owns the file operations.
 */
#include "game/persistence/load_button.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/persistence/saves_list.h"

namespace game {

void LoadButton::FirstActive() {
    if (engine::ui::Text* label = gameObject().GetComponentInChildren<engine::ui::Text>(true)) label->SetText(save_name);
    engine::ui::Button* button = gameObject().GetComponent<engine::ui::Button>();
    if (!button) return;
    // The listener holds a Ref, not a bare this, and tests it and saveList on each click.
    engine::Ref<LoadButton> self(this);
    button->onClick.AddListener([self] {
        if (self && self->saveList) self->saveList->LoadOrRewriteFile(self->file_name, self->map, self->save_name);
    });
}

void LoadButton::DeleteSave() {
    if (saveList) saveList->DeleteFile(file_name);
}

}  // namespace game
