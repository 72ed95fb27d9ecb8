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
    if ((c.unused_callbacks_ & bit) || (c.listed_callbacks_ & bit)) return;
    c.listed_callbacks_ |= bit;
    if (running_) {
        pending_.push_back(&c);
        return;
    }
    Insert(c);
}

void CallbackList::Insert(Component& c) {
    Entry e{&c, c.execution_order_, c.sequence_};
    auto less = [](const Entry& a, const Entry& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    };
    if (entries_.empty() || less(entries_.back(), e)) {
        entries_.push_back(e);
    } else {
        entries_.insert(std::upper_bound(entries_.begin(), entries_.end(), e, less), e);
    }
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
    Entry key{&c, c.execution_order_, c.sequence_};
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key, [](const Entry& a, const Entry& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });
    // A component switched off and on again before the list was compacted has a dead entry with
    // its own key in front of the live one: walk the run of equal keys to the live entry.
    while (it != entries_.end() && it->order == key.order && it->sequence == key.sequence && it->component != &c) ++it;
    if (it != entries_.end() && it->component == &c) {
        it->component = nullptr;
        ++dead_;
    }
    if (!running_ && dead_ > 64 && dead_ * 2 > entries_.size()) Compact();
}

void CallbackList::Run() {
    running_ = true;
    const std::uint8_t bit = Bit();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Component* c = entries_[i].component;
        if (!c || !c->started_) continue;
        switch (phase_) {
            case Phase::Update: c->Update(); break;
            case Phase::FixedUpdate: c->FixedUpdate(); break;
            case Phase::LateUpdate: c->LateUpdate(); break;
            case Phase::AfterFrame: c->AfterFrame(); break;
        }
        // The default body marks the callback unused: such components leave the list for good.
        if (entries_[i].component == c && (c->unused_callbacks_ & bit)) {
            c->listed_callbacks_ &= static_cast<std::uint8_t>(~bit);
            entries_[i].component = nullptr;
            ++dead_;
        }
    }
    running_ = false;
    if (dead_ > 0) Compact();
    if (!pending_.empty()) {
        std::vector<Component*> pending;
        pending.swap(pending_);
        for (Component* c : pending)
            if (c) Insert(*c);
    }
}

void CallbackList::Compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.component == nullptr; });
    dead_ = 0;
}

}  // namespace engine
