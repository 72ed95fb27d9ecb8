/*
 * Builds the state machine's data by appending to plain vectors, and answers lookups by scanning
 * those vectors for an exact name. The builder calls return references so that settings can be
 * chained onto the entry just added. States must be added before transitions that leave them,
 * since the source is looked up at once, while a destination is stored only as a name and may be
 * added later.
 */
#include "engine/animation/animator_controller.h"

#include "engine/core/log.h"

namespace engine {

AnimatorTransition& AnimatorTransition::When(std::string parameter, AnimatorConditionMode mode, float threshold) {
    // Conditions accumulate: When("A").When("B") leaves two entries, and both must hold.
    conditions.push_back(AnimatorCondition{std::move(parameter), mode, threshold});
    return *this;
}

AnimatorTransition& AnimatorTransition::AfterExitTime(float normalized_time) {
    has_exit_time = true;
    exit_time = normalized_time;
    return *this;
}

AnimatorTransition& AnimatorState::AddTransition(std::string destination) {
    AnimatorTransition t;
    t.destination = std::move(destination);
    transitions.push_back(std::move(t));
    return transitions.back();
}

AnimatorState& AnimatorController::AddState(std::string state_name, float length_seconds, bool loop) {
    // A negative length becomes 0, so -0.5 gives a zero-length clip. The name is copied here
    // because the next line still needs it.
    auto clip = std::make_shared<AnimationClip>(state_name, length_seconds < 0 ? 0 : length_seconds, loop);
    return AddState(std::move(clip), std::move(state_name));
}

AnimatorState& AnimatorController::AddState(std::shared_ptr<const AnimationClip> clip, std::string state_name) {
    AnimatorState s;
    // A null clip is replaced by a zero-length one, which keeps the state's clip non-null for the
    // name fallback below.
    if (!clip) clip = std::make_shared<AnimationClip>(state_name, 0.0f);
    // Must run before the clip is moved into the state, as an empty state name is filled from it.
    s.name = state_name.empty() ? clip->name : std::move(state_name);
    s.clip = std::move(clip);
    states.push_back(std::move(s));
    return states.back();
}

AnimatorController& AnimatorController::AddParameter(std::string parameter_name, AnimatorParameterType type) {
    AnimatorParameter p;
    p.name = std::move(parameter_name);
    p.type = type;
    parameters.push_back(std::move(p));
    return *this;
}

AnimatorController& AnimatorController::AddFloat(std::string parameter_name, float default_value) {
    AddParameter(std::move(parameter_name), AnimatorParameterType::Float);
    // AddParameter has just appended the entry, so back() is the new parameter.
    parameters.back().default_float = default_value;
    return *this;
}

AnimatorController& AnimatorController::AddInt(std::string parameter_name, int default_value) {
    AddParameter(std::move(parameter_name), AnimatorParameterType::Int);
    parameters.back().default_int = default_value;
    return *this;
}

AnimatorController& AnimatorController::AddBool(std::string parameter_name, bool default_value) {
    AddParameter(std::move(parameter_name), AnimatorParameterType::Bool);
    parameters.back().default_bool = default_value;
    return *this;
}

AnimatorController& AnimatorController::AddTrigger(std::string parameter_name) {
    return AddParameter(std::move(parameter_name), AnimatorParameterType::Trigger);
}

AnimatorTransition& AnimatorController::AddTransition(std::string_view from, std::string to) {
    for (auto& s : states)
        if (s.name == from) return s.AddTransition(std::move(to));
    Log::Warning("AnimatorController '" + name + "': no state '" + std::string(from) + "' for a transition to '" + to +
                 "'");
    // Cleared on each failed lookup so that conditions chained onto an earlier discarded
    // transition don't carry over. The caller still gets a valid object to chain on.
    discarded_ = AnimatorTransition{};
    return discarded_;
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(std::string to) {
    AnimatorTransition t;
    t.destination = std::move(to);
    any_state_transitions.push_back(std::move(t));
    return any_state_transitions.back();
}

const AnimatorState* AnimatorController::FindState(std::string_view state_name) const {
    const int i = StateIndex(state_name);
    return i < 0 ? nullptr : &states[static_cast<std::size_t>(i)];
}

// With duplicate names the lowest index wins, so a later state of the same name can't be reached
// by name.
int AnimatorController::StateIndex(std::string_view state_name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state_name) return static_cast<int>(i);
    return -1;
}

const AnimatorParameter* AnimatorController::FindParameter(std::string_view parameter_name) const {
    const int i = ParameterIndex(parameter_name);
    return i < 0 ? nullptr : &parameters[static_cast<std::size_t>(i)];
}

int AnimatorController::ParameterIndex(std::string_view parameter_name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameter_name) return static_cast<int>(i);
    return -1;
}

const AnimationClip* AnimatorController::FindClip(std::string_view clip_name) const {
    // The returned pointer is borrowed from the state's shared clip. Null clips are skipped
    // because `states` is public and can be filled without AddState.
    for (const auto& s : states)
        if (s.clip && s.clip->name == clip_name) return s.clip.get();
    return nullptr;
}

int AnimatorController::DefaultStateIndex() const {
    if (states.empty()) return -1;
    // With states Idle and Reload, "Reload" gives 1, while an empty or unmatched name falls
    // through to 0 without a warning.
    if (!default_state.empty()) {
        const int i = StateIndex(default_state);
        if (i >= 0) return i;
    }
    return 0;
}

}  // namespace engine
