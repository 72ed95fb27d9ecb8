// CallbackList: the enabled components that take part in one per-frame phase (Update,
// FixedUpdate, LateUpdate, AfterFrame), in execution order then creation order. Internal.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class Component;

class CallbackList {
public:
    enum class Phase : std::uint8_t { Update, FixedUpdate, LateUpdate, AfterFrame };

    explicit CallbackList(Phase phase) : phase_(phase) {}

    void Add(Component& c);
    void Remove(Component& c);
    // Calls the phase's callback on every listed, started component. Components added during
    // the run join after it; removed ones are skipped at once.
    void Run();
    std::size_t Size() const { return entries_.size() - dead_; }

private:
    struct Entry {
        Component* component;
        int order;
        std::uint64_t sequence;
    };
    std::uint8_t Bit() const;
    void Insert(Component& c);
    void Compact();

    Phase phase_;
    std::vector<Entry> entries_;
    std::vector<Component*> pending_;
    std::size_t dead_ = 0;
    bool running_ = false;
};

}  // namespace engine
