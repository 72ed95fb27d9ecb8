// UiEvent: the listener list of a widget event (a button's onClick, a slider's onValueChanged).
// Listeners run in the order they were added. A listener may add or remove listeners, or destroy
// the widget, while the event runs: the run goes over the list as it was when it started. A
// listener that throws is logged and the others still run, so one bad handler cannot break a
// screen.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace engine::ui {

using ListenerId = std::uint64_t;

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Adds a listener; the id removes it again. An empty function is ignored (id 0).
    ListenerId AddListener(Listener listener) {
        if (!listener) return 0;
        const ListenerId id = next_id_++;
        listeners_.push_back({id, std::make_shared<Listener>(std::move(listener))});
        return id;
    }
    // False when no listener has this id.
    bool RemoveListener(ListenerId id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
            if (it->id == id) {
                listeners_.erase(it);
                return true;
            }
        }
        return false;
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int ListenerCount() const { return static_cast<int>(listeners_.size()); }
    bool HasListener(ListenerId id) const {
        for (const auto& e : listeners_)
            if (e.id == id) return true;
        return false;
    }

    void Invoke(Args... args) const {
        if (listeners_.empty()) return;
        const std::vector<Entry> snapshot = listeners_;
        for (const Entry& e : snapshot) {
            try {
                (*e.fn)(args...);
            } catch (const std::exception& ex) {
                Log::Exception(std::string("UI event listener failed: ") + ex.what());
            } catch (...) {
                Log::Exception("UI event listener failed");
            }
        }
    }

private:
    struct Entry {
        ListenerId id;
        std::shared_ptr<Listener> fn;
    };
    std::vector<Entry> listeners_;
    ListenerId next_id_ = 1;
};

}  // namespace engine::ui
