// AnimatorController: the state machine an Animator runs, as plain data that a template builder
// fills (and that may be registered as a resource, "Animators/Weapon", and shared by every copy).
//
//   auto c = std::make_shared<engine::AnimatorController>();
//   c->AddParameter("Reload_b", engine::AnimatorParameterType::Bool);
//   c->AddState("Idle", 1.0f, /*loop=*/true);
//   c->AddState("Reload", 1.2f);
//   c->AddTransition("Idle", "Reload").When("Reload_b");
//   c->AddTransition("Reload", "Idle").AfterExitTime(1.0f);   // the state's length ends it
//
// The machine has one layer. The first state added is the default unless `default_state` names
// another. References returned by the Add... builders stay valid until the next Add of the same
// kind (they point into the vectors below).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.h"

namespace engine {

class Animator;
struct AnimatorStateInfo;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float default_float = 0;
    int default_int = 0;
    bool default_bool = false;
};

// If / IfNot test bools and triggers; Greater, Less test floats and ints; Equals and NotEqual test
// ints (floats compare exactly too).
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

// A move from one state (or from any state) to `destination`. It fires when every condition
// holds and, with an exit time, once the source state's normalized time has reached `exit_time`.
// A transition with neither conditions nor exit time never fires. Triggers named in the
// conditions are consumed when it fires. Transitions are instant (no cross-fade).
struct AnimatorTransition {
    std::string destination;
    std::vector<AnimatorCondition> conditions;
    bool has_exit_time = false;
    float exit_time = 1;       // normalized time of the source state (1 = its full length)
    float offset = 0;          // normalized time at which the destination starts
    bool can_transition_to_self = false;  // for any-state transitions: may restart the current state

    AnimatorTransition& When(std::string parameter, AnimatorConditionMode mode = AnimatorConditionMode::If,
                             float threshold = 0);
    AnimatorTransition& AfterExitTime(float normalized_time = 1);
    AnimatorTransition& StartAt(float normalized_time) {
        offset = normalized_time;
        return *this;
    }
};

// Hooks attached to a state in the controller data. One instance serves every animator that
// runs the controller, so a behaviour keeps per-animator state keyed by the animator, not in
// itself.
class AnimatorStateBehaviour {
public:
    virtual ~AnimatorStateBehaviour() = default;
    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state) { (void)animator, (void)state; }
    // Once per animator update while the state is current, after its time advanced.
    virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state) { (void)animator, (void)state; }
    virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state) { (void)animator, (void)state; }
};

struct AnimatorState {
    std::string name;
    // The motion: its length is the state's length (seconds at speed 1), its loop flag the
    // state's, its tracks the pose, its events the state's events. Never null in a state made
    // by AddState.
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1;
    std::vector<AnimatorTransition> transitions;
    std::vector<std::shared_ptr<AnimatorStateBehaviour>> behaviours;

    float length() const { return clip ? clip->length : 0; }
    bool loop() const { return clip && clip->loop; }
    AnimatorTransition& AddTransition(std::string destination);
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> any_state_transitions;  // tested before the current state's
    std::string default_state;                              // empty: the first state

    // A state with a clip of the same name that has no tracks, only the length.
    AnimatorState& AddState(std::string state_name, float length_seconds, bool loop = false);
    // A state playing a clip (the state takes the clip's name when `state_name` is empty).
    AnimatorState& AddState(std::shared_ptr<const AnimationClip> clip, std::string state_name = {});
    AnimatorController& AddParameter(std::string parameter_name, AnimatorParameterType type);
    AnimatorController& AddFloat(std::string parameter_name, float default_value = 0);
    AnimatorController& AddInt(std::string parameter_name, int default_value = 0);
    AnimatorController& AddBool(std::string parameter_name, bool default_value = false);
    AnimatorController& AddTrigger(std::string parameter_name);
    // A transition out of the state named `from`. An unknown `from` is reported as a warning and
    // the transition goes nowhere.
    AnimatorTransition& AddTransition(std::string_view from, std::string to);
    AnimatorTransition& AddAnyStateTransition(std::string to);

    const AnimatorState* FindState(std::string_view state_name) const;
    int StateIndex(std::string_view state_name) const;  // -1 when missing
    const AnimatorParameter* FindParameter(std::string_view parameter_name) const;
    int ParameterIndex(std::string_view parameter_name) const;  // -1 when missing
    // The clip of that exact name among the states' clips; nullptr when none.
    const AnimationClip* FindClip(std::string_view clip_name) const;
    // The state the machine starts in: -1 only when there are no states.
    int DefaultStateIndex() const;

private:
    AnimatorTransition discarded_;
};

}  // namespace engine
