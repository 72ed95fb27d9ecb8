// SlidingPanel: the sliding language panel. ShowMenu() (bound to a button) slides it out along
// slide_direction by its own size, or back to where it rests, turning an optional arrow, and when
// it opens scrolls its list of language toggles so that the current language is in view.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "kelmo/localization/lang_toggle.h"
#include "math/vec2.h"

namespace Kelmo::Localization {

class SlidingPanel : public engine::Component {
public:
    bool default_hidden = true;
    bool sliderShown = false;
    bool isMoving = false;
    engine::Ref<engine::ui::RectTransform> Slider;
    engine::Ref<engine::ui::RectTransform> Rotator;
    // The scroll view of the toggles; the first one among the children when not set.
    engine::Ref<engine::ui::ScrollRect> scroller;
    // Set y = 1 to slide up or y = -1 to slide down.
    math::Vec2 slide_direction{0, 1};
    float sliderDeuration = 0.5f;
    std::vector<engine::Ref<LangToggle>> children;

    // Collects the active toggles of the scroll view's content, resets the arrow and puts the panel
    // at rest (hidden unless default_hidden is false). Runs before the panel's first frame.
    virtual void Init();
    // Opens a closed panel, closes an open one; a movement under way is stopped first.
    void ShowMenu();
    // Where the list is scrolled for the toggle at active_item: 1 for fewer than two toggles,
    // else active_item / (count - 1).
    float GetScrollPos(int active_item) const;
    // Vertical lists go to 1 - pos (the first toggle is at the top), horizontal ones to pos.
    void ScrollToActive(float pos);

    // (0, 0) at rest; the panel's width and height times slide_direction when shown.
    math::Vec2 HiddenPosition() const { return {0, 0}; }
    math::Vec2 ShownPosition() const;

protected:
    void Created() override;
    void FirstActive() override { Init(); }

private:
    engine::RoutineHandle rotate_;
    engine::RoutineHandle move_;
};

}  // namespace Kelmo::Localization
