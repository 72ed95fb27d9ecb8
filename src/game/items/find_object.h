// FindObject: a lookup by name inside one object's hierarchy, for panels that are found by the
// name the scene gives them rather than wired as fields.
#pragma once

#include <string_view>

namespace engine {
class GameObject;
}

namespace game {

struct FindObject {
    // The first object named `name` in `parent`'s hierarchy, depth first in hierarchy order,
    // the parent itself and inactive objects included; nullptr when absent or `parent` is null.
    static engine::GameObject* Find(engine::GameObject* parent, std::string_view name);
};

}  // namespace game
