// SafeEvent<Args...>: the framework's multicast event. A listener is added once however often it
// is added (same delegate identity, see Delegate); a listener that throws is logged with the
// prefix "SafeEvent" and removed for good, and the other listeners are still called.
#pragma once

#include <algorithm>
#include <vector>

#include "kelmo/utility/catched_exception.h"
#include "kelmo/utility/delegate.h"

namespace Kelmo {

template <class... Args>
class SafeEvent {
public:
    using Listener = Utility::Delegate<void(Args...)>;

    SafeEvent() = default;
    // An event holding one listener.
    SafeEvent(Listener listener) { *this += std::move(listener); }

    // Appends the listener unless an equal one is listed; an empty listener is ignored.
    SafeEvent& operator+=(Listener listener) {
        if (!listener) return *this;
        if (std::find(list_.begin(), list_.end(), listener) == list_.end()) list_.push_back(std::move(listener));
        return *this;
    }
    // Removes the first equal listener.
    SafeEvent& operator-=(const Listener& listener) {
        auto it = std::find(list_.begin(), list_.end(), listener);
        if (it != list_.end()) list_.erase(it);
        return *this;
    }
    bool Contains(const Listener& listener) const {
        return std::find(list_.begin(), list_.end(), listener) != list_.end();
    }

    // Calls every listener in order. A listener may add or remove listeners while it runs: removed
    // ones that were not called yet are skipped, added ones wait for the next Invoke.
    void Invoke(Args... args) {
        const std::vector<Listener> walk = list_;
        for (const Listener& listener : walk) {
            if (!Contains(listener)) continue;
            try {
                listener(args...);
            } catch (...) {
                CatchedException::LogCurrent("SafeEvent");
                *this -= listener;
            }
        }
    }
    // Empties the list first (listeners added during the calls land in the new list), then calls
    // every listener of the old list in order; failures are logged and the walk goes on.
    void InvokeAndClear(Args... args) {
        if (list_.empty()) return;
        std::vector<Listener> old;
        old.swap(list_);
        for (const Listener& listener : old) {
            try {
                listener(args...);
            } catch (...) {
                CatchedException::LogCurrent("SafeEvent");
            }
        }
    }

    void Clear() { list_.clear(); }
    int Count() const { return static_cast<int>(list_.size()); }
    std::vector<Listener> CopyToList() const { return list_; }
    std::vector<Listener> GetInvocationList() const { return list_; }
    explicit operator bool() const { return !list_.empty(); }

private:
    std::vector<Listener> list_;
};

}  // namespace Kelmo
