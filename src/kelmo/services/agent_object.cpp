/*
 * Maps a component's type to its live agent, one table per runtime; AgentObject<T> queries it
 * before creating an agent and updates it as components are created and destroyed. With no current
 * runtime, lookups give nullptr and registrations are dropped.
 */
#include "kelmo/services/agent_object.h"

#include <map>

#include "engine/core/log.h"
#include "kelmo/services/kelmo_runtime.h"

namespace Kelmo {
namespace {

struct AgentState {
    std::map<std::type_index, engine::Ref<engine::Component>> agents;
};

}  // namespace

namespace detail {

engine::Component* GetAgent(std::type_index type) {
    AgentState* s = KelmoRuntime::CurrentState<AgentState>();
    if (!s) return nullptr;
    auto it = s->agents.find(type);
    return it == s->agents.end() ? nullptr : it->second.Get();
}

void SetAgent(std::type_index type, engine::Component* agent) {
    AgentState* s = KelmoRuntime::CurrentState<AgentState>();
    if (!s) return;
    // AgentObject passes nullptr when its agent is destroyed; erasing the entry lets a later
    // component of that type register.
    if (agent) {
        s->agents[type] = agent;
    } else {
        s->agents.erase(type);
    }
}

std::shared_ptr<const engine::Template> LoadAgentTemplate(std::string_view type_name, std::string_view path) {
    KelmoRuntime* rt = KelmoRuntime::Current();
    // A missing runtime takes the same path as a missing template: the warning and nullptr.
    auto tmpl = rt ? rt->engine().resources().LoadTemplate(path) : nullptr;
    if (!tmpl) {
        engine::Log::Warning(std::string(type_name) + ": Prefab not found to path " + std::string(path));
    }
    return tmpl;
}

}  // namespace detail

void AgentObjectBase::Destroy(engine::GameObject* obj, float delay) {
    if (!obj) return;
    if (ServiceContainer::IsContainer(obj)) {
        engine::Log::Error("It is impossible to destroy a service container!");
        return;
    }
    obj->engine().Destroy(obj, delay);
}

}  // namespace Kelmo
