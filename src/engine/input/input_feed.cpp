/*
 * Collects input events in arrival order until the reader takes the whole batch. Push folds an
 * event into the newest queued one when both describe the same continuous motion or level.
 */
#include "engine/input/input_feed.h"

namespace engine {

// Comparing with the last event alone keeps the order intact: move, button down, move stays three
// events, so the press still happens between the two positions. Positions and axis values are
// replaced by the newer one, while scroll deltas are added, since each is a relative step.
void InputFeed::Push(InputEvent event) {
    if (!events_.empty()) {
        InputEvent& last = events_.back();
        if (auto* move = std::get_if<MouseMoveEvent>(&event)) {
            if (auto* previous = std::get_if<MouseMoveEvent>(&last)) {
                *previous = *move;
                return;
            }
        } else if (auto* pointer = std::get_if<PointerEvent>(&event); pointer && pointer->action == PointerAction::Move) {
            auto* previous = std::get_if<PointerEvent>(&last);
            if (previous && previous->action == PointerAction::Move && previous->id == pointer->id) {
                previous->position = pointer->position;
                return;
            }
        } else if (auto* axis = std::get_if<AxisEvent>(&event)) {
            auto* previous = std::get_if<AxisEvent>(&last);
            if (previous && previous->name == axis->name) {
                previous->value = axis->value;
                return;
            }
        } else if (auto* scroll = std::get_if<ScrollEvent>(&event)) {
            if (auto* previous = std::get_if<ScrollEvent>(&last)) {
                previous->delta = previous->delta + scroll->delta;
                return;
            }
        }
    }
    events_.push_back(std::move(event));
}

std::vector<InputEvent> InputFeed::TakeAll() {
    std::vector<InputEvent> taken;
    taken.swap(events_);
    return taken;
}

}  // namespace engine
