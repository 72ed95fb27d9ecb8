/*
 * Searches a hierarchy by recursion, testing each object before its children and stopping at the
 * first match.
 */
#include "game/items/find_object.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace game {

engine::GameObject* FindObject::Find(engine::GameObject* parent, std::string_view name) {
    if (!parent) return nullptr;
    if (parent->name() == name) return parent;
    // A match deep under an earlier child wins over a later sibling.
    for (engine::Transform* child : parent->transform().children())
        if (engine::GameObject* found = Find(&child->gameObject(), name)) return found;
    return nullptr;
}

}  // namespace game
