#include "engine/core/callback_list.h"

#include <algorithm>

#include "engine/core/component.h"

namespace engine {

std::uint8_t CallbackList::Bit() const {
    switch (phase_) {
        case Phase::Update: return Component::kUpdateBit;
        case Phase::FixedUpdate: return Component::kFixedUpdateBit;
        case Phase::LateUpdate: return Component::kLateUpdateBit;
        case Phase::AfterFrame: return Component::kAfterFrameBit;
    }
    return 0;
}

void CallbackList::Add(Component& c) {
    const std::uint8_t bit = Bit();
    // Skips components already found not to override this callback, and those already listed or
    // pending, so repeated calls add nothing.
    if ((c.unused_callbacks_ & bit) || (c.listed_callbacks_ & bit)) return;
    c.listed_callbacks_ |= bit;
    if (running_) {
        pending_.push_back(&c);
        return;
    }
    Insert(c);
}

CallbackList::Group* CallbackList::FindGroup(int order) {
    auto it = std::lower_bound(groups_.begin(), groups_.end(), order, [](const Group& g, int o) { return g.order < o; });
    return it != groups_.end() && it->order == order ? &*it : nullptr;
}

void CallbackList::Insert(Component& c) {
    const int order = c.execution_order_;
    Group* group = FindGroup(order);
    if (!group) {
        auto it = std::lower_bound(groups_.begin(), groups_.end(), order, [](const Group& g, int o) { return g.order < o; });
        group = &*groups_.insert(it, Group{order, {}, 0});
    }
    Entry e{&c, c.sequence_};
    auto& entries = group->entries;
    if (entries.empty() || entries.back().sequence < e.sequence) {
        entries.push_back(e);
    } else {
        entries.insert(std::upper_bound(entries.begin(), entries.end(), e,
                                        [](const Entry& a, const Entry& b) { return a.sequence < b.sequence; }),
                       e);
    }
    ++size_;
}

void CallbackList::MarkDead(Group& group, Entry& entry) {
    entry.component = nullptr;
    ++group.dead;
    ++dead_;
}

void CallbackList::Remove(Component& c) {
    const std::uint8_t bit = Bit();
    if (!(c.listed_callbacks_ & bit)) return;
    c.listed_callbacks_ &= static_cast<std::uint8_t>(~bit);
    auto pit = std::find(pending_.begin(), pending_.end(), &c);
    if (pit != pending_.end()) {
        *pit = nullptr;
        return;
    }
    Group* group = FindGroup(c.execution_order_);
    if (!group) return;
    auto& entries = group->entries;
    auto it = std::lower_bound(entries.begin(), entries.end(), c.sequence_,
                               [](const Entry& a, std::uint64_t s) { return a.sequence < s; });
    // A component switched off and on again before the list was compacted has a dead entry with
    // its own key in front of the live one: walk the run of equal keys to the live entry.
    while (it != entries.end() && it->sequence == c.sequence_ && it->component != &c) ++it;
    if (it != entries.end() && it->component == &c) MarkDead(*group, *it);
    if (!running_) Compact(*group);
}

void CallbackList::Run() {
    running_ = true;
    const std::uint8_t bit = Bit();
    // Groups are neither added nor removed while running: new components wait in pending_.
    for (Group& group : groups_) {
        for (std::size_t i = 0; i < group.entries.size(); ++i) {
            Component* c = group.entries[i].component;
            if (!c || !c->started_) continue;
            switch (phase_) {
                case Phase::Update: c->Update(); break;
                case Phase::FixedUpdate: c->FixedUpdate(); break;
                case Phase::LateUpdate: c->LateUpdate(); break;
                case Phase::AfterFrame: c->AfterFrame(); break;
            }
            // The default body marks the callback unused: such components leave the list for good.
            if (group.entries[i].component == c && (c->unused_callbacks_ & bit)) {
                c->listed_callbacks_ &= static_cast<std::uint8_t>(~bit);
                MarkDead(group, group.entries[i]);
            }
        }
    }
    running_ = false;
    for (Group& group : groups_) Compact(group);
    std::erase_if(groups_, [](const Group& g) { return g.entries.empty(); });
    if (!pending_.empty()) {
        std::vector<Component*> pending;
        pending.swap(pending_);
        for (Component* c : pending)
            if (c) Insert(*c);
    }
}

// Dead entries are skipped when running; a group is compacted once they are many and at least
// half of it, so that a frame in which a few components leave costs by those few.
void CallbackList::Compact(Group& group) {
    if (group.dead == 0) return;
    if (group.dead < group.entries.size() && (group.dead <= 64 || group.dead * 2 <= group.entries.size())) return;
    std::erase_if(group.entries, [](const Entry& e) { return e.component == nullptr; });
    size_ -= group.dead;
    dead_ -= group.dead;
    group.dead = 0;
}

}  // namespace engine
