// DialoguePanel: a panel that scales in and out over a click-catching backdrop. A click on the
// backdrop closes it (except in the first moments after it opened, so the click that opened it
// cannot close it). With contains_external_links it is an ordered view while shown; covered by a
// newer view it closes (disable_on_overlap_view) or just disappears until it is on top again.
//
// PausePanel follows the game's pause: pausing opens it, resuming closes it, the back key toggles
// the pause and a backdrop click resumes; it keeps the screen awake while shown.
#pragma once

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/input/key.h"
#include "engine/ui/rect_transform.h"
#include "kelmo/services/safe_event.h"
#include "kelmo/ui/ordered_views_manager.h"
#include "kelmo/ui/pointer_click.h"

namespace Kelmo::UI {

class DialoguePanel : public engine::Component, public IOrderedView {
public:
    SafeEvent<bool> OnVisibleChanged;
    engine::Ref<engine::ui::RectTransform> pannel;  // the rectangle that scales in and out
    engine::Ref<engine::GameObject> blocker;         // the backdrop
    float anim_duration = 0.2f;
    bool contains_external_links = false;
    bool disable_on_overlap_view = true;
    int order_of_view = 0;  // 0: the next order, on top
    bool pannelVisible = false;
    engine::Ref<PointerClickHandler> blocker_handler;
    float timeAllowBlocker = 0;  // real time before which backdrop clicks are ignored
    engine::RoutineHandle showRoutine;

    bool isVisible() const { return pannelVisible; }
    void TogglePannel() { ShowPannel(!pannelVisible, true); }
    void OpenSettingsPannel() { ShowPannel(!pannelVisible, true); }
    // Shows or hides the panel, scaling it over anim_duration seconds of real time with use_tween.
    virtual void ShowPannel(bool param, bool use_tween);
    void ActivateView() { OrderedViewsManager::AddView(this, order_of_view); }
    void DeactivateView() { OrderedViewsManager::RemoveView(this); }

    void OnVisibilityChanged(bool visible) override;

protected:
    void Created() override;
    void FirstActive() override;
    void Enabled() override;
    void Disabled() override;

    virtual void OnBlockerClick() { ShowPannel(false, true); }
    virtual void TweenAnimation(bool show, std::function<void()> complete);
    virtual void NoTweenAction(bool show);
    virtual void ActivatePanelObjects(bool param);

private:
    void BackdropClicked(engine::ui::PointerEventData& e);
    SafeEvent<engine::ui::PointerEventData&>::Listener BackdropListener();
    void SetPanelScale(float s);
};

// Kept for older screens: a dialogue panel whose OnSettingsShown is its OnVisibleChanged.
class SettingsPanel : public DialoguePanel {
public:
    SafeEvent<bool>& OnSettingsShown() { return OnVisibleChanged; }
};

class PausePanel final : public DialoguePanel {
public:
    bool show_on_esc = true;
    bool ignore_application_pause = true;
    int defaultSleepTimeout = -10;  // not read yet

    void IgnoreApplicationPause(bool param) { ignore_application_pause = param; }
    void ShowPannel(bool param, bool use_tween) override;

protected:
    void Enabled() override;
    void Disabled() override;
    void OnBlockerClick() override;
    void ApplicationPause(bool paused) override;

private:
    void OnPauseChanged(bool paused);
    void OnKey(engine::Key key);
};

}  // namespace Kelmo::UI
