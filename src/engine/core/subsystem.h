// Subsystem: a module that plugs into the engine's frame (physics, rendering, audio, network)
// without the core knowing it. Hooks run in the order subsystems were added.
#pragma once

namespace engine {

class Engine;
class GameObject;
class Scene;

class Subsystem {
public:
    explicit Subsystem(Engine& engine) : engine_(engine) {}
    virtual ~Subsystem() = default;
    Subsystem(const Subsystem&) = delete;
    Subsystem& operator=(const Subsystem&) = delete;

    Engine& engine() const { return engine_; }

    virtual void NetworkPump() {}                   // first in the frame
    virtual void FixedStep(float step_seconds) { (void)step_seconds; }  // after components' FixedUpdate
    virtual void EndOfFrame() {}                    // after LateUpdate and end-of-frame routines
    virtual void Render() {}                        // last in the frame
    virtual void SceneLoaded(Scene& scene) { (void)scene; }
    virtual void SceneUnloading(Scene& scene) { (void)scene; }
    virtual void ObjectDestroying(GameObject& object) { (void)object; }  // before it is freed

private:
    Engine& engine_;
};

}  // namespace engine
