// AgentObject<T>: the base of the framework's persistent singleton components (services that live
// on the service container). There is at most one live agent of each kind per engine: a second
// one, e.g. placed in a scene, destroys itself when it is created.
#pragma once

#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "kelmo/services/service_container.h"
#include "kelmo/utility/type_name.h"

namespace Kelmo {

namespace detail {
engine::Component* GetAgent(std::type_index type);
void SetAgent(std::type_index type, engine::Component* agent);
// Loads the template at path; nullptr (with the warning "<type>: Prefab not found to path <path>").
std::shared_ptr<const engine::Template> LoadAgentTemplate(std::string_view type_name, std::string_view path);
}  // namespace detail

class AgentObjectBase : public engine::Component {
public:
    // Destroys obj (after delay seconds of game time), except the service container itself: that is
    // refused with the error "It is impossible to destroy a service container!".
    static void Destroy(engine::GameObject* obj, float delay = 0);
};

template <class T>
class AgentObject : public AgentObjectBase {
public:
    // The live agent, or nullptr.
    static T* Instance() { return static_cast<T*>(detail::GetAgent(typeid(T))); }
    static bool Exists() { return Instance() != nullptr; }

    // Makes sure the agent exists: a bare T on the service container when there is none.
    static T* CheckAgent() {
        if (T* agent = Instance()) return agent;
        ServiceContainer::AddComponent<T>();
        return Instance();
    }
    // True when there is an agent or one could be made from the template at path (a copy under
    // the container); false with a warning when the template is missing.
    static bool CheckAgent(std::string_view path) {
        if (Instance()) return true;
        auto tmpl = detail::LoadAgentTemplate(Utility::ShortTypeName(typeid(T)), path);
        if (!tmpl) return false;
        ServiceContainer::Instantiate(tmpl);
        return true;
    }
    // The same under the service canvas; first_place puts the copy below its siblings.
    static bool CheckUIAgent(std::string_view path, bool first_place) {
        if (Instance()) return true;
        auto tmpl = detail::LoadAgentTemplate(Utility::ShortTypeName(typeid(T)), path);
        if (!tmpl) return false;
        ServiceContainer::InstantiateUI(tmpl, first_place);
        return true;
    }

protected:
    // Called on the agent once it is the agent (not on a duplicate that removes itself).
    virtual void AgentCreated() {}
    // Called on the agent when it is destroyed.
    virtual void AgentDestroyed() {}

    void Created() final {
        engine::Component* current = detail::GetAgent(typeid(T));
        if (current && current != this) {
            duplicate_ = true;
            SetEnabled(false);
            engine().Destroy(this);
            return;
        }
        detail::SetAgent(typeid(T), this);
        AgentCreated();
    }
    void Destroyed() final {
        if (duplicate_) return;
        if (detail::GetAgent(typeid(T)) == this) {
            AgentDestroyed();
            detail::SetAgent(typeid(T), nullptr);
        }
    }
    bool IsDuplicate() const { return duplicate_; }

private:
    bool duplicate_ = false;
};

}  // namespace Kelmo
