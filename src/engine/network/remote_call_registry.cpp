/*
 * Keeps a process-wide table from call name to handlers and runs them on an object's components.
 * Add appends, so handlers sharing a name all get their turn, and registering the same one twice
 * runs it twice. Each handler checks the component's type itself, which lets Dispatch offer every
 * component to every handler.
 */
#include "engine/network/remote_call_registry.h"

#include <map>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {
namespace {
std::map<std::string, std::vector<RemoteCallRegistry::Handler>, std::less<>>& Handlers() {
    // Built on first use, so registration from another file's static initialiser finds a
    // constructed map.
    static std::map<std::string, std::vector<RemoteCallRegistry::Handler>, std::less<>> handlers;
    return handlers;
}
}  // namespace

void RemoteCallRegistry::Add(const std::string& name, Handler handler) { Handlers()[name].push_back(std::move(handler)); }

bool RemoteCallRegistry::IsRegistered(const std::string& name) { return Handlers().count(name) != 0; }

void RemoteCallRegistry::WarnArguments(const std::string& name, std::size_t got, std::size_t want) {
    Log::Warning("Remote call '" + name + "' dropped: its " + std::to_string(got) +
                 " arguments do not match the handler's " + std::to_string(want));
}

bool RemoteCallRegistry::Dispatch(GameObject& object, const std::string& name, const net::ValueArray& args,
                                  const RemoteCallInfo& info) {
    auto it = Handlers().find(name);
    if (it == Handlers().end()) return false;
    const std::vector<Handler> handlers = it->second;  // a handler may register more
    // Handlers may add or remove components, so the loop walks this list of references and fetches
    // each pointer again before every call.
    std::vector<Ref<Component>> components;
    for (const auto& c : object.components()) components.emplace_back(c.get());
    bool handled = false;
    for (auto& ref : components) {
        for (const auto& h : handlers) {
            Component* c = ref.Get();
            // A matching type with wrong arguments also returns true, so handled does not prove
            // that a method ran.
            if (c && h(*c, args, info)) handled = true;
        }
    }
    return handled;
}

}  // namespace engine
