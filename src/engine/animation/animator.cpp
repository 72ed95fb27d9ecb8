/*
 * Runs a state machine over a shared, constant controller; the current state, its time and the
 * parameter values live in the animator. Each Advance() reports a pending entry, moves the state
 * time on, fires the clip events it passed, updates the behaviours, takes at most one transition
 * and then writes the pose. Listeners and behaviours may call back into the animator, replace its
 * controller or destroy it. So code that notifies holds a Ref to the animator and a copy of the
 * controller pointer, and compares change_count_ before and after each call. When the count has
 * moved, the outer call gives up, because the nested one has already decided the state.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Stands in when there is no current state, since currentStateName() returns a reference and needs
// an object that outlives the call.
const std::string kEmpty;

// Most events a single update reports; a tiny looping clip under a long frame would otherwise
// report thousands.
constexpr int kMaxEventsPerUpdate = 128;

const char* TypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float: return "Float";
        case AnimatorParameterType::Int: return "Int";
        case AnimatorParameterType::Bool: return "Bool";
        case AnimatorParameterType::Trigger: return "Trigger";
    }
    return "?";
}

}  // namespace

// ---- controller and parameters ---------------------------------------------------------------

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    // Tells a notification loop that is still running further up the stack that its state is out
    // of date.
    ++change_count_;
    ResetParameters();
    current_ = controller_ ? controller_->DefaultStateIndex() : -1;
    state_time_ = 0;
    stopped_ = false;
    // The entry into the default state is not reported here but by the next Advance(), so
    // listeners added after this call still hear it.
    entry_pending_ = current_ >= 0;
    // Both caches hold results of child lookups by path; clearing them makes Bind() search the
    // hierarchy again.
    bindings_.clear();
    unbound_.clear();
}

void Animator::ResetParameters() {
    values_.clear();
    if (!controller_) return;
    // values_ runs parallel to the controller's parameters: the same index means the same
    // parameter in both.
    values_.resize(controller_->parameters.size());
    for (std::size_t i = 0; i < values_.size(); ++i) {
        const AnimatorParameter& p = controller_->parameters[i];
        values_[i].f = p.default_float;
        values_[i].i = p.default_int;
        // Only a Bool takes default_bool; a Trigger starts unset.
        values_[i].b = p.type == AnimatorParameterType::Bool && p.default_bool;
    }
}

void Animator::WarnOnce(const std::string& key, const std::string& message) const {
    // insert() reports true only for a new key, so a call repeated every frame logs a single line.
    // The prefixes such as "p:" and "t:" keep different problems with the same name apart.
    if (warned_.insert(key).second) Log::Warning(message);
}

// Gives the index into values_, or -1 after a warning when the name is unknown or has another
// type. Without a controller it gives -1 silently. The setters then do nothing and the getters
// return zero or false.
int Animator::FindParameter(std::string_view name, AnimatorParameterType type, bool is_read) const {
    if (!controller_) return -1;
    const int index = controller_->ParameterIndex(name);
    if (index < 0) {
        WarnOnce("p:" + std::string(name),
                 "Animator '" + gameObject().name() + "': parameter '" + std::string(name) + "' does not exist");
        return -1;
    }
    const AnimatorParameterType actual = controller_->parameters[static_cast<std::size_t>(index)].type;
    // GetBool() may look at a trigger to see whether it is still set, but SetBool() on a trigger
    // is turned down.
    const bool bool_read_of_trigger =
        is_read && type == AnimatorParameterType::Bool && actual == AnimatorParameterType::Trigger;
    if (actual != type && !bool_read_of_trigger) {
        WarnOnce("t:" + std::string(name), "Animator '" + gameObject().name() + "': parameter '" + std::string(name) +
                                               "' is a " + TypeName(actual) + ", not a " + TypeName(type));
        return -1;
    }
    return index;
}

void Animator::SetFloat(std::string_view name, float value) {
    const int i = FindParameter(name, AnimatorParameterType::Float, false);
    if (i >= 0) values_[static_cast<std::size_t>(i)].f = value;
}

void Animator::SetInteger(std::string_view name, int value) {
    const int i = FindParameter(name, AnimatorParameterType::Int, false);
    if (i >= 0) values_[static_cast<std::size_t>(i)].i = value;
}

void Animator::SetBool(std::string_view name, bool value) {
    const int i = FindParameter(name, AnimatorParameterType::Bool, false);
    if (i >= 0) values_[static_cast<std::size_t>(i)].b = value;
}

// The trigger stays set over any number of updates until a transition that tests it fires,
// ResetTrigger() clears it or the parameters are reset.
void Animator::SetTrigger(std::string_view name) {
    const int i = FindParameter(name, AnimatorParameterType::Trigger, false);
    if (i >= 0) values_[static_cast<std::size_t>(i)].b = true;
}

void Animator::ResetTrigger(std::string_view name) {
    const int i = FindParameter(name, AnimatorParameterType::Trigger, false);
    if (i >= 0) values_[static_cast<std::size_t>(i)].b = false;
}

float Animator::GetFloat(std::string_view name) const {
    const int i = FindParameter(name, AnimatorParameterType::Float, true);
    return i >= 0 ? values_[static_cast<std::size_t>(i)].f : 0.0f;
}

int Animator::GetInteger(std::string_view name) const {
    const int i = FindParameter(name, AnimatorParameterType::Int, true);
    return i >= 0 ? values_[static_cast<std::size_t>(i)].i : 0;
}

bool Animator::GetBool(std::string_view name) const {
    const int i = FindParameter(name, AnimatorParameterType::Bool, true);
    return i >= 0 && values_[static_cast<std::size_t>(i)].b;
}

bool Animator::HasParameter(std::string_view name) const {
    return controller_ && controller_->ParameterIndex(name) >= 0;
}

// ---- states ----------------------------------------------------------------------------------

const AnimatorState* Animator::Current() const {
    if (!controller_ || current_ < 0) return nullptr;
    return &controller_->states[static_cast<std::size_t>(current_)];
}

bool Animator::HasState(std::string_view state_name) const {
    return controller_ && controller_->StateIndex(state_name) >= 0;
}

void Animator::Play(std::string_view state_name, float normalized_time) {
    if (!controller_) return;
    const int index = controller_->StateIndex(state_name);
    if (index < 0) {
        WarnOnce("s:" + std::string(state_name),
                 "Animator '" + gameObject().name() + "': no state named '" + std::string(state_name) + "'");
        return;
    }
    stopped_ = false;
    // Enter() runs listeners, which may destroy this animator, so `alive` is tested before the
    // pose is written.
    Ref<Animator> alive(this);
    // normalized_time is a fraction of the state's length: 0.5 of a 1.2 s state starts at 0.6 s.
    // Events before that point are not fired.
    const float start = std::max(0.0f, normalized_time) * controller_->states[static_cast<std::size_t>(index)].length();
    // The pose is written at once instead of at the next update. When Enter() gives false, a
    // listener has already moved the animator elsewhere and this pose would be the wrong one.
    if (Enter(index, start) && alive) ApplyPose();
}

void Animator::Stop() { stopped_ = true; }

// Starts the same controller afresh: default parameters, default state and new child lookups. The
// state that was playing gets no exit notification.
void Animator::Rebind() {
    auto controller = controller_;
    SetController(std::move(controller));
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const {
    AnimatorStateInfo info;
    const AnimatorState* s = Current();
    if (!s) return info;
    info.name = s->name;
    info.length = s->length();
    info.speed = s->speed;
    info.loop = s->loop();
    // Not wrapped or clamped: 3 s into a 2 s state gives 1.5, so the whole part counts finished
    // passes of a looping state. A state of zero length counts as finished.
    info.normalizedTime = info.length > 0 ? state_time_ / info.length : 1.0f;
    return info;
}

const std::string& Animator::currentStateName() const {
    const AnimatorState* s = Current();
    return s ? s->name : kEmpty;
}

float Animator::currentNormalizedTime() const { return GetCurrentAnimatorStateInfo().normalizedTime; }

const AnimationClip* Animator::FindClip(std::string_view clip_name) const {
    return controller_ ? controller_->FindClip(clip_name) : nullptr;
}

float Animator::GetClipLength(std::string_view clip_name) const {
    const AnimationClip* clip = FindClip(clip_name);
    // -1 marks a missing clip, since 0 is a valid length.
    return clip ? clip->length : -1.0f;
}

// ---- listeners -------------------------------------------------------------------------------

Animator::ListenerId Animator::OnStateEntered(std::string state_name, StateListener listener) {
    const ListenerId id = next_listener_++;
    listeners_.push_back({id, ListenerKind::Entered, std::move(state_name), std::move(listener), {}});
    return id;
}

Animator::ListenerId Animator::OnStateExited(std::string state_name, StateListener listener) {
    const ListenerId id = next_listener_++;
    listeners_.push_back({id, ListenerKind::Exited, std::move(state_name), std::move(listener), {}});
    return id;
}

Animator::ListenerId Animator::OnEvent(std::string event_name, EventListener listener) {
    const ListenerId id = next_listener_++;
    listeners_.push_back({id, ListenerKind::Event, std::move(event_name), {}, std::move(listener)});
    return id;
}

void Animator::RemoveListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

// Calls the state's behaviours first, then the listeners registered for its name. False means that
// one of them destroyed the animator or changed its state, and the caller has to stop without
// touching the state again.
bool Animator::NotifyState(ListenerKind kind, const AnimatorState& state) {
    Ref<Animator> alive(this);
    const std::uint64_t changes = change_count_;
    const AnimatorStateInfo info = GetCurrentAnimatorStateInfo();
    auto still_here = [&] { return alive && change_count_ == changes; };
    // The state may belong to a controller a listener replaces; keep it alive for the loop.
    const auto keep = controller_;
    for (const auto& behaviour : state.behaviours) {
        if (!behaviour) continue;
        if (kind == ListenerKind::Entered) behaviour->OnStateEnter(*this, info);
        if (kind == ListenerKind::Exited) behaviour->OnStateExit(*this, info);
        if (!still_here()) return false;
    }
    // Copied out first, because a listener may add or remove listeners while this loop runs; such
    // a change counts from the next notification on.
    std::vector<StateListener> matching;
    for (const auto& l : listeners_)
        if (l.kind == kind && l.name == state.name) matching.push_back(l.state_fn);
    for (auto& fn : matching) {
        if (fn) fn(*this, info);
        if (!still_here()) return false;
    }
    return true;
}

bool Animator::FireEvents(const AnimatorState& state, float from, float to) {
    // Also covers an animator that stands still: with no time passed, `from` equals `to` and
    // nothing is due.
    if (to <= from || !state.clip || state.clip->events.empty()) return true;
    const AnimationClip& clip = *state.clip;
    // Every event time in [from, to), looping clips repeating theirs each pass.
    std::vector<std::pair<float, const AnimationEvent*>> due;
    for (const AnimationEvent& e : clip.events) {
        if (clip.loop && clip.length > 0) {
            // The first repeat at or after `from`. For an event at 0.5 s in a 2 s loop and the
            // range 3 to 5, ceil(2.5 / 2) = 2 passes give 0.5 + 4 = 4.5, which is due; the next,
            // 6.5, is not.
            float t = e.time + std::ceil((from - e.time) / clip.length) * clip.length;
            if (t < from) t += clip.length;  // rounding
            for (; t < to && static_cast<int>(due.size()) < kMaxEventsPerUpdate; t += clip.length) due.emplace_back(t, &e);
        } else if (from <= e.time && e.time < to) {
            due.emplace_back(e.time, &e);
        }
    }
    if (due.empty()) return true;
    // Stable, so events at the same time fire in the order the clip lists them.
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    Ref<Animator> alive(this);
    const std::uint64_t changes = change_count_;
    const auto keep = controller_;
    for (const auto& [time, event] : due) {
        std::vector<EventListener> matching;
        // A listener with an empty name hears each event; state listeners have no such wildcard.
        for (const auto& l : listeners_)
            if (l.kind == ListenerKind::Event && (l.name.empty() || l.name == event->name)) matching.push_back(l.event_fn);
        for (auto& fn : matching) {
            if (fn) fn(*this, *event);
            // If a listener changes the state, for instance through Play(), the events still
            // waiting belong to the old state and are dropped.
            if (!alive || change_count_ != changes) return false;
        }
    }
    return true;
}

// Leaves the current state and enters `index`, notifying both sides. False means that a listener
// took over or destroyed the animator.
bool Animator::Enter(int index, float start_seconds) {
    Ref<Animator> alive(this);
    const auto keep = controller_;
    // A state whose entry was never reported gets no exit either, so listeners see the two in
    // pairs.
    if (const AnimatorState* old = Current(); old && !entry_pending_) {
        // Counted before the exit is reported, so that outer loops notice it, while NotifyState()
        // takes its own snapshot afterwards and reacts only to further changes.
        ++change_count_;
        // An exit listener that plays another state wins; this entry is then abandoned.
        if (!NotifyState(ListenerKind::Exited, *old)) return false;
    }
    entry_pending_ = false;
    current_ = index;
    state_time_ = start_seconds;
    ++change_count_;
    return NotifyState(ListenerKind::Entered, *Current()) && alive;
}

// ---- update ----------------------------------------------------------------------------------

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const int index = controller_->ParameterIndex(c.parameter);
        if (index < 0) {
            WarnOnce("c:" + c.parameter, "Animator '" + gameObject().name() + "': a transition tests parameter '" +
                                             c.parameter + "', which does not exist");
            // A condition on an unknown parameter blocks its transition instead of being skipped.
            return false;
        }
        const AnimatorParameter& p = controller_->parameters[static_cast<std::size_t>(index)];
        const ParameterValue& v = values_[static_cast<std::size_t>(index)];
        // Each type is compared as a float, with Bool and Trigger as 1 or 0, so the modes below
        // work on any of them.
        float number = 0;
        switch (p.type) {
            case AnimatorParameterType::Float: number = v.f; break;
            case AnimatorParameterType::Int: number = static_cast<float>(v.i); break;
            case AnimatorParameterType::Bool:
            case AnimatorParameterType::Trigger: number = v.b ? 1.0f : 0.0f; break;
        }
        bool holds = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: holds = number != 0; break;
            case AnimatorConditionMode::IfNot: holds = number == 0; break;
            case AnimatorConditionMode::Greater: holds = number > c.threshold; break;
            case AnimatorConditionMode::Less: holds = number < c.threshold; break;
            case AnimatorConditionMode::Equals: holds = number == c.threshold; break;
            case AnimatorConditionMode::NotEqual: holds = number != c.threshold; break;
        }
        if (!holds) return false;
    }
    return true;
}

// Clears only the triggers this transition tests; others stay set for later ones.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions) {
        const int index = controller_->ParameterIndex(c.parameter);
        if (index >= 0 && controller_->parameters[static_cast<std::size_t>(index)].type == AnimatorParameterType::Trigger)
            values_[static_cast<std::size_t>(index)].b = false;
    }
}

void Animator::Update() {
    const GameTime& t = engine().time();
    Advance(updateMode == AnimatorUpdateMode::UnscaledTime ? t.UnscaledDelta() : t.Delta());
}

void Animator::Advance(float seconds) {
    // *Current() is used without a test below, so isPlaying() has to be false when there is no
    // current state.
    if (!isPlaying()) return;
    Ref<Animator> alive(this);
    const auto keep = controller_;  // listeners may replace the controller
    if (entry_pending_) {
        entry_pending_ = false;
        // If an entry listener changes the state, the rest of this step is given up and the new
        // state starts moving with the next update.
        if (!NotifyState(ListenerKind::Entered, *Current())) return;
    }

    const AnimatorState& state = *Current();
    // The state's speed times the animator's own; a negative product stops playback, as time never
    // runs backwards here.
    const float rate = std::max(0.0f, state.speed * speed);
    const float before = state_time_;
    // Keeps growing past the clip's length. FireEvents() needs this to tell the passes of a loop
    // apart, and ApplyPose() wraps it for sampling.
    state_time_ += std::max(0.0f, seconds) * rate;
    if (!FireEvents(state, before, state_time_)) return;
    if (!state.behaviours.empty()) {
        const std::uint64_t changes = change_count_;
        const AnimatorStateInfo info = GetCurrentAnimatorStateInfo();
        for (const auto& behaviour : state.behaviours) {
            if (behaviour) behaviour->OnStateUpdate(*this, info);
            if (!alive || change_count_ != changes) return;
        }
    }

    // One transition per update: the first whose conditions hold, any-state ones first.
    const float length = state.length();
    // A state of zero length counts as played through, so an exit time of 1 is reached in its
    // first update.
    const float normalized = length > 0 ? state_time_ / length : 1.0f;
    // Gives 1 when the transition was taken, 0 when it does not apply, and -1 when a listener took
    // over during it.
    auto try_fire = [&](const AnimatorTransition& tr, bool from_any) -> int {
        // With neither a condition nor an exit time there is nothing to wait for, and such a
        // transition is never taken.
        if (tr.conditions.empty() && !tr.has_exit_time) return 0;
        const int dest = controller_->StateIndex(tr.destination);
        if (dest < 0) {
            WarnOnce("d:" + tr.destination, "Animator '" + gameObject().name() + "': a transition leads to '" +
                                                tr.destination + "', which is not a state");
            return 0;
        }
        if (from_any && dest == current_ && !tr.can_transition_to_self) return 0;
        // Compared with the unwrapped time, so an exit time of 2.5 waits for two and a half passes
        // of a looping state.
        if (tr.has_exit_time && normalized < tr.exit_time) return 0;
        if (!ConditionsHold(tr)) return 0;
        // Done before Enter(), so a trigger that an exit or entry listener sets again is kept for
        // the next transition.
        ConsumeTriggers(tr);
        // Time played past the exit point carries into the destination, so a chain of timed
        // states keeps its total length whatever the frame rate.
        float carried_seconds = 0;
        // Dividing by the rate turns state time back into update time. With length 1, exit time 1,
        // rate 2 and state time 1.5, the carry is 0.5 / 2 = 0.25 s; a destination at rate 0.5 then
        // starts 0.125 s in.
        if (tr.has_exit_time && rate > 0) carried_seconds = (state_time_ - tr.exit_time * length) / rate;
        const AnimatorState& next = controller_->states[static_cast<std::size_t>(dest)];
        const float next_rate = std::max(0.0f, next.speed * speed);
        const float start = tr.offset * next.length();
        const float start_time = start + std::max(0.0f, carried_seconds) * next_rate;
        if (!Enter(dest, start_time)) return -1;
        // The next update starts counting at start_time, so events inside the carried stretch have
        // to be fired now or they would be lost.
        if (!FireEvents(next, start, start_time)) return -1;
        return 1;
    };
    int fired = 0;
    // Both loops stop at the first result that is not 0. That includes -1, after which the current
    // state may be another one.
    for (const auto& tr : controller_->any_state_transitions)
        if ((fired = try_fire(tr, true)) != 0) break;
    if (fired == 0)
        for (const auto& tr : state.transitions)
            if ((fired = try_fire(tr, false)) != 0) break;
    // After -1 another call has set the state, and its pose must not be overwritten from here.
    if (fired < 0 || !alive) return;
    ApplyPose();
}

// ---- pose ------------------------------------------------------------------------------------

Transform* Animator::Bind(const std::string& path) {
    if (path.empty()) return &transform();
    if (auto it = bindings_.find(path); it != bindings_.end()) {
        // The Ref gives null once the child is destroyed; the entry is then dropped and the path
        // searched again, which finds a replacement of the same name.
        if (GameObject* go = it->second.Get()) return &go->transform();
        bindings_.erase(it);
    }
    // A path that was not found is not tried again, so a child added later stays unanimated until
    // SetController() or Rebind() clears the set.
    if (unbound_.count(path)) return nullptr;
    Transform* found = transform().Find(path);
    if (!found) {
        unbound_.insert(path);
        return nullptr;
    }
    bindings_.emplace(path, Ref<GameObject>(&found->gameObject()));
    return found;
}

void Animator::ApplyPose() {
    const AnimatorState* s = Current();
    // A state without tracks writes nothing, so the object keeps the pose it had.
    if (!s || !s->clip || s->clip->tracks.empty()) return;
    const float t = s->clip->LocalTime(state_time_);
    // Tracks whose child is missing are skipped and the others still apply.
    for (const TransformTrack& track : s->clip->tracks)
        if (Transform* target = Bind(track.path)) track.Apply(*target, t);
}

}  // namespace engine
