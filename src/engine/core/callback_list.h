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
    std::size_t Size() const { return size_ - dead_; }

private:
    struct Entry {
        Component* component;
        std::uint64_t sequence;
    };
    // The entries of one execution order, in creation order. Kept apart so that a new
    // component joins the end of its group instead of moving every later entry (maps create
    // a hundred thousand components of a few kinds with different orders).
    struct Group {
        int order;
        std::vector<Entry> entries;
        std::size_t dead = 0;
    };
    std::uint8_t Bit() const;
    void Insert(Component& c);
    Group* FindGroup(int order);
    void Compact(Group& group);
    void MarkDead(Group& group, Entry& entry);

    Phase phase_;
    std::vector<Group> groups_;  // by order
    std::vector<Component*> pending_;
    std::size_t size_ = 0;  // entries, dead ones included
    std::size_t dead_ = 0;
    bool running_ = false;
};

}  // namespace engine
