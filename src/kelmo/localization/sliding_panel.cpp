/*
 * Slides a panel between rest and shown position with timed routines, turns its arrow along with
 * it and scrolls its list to the current language on opening. Created finds the components, Init
 * collects the toggles and sets the starting state, and ShowMenu flips sliderShown and starts the
 * routines. Callbacks that run later hold engine::Ref handles and test them first, because the
 * objects may be gone by then.
 */
#include "kelmo/localization/sliding_panel.h"

#include "engine/core/game_object.h"
#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/services/do_smooth_instruction.h"
#include "kelmo/services/next_frame_call.h"
#include "math/quat.h"

namespace Kelmo::Localization {

void SlidingPanel::Created() {
    Slider = GetComponent<engine::ui::RectTransform>();
    if (!scroller) scroller = gameObject().GetComponentInChildren<engine::ui::ScrollRect>(true);
}

void SlidingPanel::Init() {
    children.clear();
    // The toggles are searched under the scroll view's content, or under the scroll view itself
    // when no content is set.
    if (engine::ui::ScrollRect* scroll = scroller.Get()) {
        engine::GameObject& content = scroll->content ? scroll->content->gameObject() : scroll->gameObject();
        for (LangToggle* t : content.GetComponentsInChildren<LangToggle>(false)) children.emplace_back(t);
    } else {
        KelmoDebugExtensions::Warning(KelmoDebug::Localization, "SlidingPanel have no ScrollRect in childrens");
    }
    if (Rotator) Rotator->transform().SetLocalRotation(math::Quat::Identity());
    isMoving = false;
    sliderShown = !default_hidden;
    // Only a hidden start moves the panel; otherwise it stays where it was placed.
    if (default_hidden && Slider) Slider->SetAnchoredPosition(HiddenPosition());
}

math::Vec2 SlidingPanel::ShownPosition() const {
    if (!Slider) return {0, 0};
    const engine::ui::Rect r = Slider->rect();
    return {r.width * slide_direction.x, r.height * slide_direction.y};
}

float SlidingPanel::GetScrollPos(int active_item) const {
    const int count = static_cast<int>(children.size());
    // Also keeps the division below from dividing by zero when there is a single toggle.
    if (count < 2) return 1;
    // With 5 toggles, item 3 gives 3 / 4 = 0.75, which a vertical list turns into 0.25.
    return static_cast<float>(active_item) / static_cast<float>(count - 1);
}

void SlidingPanel::ScrollToActive(float pos) {
    engine::ui::ScrollRect* scroll = scroller.Get();
    if (!scroll) return;
    if (scroll->vertical) {
        scroll->SetVerticalNormalizedPosition(1 - pos);
    } else {
        scroll->SetHorizontalNormalizedPosition(pos);
    }
}

void SlidingPanel::ShowMenu() {
    // The old routines must stop first, or they would go on writing angle and position against the
    // new ones.
    if (isMoving) {
        StopRoutine(rotate_);
        StopRoutine(move_);
    }
    sliderShown = !sliderShown;
    if (sliderShown && scroller && !children.empty()) {
        const Language current = Languages::GetLanguage();
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (!children[i] || children[i]->lang != current) continue;
            const float pos = GetScrollPos(static_cast<int>(i));
            engine::Ref<SlidingPanel> self(this);
            // pos is worked out now and captured by value, so later changes to children do not
            // affect the scroll.
            NextFrameCall::Add([self, pos] {
                if (self) self->ScrollToActive(pos);
            });
            break;
        }
    }
    isMoving = true;
    engine::Ref<SlidingPanel> self(this);
    auto stopped = [self] {
        if (self) self->isMoving = false;
    };
    if (Rotator) {
        engine::Ref<engine::ui::RectTransform> rotator = Rotator;
        const float from = rotator->transform().localEulerAngles().z;
        auto turn = [rotator](float z) {
            if (rotator) rotator->transform().SetLocalRotation(math::Quat::Euler(0, 0, z));
        };
        rotate_ = StartRoutine(
            DoSmoothInstruction(from, sliderShown ? 180.0f : 0.0f, sliderDeuration, turn).OnComplete(stopped).Run());
    }
    if (Slider) {
        engine::Ref<engine::ui::RectTransform> slider = Slider;
        // Starts from where the panel is now, so reversing midway causes no jump. With a height of
        // 200 and direction (0, 1) the shown position is (0, 200); a panel stopped at 80 closes
        // from 80 to 0, still over the full sliderDeuration.
        const math::Vec2 from = slider->anchoredPosition();
        const math::Vec2 to = sliderShown ? ShownPosition() : HiddenPosition();
        auto place = [slider](math::Vec3 p) {
            if (slider) slider->SetAnchoredPosition({p.x, p.y});
        };
        move_ = StartRoutine(DoSmoothInstruction(math::Vec3{from.x, from.y, 0}, math::Vec3{to.x, to.y, 0},
                                                 sliderDeuration, place)
                                 .OnComplete(stopped)
                                 .Run());
    }
}

}  // namespace Kelmo::Localization
