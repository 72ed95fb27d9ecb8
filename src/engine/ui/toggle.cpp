/*
 * On/off controls, and groups that keep at most one of their members on. A toggle is listed in its
 * group while enabled; when it goes on, Set calls NotifyToggleOn, which sends the other members
 * back through Set to go off. The group's rules apply only while both it and the toggle are
 * active. The graphic is faded last, followed by the event.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

namespace engine::ui {

// ---- Toggle ---------------------------------------------------------------------------------

void Toggle::SetGroup(ToggleGroup* group) {
    // Must come before group_ is replaced, or the old group would keep this toggle in its list.
    if (ToggleGroup* old = group_.Get()) old->UnregisterToggle(*this);
    group_ = Ref<ToggleGroup>(group);
    if (group && IsActiveAndEnabled()) {
        group->RegisterToggle(*this);
        // A toggle that joins while on switches the other members off.
        if (is_on_) group->NotifyToggleOn(*this, true);
    }
}

void Toggle::Enabled() {
    Selectable::Enabled();
    if (ToggleGroup* g = group_.Get()) g->RegisterToggle(*this);
    PlayEffect(true);
}

void Toggle::Disabled() {
    if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(*this);
    Selectable::Disabled();
}

void Toggle::FirstActive() { PlayEffect(true); }

void Toggle::Set(bool on, bool notify) {
    if (on == is_on_) return;
    // Assigned before the group is asked. Going on, this toggle already counts in AnyTogglesOn, so
    // the others may go off; going off, it no longer counts, so the group can tell it was the
    // last.
    is_on_ = on;
    ToggleGroup* g = group_.Get();
    if (g && g->IsActiveAndEnabled() && IsActiveAndEnabled()) {
        // The last toggle on in a group without switch-off stays on.
        if (is_on_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            is_on_ = true;
            g->NotifyToggleOn(*this, notify);
        }
    }
    PlayEffect(toggleTransition == ToggleTransition::None);
    if (notify) onValueChanged.Invoke(is_on_);
}

void Toggle::PlayEffect(bool instant) {
    if (Graphic* g = graphic.Get()) g->CrossFadeAlpha(is_on_ ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!is_on_);
}

// ---- ToggleGroup ----------------------------------------------------------------------------

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    // Drops references to toggles that are gone; the loop below keeps a second registration from
    // adding a duplicate.
    std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
    for (const auto& t : toggles_)
        if (t.Get() == &toggle) return;
    toggles_.emplace_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
    std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t.Get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool send_callback) {
    // Callbacks may enable, disable or regroup toggles and so change toggles_, hence the loop over
    // a copy and the null check.
    const std::vector<Ref<Toggle>> snapshot = toggles_;
    for (const auto& ref : snapshot) {
        Toggle* t = ref.Get();
        if (!t || t == &toggle) continue;
        if (send_callback) {
            t->SetIsOn(false);
        } else {
            t->SetIsOnWithoutNotify(false);
        }
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const auto& t : toggles_)
        if (t && t->isOn()) out.push_back(t.Get());
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    for (const auto& t : toggles_)
        if (t && t->isOn()) return t.Get();
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool send_callback) {
    const bool old = allowSwitchOff;
    // Without this, the last toggle to be switched off would turn itself on again in Set. The
    // group's own setting is put back at the end.
    allowSwitchOff = true;
    const std::vector<Ref<Toggle>> snapshot = toggles_;
    for (const auto& ref : snapshot) {
        if (Toggle* t = ref.Get()) {
            if (send_callback) {
                t->SetIsOn(false);
            } else {
                t->SetIsOnWithoutNotify(false);
            }
        }
    }
    allowSwitchOff = old;
}

void ToggleGroup::FirstActive() {
    std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
    // Several on: the first keeps its state. None on without switch-off: the first goes on.
    if (Toggle* first_on = GetFirstActiveToggle()) {
        NotifyToggleOn(*first_on, false);
    } else if (!allowSwitchOff && !toggles_.empty()) {
        // Goes through SetIsOn, so listeners hear of this choice, unlike the silent clean-up
        // above.
        toggles_.front()->SetIsOn(true);
    }
}

}  // namespace engine::ui
