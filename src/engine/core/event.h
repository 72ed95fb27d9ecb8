// Event<Args...>: a multicast callback list. Listeners are called in the order they were added;
// a listener may add or remove listeners (itself included) while the event runs.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Id Add(Listener listener) {
        const Id id = next_id_++;
        listeners_.push_back({id, std::move(listener)});
        return id;
    }
    void Remove(Id id) {
        for (auto& l : listeners_)
            if (l.id == id) l.fn = nullptr;
        if (depth_ == 0) Compact();
    }
    void Clear() {
        for (auto& l : listeners_) l.fn = nullptr;
        if (depth_ == 0) Compact();
    }
    std::size_t Count() const {
        std::size_t n = 0;
        for (const auto& l : listeners_) n += l.fn ? 1 : 0;
        return n;
    }

    void Invoke(Args... args) {
        ++depth_;
        const std::size_t count = listeners_.size();  // listeners added now wait for the next call
        for (std::size_t i = 0; i < count; ++i) {
            Listener fn = listeners_[i].fn;  // the vector may grow during the call
            if (fn) fn(args...);
        }
        if (--depth_ == 0) Compact();
    }

private:
    struct Entry {
        Id id;
        Listener fn;
    };
    void Compact() {
        std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
    }
    std::vector<Entry> listeners_;
    Id next_id_ = 1;
    int depth_ = 0;
};

}  // namespace engine
