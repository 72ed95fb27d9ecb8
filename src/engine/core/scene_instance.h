// SceneInstance<T>: the static `Instance` of a scene manager ("GameManager.Instance"), kept per
// engine so that several engines in one process (tests with several clients) each see their own.
//
//   class GameManager : public engine::Component {
//   public:
//       static engine::SceneInstance<GameManager> Instance;
//   protected:
//       void Created() override { Instance.Set(this); }
//   };
//   engine::SceneInstance<GameManager> GameManager::Instance;   // in the .cpp
//
// Reads resolve through Engine::Current() (the engine running the frame, or the one an
// Engine::Scope names); with no current engine there is none. A destroyed instance reads as none.
#pragma once

#include <map>

#include "engine/core/engine.h"
#include "engine/core/ref.h"

namespace engine {

template <class T>
class SceneInstance {
public:
    void Set(T* instance) {
        if (!instance) return;
        by_engine_[&instance->engine()] = Ref<T>(instance);
    }
    // Clears the slot if it still holds `instance` (call from Destroyed).
    void Clear(T* instance) {
        for (auto it = by_engine_.begin(); it != by_engine_.end();) {
            if (it->second.Get() == instance || !it->second) {
                it = by_engine_.erase(it);
            } else {
                ++it;
            }
        }
    }

    T* Get() const {
        Engine* e = Engine::Current();
        if (!e) return nullptr;
        auto it = by_engine_.find(e);
        return it == by_engine_.end() ? nullptr : it->second.Get();
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    std::map<const Engine*, Ref<T>> by_engine_;
};

}  // namespace engine
