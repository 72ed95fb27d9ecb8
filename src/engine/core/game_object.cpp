/*
 * Keeps an object's component list and active flags, and turns changes to them into engine calls.
 * An object counts as active only if it and all its ancestors have their own flag set, and the
 * engine hears of a change only when that combined result flips. Components reach the engine
 * through their owning object, so the members of Component defined here need game_object_, which
 * AttachComponent sets before anything is activated.
 */
#include "engine/core/game_object.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() { MarkDead(); }

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Warning("GameObject::SetLayer: layer " + std::to_string(layer) + " is outside 0..31 ('" + name_ + "')");
        return;
    }
    if (layer == layer_) return;
    layer_ = layer;
    transform_.NotifySelf();  // drawing batches are kept by layer
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().active_self_) return false;
    return true;
}

// Compares the combined state before and after the flag is stored. Under an inactive parent,
// SetActive(true) gives was = false and now = false, so the flag is kept but the engine is not
// called.
void GameObject::SetActive(bool active) {
    if (active == active_self_) return;
    const bool was = activeInHierarchy();
    active_self_ = active;
    const bool now = activeInHierarchy();
    if (was != now) engine_->ActiveChanged(*this, now);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component, int execution_order,
                                       bool disallow_multiple, const std::type_info& type) {
    if (disallow_multiple) {
        for (const auto& c : components_) {
            // Matches the exact dynamic type, so a derived component does not count as a
            // duplicate, nor does one already waiting for destruction. On refusal the new
            // component is freed with the unique_ptr.
            if (!c->IsDestroyRequested() && typeid(*c) == type) {
                Log::Warning(std::string("AddComponent: '") + name_ + "' already has a component of this kind (" +
                             type.name() + "), which allows only one");
                return nullptr;
            }
        }
    }
    Component* raw = component.get();
    // Owner, order and sequence must be in place before ActivateComponent, which may run at once
    // below.
    raw->game_object_ = this;
    raw->execution_order_ = execution_order;
    raw->sequence_ = engine_->next_sequence_++;
    components_.push_back(std::move(component));
    if (born_ && activeInHierarchy()) engine_->ActivateComponent(*raw);
    return raw;
}

void GameObject::DontDestroyOnLoad() {
    if (transform_.parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects ('" + name_ + "')");
        return;
    }
    engine_->MoveToScene(*this, engine_->scenes().PersistentScene());
}

// ---- Component members that need GameObject/Engine ----------------------------------------------

Transform& Component::transform() const { return game_object_->transform(); }
Engine& Component::engine() const { return game_object_->engine(); }
const std::string& Component::name() const { return game_object_->name(); }
const std::string& Component::tag() const { return game_object_->tag(); }
bool Component::CompareTag(const std::string& tag) const { return game_object_->CompareTag(tag); }

bool Component::IsActiveAndEnabled() const { return enabled_ && game_object_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // The new flag is kept even when this returns early; only a born, active object whose
    // component is not being destroyed has the engine act on it now.
    if (!game_object_->born_ || !game_object_->activeInHierarchy() || destroy_requested_) return;
    if (enabled) {
        game_object_->engine_->ActivateComponent(*this);
    } else {
        game_object_->engine_->DeactivateComponent(*this);
    }
}

RoutineHandle Component::StartRoutine(Routine routine) { return engine().routines().Start(*this, std::move(routine)); }
void Component::StopRoutine(const RoutineHandle& handle) { engine().routines().Stop(handle); }
// Ownership passed by StartRoutine is what lets this find the component's routines without
// handles.
void Component::StopAllRoutines() { engine().routines().StopOwnedBy(*this); }

std::uint64_t Component::Invoke(std::function<void()> fn, float delay, float repeat_rate) {
    return engine().Schedule(*this, std::move(fn), delay, repeat_rate);
}
void Component::CancelInvoke(std::uint64_t id) { engine().CancelScheduled(id); }
void Component::CancelAllInvokes() { engine().CancelScheduledOf(*this); }

}  // namespace engine
