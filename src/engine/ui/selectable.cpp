/*
 * Tracks whether a control is interactable, pressed, selected or hovered, reduces this to one
 * state and shows it on a target graphic as a tint or a sprite. The event handlers change a flag
 * or counter and call RefreshState, which runs DoStateTransition when the state differs from the
 * one last applied.
 */
#include "engine/ui/selectable.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_image.h"

namespace engine::ui {

void Selectable::Created() {
    rect_transform_ = Ref<RectTransform>(GetComponent<RectTransform>());
    // A graphic assigned beforehand is kept; otherwise the one on the same object serves.
    if (!targetGraphic) targetGraphic = Ref<Graphic>(gameObject().GetComponent<Graphic>());
}

void Selectable::Enabled() { RefreshState(true); }

void Selectable::Disabled() {
    press_count_ = 0;
    hovered_ = false;
    // Makes the next RefreshState apply its state again, and without a fade. selected_ is left as
    // it is.
    applied_ = false;
    if (Graphic* g = targetGraphic.Get(); g && transition == Transition::ColorTint)
        g->CrossFadeColor(math::Color::White(), 0, true);
}

// Polls because a CanvasGroup further up can change IsInteractable without any call reaching this
// object.
void Selectable::Update() { RefreshState(false); }

void Selectable::SetInteractable(bool on) {
    if (on == interactable_) return;
    interactable_ = on;
    // Forgets a press in progress, so switching back on does not show Pressed; OnPointerUp copes
    // with the count already being zero.
    if (!on) press_count_ = 0;
    RefreshState(false);
}

bool Selectable::IsInteractable() const {
    if (!interactable_) return false;
    const RectTransform* self = rect_transform_ ? rect_transform_.Get() : GetComponent<RectTransform>();
    // Walks from this object to the root. The nearest enabled groups decide first, and one with
    // ignoreParentGroups ends the walk, so groups above it cannot block the control.
    for (const RectTransform* rt = self; rt; rt = rt->parentRectTransform()) {
        const CanvasGroup* group = rt->parts().group.Get();
        if (!group || !group->enabled()) continue;
        if (!group->interactable) return false;
        if (group->ignoreParentGroups) return true;
    }
    return true;
}

Image* Selectable::image() const { return dynamic_cast<Image*>(targetGraphic.Get()); }

// The order of the tests is the priority: a selected control under the pointer shows Selected, not
// Highlighted.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (press_count_ > 0) return SelectionState::Pressed;
    if (selected_) return SelectionState::Selected;
    if (hovered_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::RefreshState(bool instant) {
    const SelectionState state = currentSelectionState();
    if (applied_ && state == applied_state_) return;
    const bool first = !applied_;
    applied_ = true;
    applied_state_ = state;
    // The first state after enabling appears at once, so the control does not fade in from an
    // unrelated colour.
    DoStateTransition(state, instant || first);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    if (transition == Transition::ColorTint) {
        math::Color c = colors.normalColor;
        switch (state) {
            case SelectionState::Normal: c = colors.normalColor; break;
            case SelectionState::Highlighted: c = colors.highlightedColor; break;
            case SelectionState::Pressed: c = colors.pressedColor; break;
            case SelectionState::Selected: c = colors.selectedColor; break;
            case SelectionState::Disabled: c = colors.disabledColor; break;
        }
        g->CrossFadeColor(c * colors.colorMultiplier, instant ? 0 : colors.fadeDuration, true);
    } else if (transition == Transition::SpriteSwap) {
        Image* img = image();
        if (!img) return;
        // The sprite is captured before the first swap, as afterwards the image may hold one of
        // the state sprites.
        if (!normal_sprite_known_) {
            normal_sprite_ = img->sprite();
            normal_sprite_known_ = true;
        }
        std::shared_ptr<const Sprite> s = normal_sprite_;
        switch (state) {
            case SelectionState::Normal: break;
            case SelectionState::Highlighted: s = spriteState.highlightedSprite; break;
            case SelectionState::Pressed: s = spriteState.pressedSprite; break;
            case SelectionState::Selected: s = spriteState.selectedSprite; break;
            case SelectionState::Disabled: s = spriteState.disabledSprite; break;
        }
        // A state without a sprite of its own shows the normal one.
        img->SetSprite(s ? s : normal_sprite_);
    }
}

void Selectable::Select() {
    // Leaves the selection alone while the event system is already changing it.
    if (EventSystem* es = EventSystem::Current(engine()); es && !es->alreadySelecting())
        es->SetSelectedGameObject(&gameObject());
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    if (IsInteractable()) Select();
    // Counts presses instead of keeping a flag, so with overlapping presses the control stays
    // pressed until the last release. A press on a non-interactable control counts too, but
    // Disabled outranks it.
    ++press_count_;
    RefreshState(false);
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    if (press_count_ > 0) --press_count_;
    RefreshState(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    hovered_ = true;
    RefreshState(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    hovered_ = false;
    RefreshState(false);
}

void Selectable::OnSelect() {
    selected_ = true;
    RefreshState(false);
}

void Selectable::OnDeselect() {
    selected_ = false;
    RefreshState(false);
}

}  // namespace engine::ui
