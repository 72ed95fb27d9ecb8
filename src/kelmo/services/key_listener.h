// KeyListener: raises an event when a watched key goes down (by default Escape, the phone's back
// key). The agent listens only while it has listeners and keys, and ignores keys while a scene
// transition runs.
#pragma once

#include <functional>
#include <vector>

#include "engine/input/key.h"
#include "kelmo/services/agent_object.h"
#include "kelmo/services/safe_event.h"

namespace Kelmo {

class KeyListener final : public AgentObject<KeyListener> {
public:
    // Makes sure the agent exists, adds the listener and enables the agent.
    static void AddOnKeyPressed(SafeEvent<engine::Key>::Listener listener);
    // Disables the agent when no listener is left.
    static void RemoveOnKeyPressed(const SafeEvent<engine::Key>::Listener& listener);
    // Watches key (once however often it is added); adds on_pressed as a listener when given.
    static void AddKey(engine::Key key, SafeEvent<engine::Key>::Listener on_pressed = {});
    // Stops watching key; with no key left the agent is disabled.
    static void RemoveKey(engine::Key key);
    // The watched keys in order.
    static std::vector<engine::Key> WatchedKeys();
    // No key is reported while `suspended` returns true (a scene is loading). Bootstrap installs
    // it from the scene loader.
    static void SetSuspendedWhile(std::function<bool()> suspended);

protected:
    void AgentCreated() override;
    void Update() override;
};

}  // namespace Kelmo
