// PlayerEvents: the local player's events. OnPlayerDead is raised when the local player dies
// (vehicles listen while they exist); OnPlayerChangeState when the player sits down or stands up
// (the local PlayerManager listens while it is enabled).
//
// Each engine has its own listeners: a listener added while an engine runs (a frame, or an
// engine::Engine::Scope) hears only what is raised while that engine runs, so several clients in
// one process (tests) do not hear each other's players.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "game/play_scene/play_scene_interfaces.h"

namespace game {

// An engine::Event per engine, chosen by engine::Engine::Current() (none current: a shared one).
template <class... Args>
class PerEngineEvent {
public:
    using Listener = std::function<void(Args...)>;
    struct Id {
        const engine::Engine* engine = nullptr;
        typename engine::Event<Args...>::Id id = 0;
    };

    Id Add(Listener listener) {
        const engine::Engine* e = engine::Engine::Current();
        return {e, events_[e].Add(std::move(listener))};
    }
    void Remove(Id id) {
        auto it = events_.find(id.engine);
        if (it == events_.end()) return;
        it->second.Remove(id.id);
        if (it->second.Count() == 0) events_.erase(it);
    }
    // Listeners of the current engine.
    std::size_t Count() const {
        auto it = events_.find(engine::Engine::Current());
        return it == events_.end() ? 0 : it->second.Count();
    }
    void Invoke(Args... args) {
        auto it = events_.find(engine::Engine::Current());
        if (it != events_.end()) it->second.Invoke(args...);
    }

private:
    std::map<const engine::Engine*, engine::Event<Args...>> events_;
};

class PlayerEvents {
public:
    using PlayerDead = std::function<void()>;
    using PlayerChangeState = std::function<void(IPlayerManager::PlayerState state)>;

    static PerEngineEvent<> OnPlayerDead;
    static PerEngineEvent<IPlayerManager::PlayerState> OnPlayerChangeState;

    // Raise the events; with no listener nothing happens.
    static void OnPlayerDeadEvent();
    static void OnChangePlayerStateEvent(IPlayerManager::PlayerState state);
};

}  // namespace game
