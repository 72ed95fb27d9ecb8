// Animator: runs an AnimatorController on a scene object. Game code sets parameters and plays
// states by name; each frame the animator advances the current state, reports the animation
// events it passed, takes the first transition whose conditions hold, and poses the object and
// its children from the current state's clip.
//
// It updates after every ordinary component's Update (a high execution order), so parameters
// and triggers set during a frame's Update take effect in that same frame, and LateUpdate code
// (cameras) sees the new pose. Game time drives it, or real time in UnscaledTime mode (menus that
// animate while the game is paused).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {

// A snapshot of the state an animator is in.
struct AnimatorStateInfo {
    std::string name;  // empty when the animator has no controller or no states
    // Time in the state divided by its length: 0 on entry, 1 at the end of one pass. It keeps
    // growing past 1 (held or looping); its whole part counts the passes. 1 for zero-length
    // states.
    float normalizedTime = 0;
    float length = 0;  // seconds at speed 1
    float speed = 1;
    bool loop = false;

    bool IsName(std::string_view state_name) const { return name == state_name; }
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator final : public Component {
public:
    static constexpr int kExecutionOrder = 10000;

    using ListenerId = std::uint64_t;
    using StateListener = std::function<void(Animator&, const AnimatorStateInfo&)>;
    using EventListener = std::function<void(Animator&, const AnimationEvent&)>;

    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    float speed = 1;  // multiplies every state's speed; 0 freezes playback

    // Starts the controller from its default state with every parameter at its default. The
    // default state's entry is reported at the next update, so listeners added after this call
    // (in Created) still hear it. nullptr clears the animator.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    // Parameters. Setting or reading an unknown name, or one of another type, is reported once
    // per name as a warning and otherwise ignored (reads give 0/false).
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    // A trigger stays set until a transition that tests it fires, or until it is reset.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetBool(std::string_view name) const;  // also reads whether a trigger is set
    bool HasParameter(std::string_view name) const;

    // Enters the named state at once, at the given normalized time, restarting it when it is
    // already current; the old state's exit and the new state's entry are reported before this
    // returns. Also resumes playback after Stop(). An unknown name is reported once as a warning
    // and changes nothing.
    void Play(std::string_view state_name, float normalized_time = 0);
    bool HasState(std::string_view state_name) const;
    // Stops playback: the pose and the state hold, time, events and transitions pause until the
    // next Play().
    void Stop();
    bool isPlaying() const { return controller_ && current_ >= 0 && !stopped_; }
    // Back to the default state with parameters at their defaults; child lookups are redone
    // (after the object's hierarchy was rebuilt or a skin was swapped).
    void Rebind();

    AnimatorStateInfo GetCurrentAnimatorStateInfo() const;
    const std::string& currentStateName() const;
    float currentNormalizedTime() const;
    bool IsInState(std::string_view state_name) const { return currentStateName() == state_name; }

    // The clip of that exact name among the controller's states; nullptr when none.
    const AnimationClip* FindClip(std::string_view clip_name) const;
    // Its length in seconds, or a negative value when the controller has no such clip.
    float GetClipLength(std::string_view clip_name) const;

    // Listeners, called on the main thread during the animator's update (or inside Play).
    // They may call Play, set parameters or destroy the object.
    ListenerId OnStateEntered(std::string state_name, StateListener listener);
    ListenerId OnStateExited(std::string state_name, StateListener listener);
    // Events by name; an empty name hears every event.
    ListenerId OnEvent(std::string event_name, EventListener listener);
    void RemoveListener(ListenerId id);

    // Advances by `seconds` of animation time now, as one update would (tools, tests and
    // manual stepping; the frame update calls it with the frame's time).
    void Advance(float seconds);

protected:
    void Update() override;

private:
    enum class ListenerKind { Entered, Exited, Event };
    struct Listener {
        ListenerId id;
        ListenerKind kind;
        std::string name;
        StateListener state_fn;
        EventListener event_fn;
    };
    struct ParameterValue {
        float f = 0;
        int i = 0;
        bool b = false;
    };

    const AnimatorState* Current() const;
    int FindParameter(std::string_view name, AnimatorParameterType type, bool is_read) const;
    void WarnOnce(const std::string& key, const std::string& message) const;
    void ResetParameters();
    bool ConditionsHold(const AnimatorTransition& t) const;
    void ConsumeTriggers(const AnimatorTransition& t);
    // Leaves the current state for `index`, `start_seconds` into it; false when a listener
    // destroyed the animator or played another state meanwhile.
    bool Enter(int index, float start_seconds);
    bool NotifyState(ListenerKind kind, const AnimatorState& state);
    bool FireEvents(const AnimatorState& state, float from, float to);
    void ApplyPose();
    Transform* Bind(const std::string& path);

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<ParameterValue> values_;
    int current_ = -1;
    float state_time_ = 0;  // seconds into the current state, at the state's speed
    bool stopped_ = false;
    bool entry_pending_ = false;  // the default state's entry is still to be reported
    std::uint64_t change_count_ = 0;  // bumped on every state change, to notice re-entrant Play
    std::vector<Listener> listeners_;
    ListenerId next_listener_ = 1;
    std::unordered_map<std::string, Ref<GameObject>> bindings_;
    std::unordered_set<std::string> unbound_;
    mutable std::unordered_set<std::string> warned_;
};

}  // namespace engine
