// Templates "Objects/<name>" for every entry of the object table (assets/objects.json), made on
// first use. The root carries tag "Object", the Prop, a NetworkView streaming its NetworkTransform
// and the Prop's state, the body (mass > 0) and the solid colliders (one per primitive, at most
// eight; beyond that the smaller parts share one covering box). One child, tagged "Prop", holds a
// trigger round the whole object: explosions find props by it, once per prop. Names the table
// does not hold have no template.
#pragma once

#include <string>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace game {

struct ObjectEntry;

// The most solid colliders a prop gets.
inline constexpr int kMaxPropColliders = 8;

// Builds the scene object of `entry` (what the template's builder does).
engine::GameObject* BuildObject(engine::Engine& engine, const ObjectEntry& entry);

// Adds the loader of "Objects/<name>" templates to the engine's resources (once per engine).
void RegisterObjectTemplates(engine::Engine& engine);

}  // namespace game
