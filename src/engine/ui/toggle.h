// Toggle: an on/off control. A click flips it (inside a ToggleGroup that does not allow
// switching off, a click on the toggle that is on keeps it on) and runs onValueChanged with the
// new state; SetIsOnWithoutNotify changes it silently. Its `graphic` (the check mark) fades in
// when on and out when off.
//
// ToggleGroup: at most one of its toggles is on; with allowSwitchOff false, exactly one once
// the group is running.
#pragma once

#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class ToggleGroup;

class Toggle final : public Selectable, public IPointerClickHandler {
public:
    enum class ToggleTransition { None, Fade };

    bool isOn() const { return is_on_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    ToggleGroup* group() const { return group_.Get(); }
    // Moves the toggle into a group (nullptr: none).
    void SetGroup(ToggleGroup* group);

    ToggleTransition toggleTransition = ToggleTransition::Fade;
    Ref<Graphic> graphic;
    UiEvent<bool> onValueChanged;

    void OnPointerClick(PointerEventData& e) override;

protected:
    void Enabled() override;
    void Disabled() override;
    void FirstActive() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void PlayEffect(bool instant);

    bool is_on_ = false;
    Ref<ToggleGroup> group_;
};

class ToggleGroup final : public Component {
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    // Switches every toggle off (even when switching off is not allowed).
    void SetAllTogglesOff(bool send_callback = true);

    // Used by Toggle.
    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);
    void NotifyToggleOn(Toggle& toggle, bool send_callback);

protected:
    void FirstActive() override;

private:
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine::ui
