// Selectable: the base of interactive controls (button, toggle, slider, scrollbar, drop-down,
// input field). It knows whether the control is interactable (its own flag, and every
// CanvasGroup above it), tracks hover, press and selection from pointer events, and shows the
// state on its target graphic: colour tint (faded over colors.fadeDuration seconds of real time)
// or sprite swap.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "math/color.h"

namespace engine::ui {

class Image;

enum class Transition { None, ColorTint, SpriteSwap };

struct ColorBlock {
    math::Color normalColor{1, 1, 1, 1};
    math::Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    math::Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    math::Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    math::Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
};

struct SpriteState {
    std::shared_ptr<const Sprite> highlightedSprite, pressedSprite, selectedSprite, disabledSprite;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Interactable, active and not switched off by a CanvasGroup above.
    bool IsInteractable() const;

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    // The graphic that shows the state; the first graphic on the same object when not set.
    Ref<Graphic> targetGraphic;
    // The target graphic as an Image, or nullptr.
    Image* image() const;

    bool IsPressed() const { return press_count_ > 0 && IsInteractable(); }
    bool IsHighlighted() const { return hovered_ && IsInteractable(); }
    SelectionState currentSelectionState() const;

    // Makes this the event system's selected object.
    virtual void Select();

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;

protected:
    void Created() override;
    void Enabled() override;
    void Disabled() override;
    void Update() override;

    // Shows a state on the target graphic; controls with more graphics extend it.
    virtual void DoStateTransition(SelectionState state, bool instant);
    void RefreshState(bool instant);

private:
    Ref<RectTransform> rect_transform_;
    bool interactable_ = true;
    int press_count_ = 0;
    bool hovered_ = false;
    bool selected_ = false;
    bool applied_ = false;
    SelectionState applied_state_ = SelectionState::Normal;
    std::shared_ptr<const Sprite> normal_sprite_;
    bool normal_sprite_known_ = false;
};

}  // namespace engine::ui
