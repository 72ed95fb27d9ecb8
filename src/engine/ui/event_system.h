// EventSystem: turns the frame's pointers (touches from Input, and the mouse as pointer
// kMousePointerId) into pointer events on UI objects, and keeps the selected object (the input
// field being typed into, the last pressed control).
//
// Each pointer is handled on its own, so several fingers press several widgets at once. A press
// goes to the front-most raycast target under the pointer (the target blocks everything behind
// it, even when neither it nor its parents handle the press); the object that takes the press
// gets the release and the click, and the object that handles drags gets every drag of that
// pointer until it lifts, wherever the pointer goes. When no UI element is hit, the scene
// raycaster (if the app installed one on the UiSystem) may name a scene object, which then
// receives the same events: a press on a collider.
//
// One event system is current per engine: the one enabled last. It runs before other
// components' Update (execution order -1000), so game code sees this frame's clicks. Disabling
// it releases every pointer without clicks. It needs the UiSystem subsystem for its raycasts.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/pointer_event_data.h"

namespace engine::ui {

// Supplied by the app (physics + camera): the scene object under a screen point, or nullptr.
class ScenePointerRaycaster {
public:
    virtual ~ScenePointerRaycaster() = default;
    virtual GameObject* Raycast(math::Vec2 screen_point) = 0;
};

class EventSystem final : public Component {
public:
    static constexpr int kExecutionOrder = -1000;
    static constexpr bool kDisallowMultiple = true;

    // The current event system of the engine, or nullptr.
    static EventSystem* Current(Engine& engine);
    static bool Exists(Engine& engine) { return Current(engine) != nullptr; }
    // The current event system, or a new object "EventSystem" carrying one (in the active scene).
    static EventSystem* CreateIfMissing(Engine& engine);

    GameObject* currentSelectedGameObject() const { return selected_.Get(); }
    // Deselects the old object and selects the new one (nullptr: none), sending the deselect and
    // select events. Ignored, with a warning, from inside a select or deselect handler.
    void SetSelectedGameObject(GameObject* object);
    bool alreadySelecting() const { return selecting_; }

    // Pixels a pointer must move from its press before a drag begins.
    int pixelDragThreshold = 10;
    // Read the mouse as a pointer (ignored while touches are down, since touch screens also
    // report a mouse).
    bool readMouse = true;

    // Whether this pointer is over a UI element (or a scene object from the scene raycaster).
    bool IsPointerOverGameObject(int pointer_id = kMousePointerId) const;
    // The state of a pointer this frame, or nullptr when it is not down (touches) or unknown.
    const PointerEventData* GetPointerData(int pointer_id) const;
    // Everything under a screen point that can take pointer events, front first.
    void RaycastAll(math::Vec2 screen_point, std::vector<RaycastResult>& out) const;

protected:
    void Enabled() override;
    void Disabled() override;
    void Update() override;

private:
    PointerEventData& Data(int id);
    void ProcessPointer(int id, math::Vec2 position, math::Vec2 delta, bool pressed, bool released, bool canceled,
                        math::Vec2 scroll);
    void ProcessDrag(PointerEventData& data);
    void Release(PointerEventData& data, GameObject* over, bool canceled);
    void HandleEnterExit(PointerEventData& data, GameObject* new_enter);
    void DeselectIfSelectionChanged(GameObject* over);
    void ReleaseAll();

    std::map<int, std::unique_ptr<PointerEventData>> pointers_;
    Ref<GameObject> selected_;
    bool selecting_ = false;
    bool warned_no_ui_system_ = false;
};

// Finding and calling handlers: `On` looks at one object, `Target` walks up to the nearest
// object with a handler, Execute calls every handler of that type on one object.
namespace events {

template <class H>
H* HandlerOn(GameObject& object) {
    if (!object.activeInHierarchy()) return nullptr;
    for (const auto& c : object.components()) {
        if (!c->IsActiveAndEnabled() || c->IsDestroyRequested()) continue;
        if (auto* h = dynamic_cast<H*>(c.get())) return h;
    }
    return nullptr;
}

template <class H>
GameObject* Target(GameObject* object) {
    for (GameObject* go = object; go;) {
        if (HandlerOn<H>(*go)) return go;
        Transform* parent = go->transform().parent();
        go = parent ? &parent->gameObject() : nullptr;
    }
    return nullptr;
}

// Calls fn(handler) on every enabled handler of type H on the object; true when there was one.
template <class H, class Fn>
bool Execute(GameObject* object, Fn&& fn) {
    if (!object || !object->activeInHierarchy()) return false;
    std::vector<Ref<Component>> handlers;
    for (const auto& c : object->components())
        if (c->IsActiveAndEnabled() && !c->IsDestroyRequested() && dynamic_cast<H*>(c.get())) handlers.emplace_back(c.get());
    for (auto& ref : handlers)
        if (Component* c = ref.Get(); c && c->IsActiveAndEnabled()) fn(*dynamic_cast<H*>(c));
    return !handlers.empty();
}

// Execute on the nearest object at or above `object` that has a handler; returns that object.
template <class H, class Fn>
GameObject* ExecuteHierarchy(GameObject* object, Fn&& fn) {
    GameObject* target = Target<H>(object);
    if (target) Execute<H>(target, fn);
    return target;
}

}  // namespace events

}  // namespace engine::ui
