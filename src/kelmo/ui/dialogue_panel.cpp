/*
 * Shows and hides a panel with its backdrop, and builds the pause screen on the same mechanism.
 * Requests go through ShowPannel, which records the wanted state, restarts the guard time for
 * backdrop clicks, stops a running animation and then jumps or tweens to the end state. PausePanel
 * turns keys and clicks into changes of PauseManager and lets the pause event move the panel.
 */
#include "kelmo/ui/dialogue_panel.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "kelmo/ads/ads_manager.h"
#include "kelmo/services/do_smooth_instruction.h"
#include "kelmo/services/key_listener.h"
#include "kelmo/services/pause_manager.h"

namespace Kelmo::UI {

// ---- DialoguePanel ------------------------------------------------------------------------------

void DialoguePanel::Created() {
    if (engine::GameObject* backdrop = blocker.Get()) {
        // An existing handler is reused, so the backdrop gets no second one. blocker must be
        // assigned by now, or no clicks are heard.
        PointerClickHandler* handler = backdrop->GetComponent<PointerClickHandler>();
        blocker_handler = handler ? handler : backdrop->AddComponent<PointerClickHandler>();
    }
}

void DialoguePanel::FirstActive() { ShowPannel(false, false); }

// Enabled and Disabled each build their listener here, so both name the same object and method and
// the removal matches the addition.
SafeEvent<engine::ui::PointerEventData&>::Listener DialoguePanel::BackdropListener() {
    return SafeEvent<engine::ui::PointerEventData&>::Listener::Bind(this, &DialoguePanel::BackdropClicked);
}

void DialoguePanel::Enabled() {
    if (PointerClickHandler* h = blocker_handler.Get()) h->click += BackdropListener();
}

void DialoguePanel::Disabled() {
    if (PointerClickHandler* h = blocker_handler.Get()) h->click -= BackdropListener();
    // The views manager was given this pointer, so a disabled panel must not stay registered
    // there.
    if (contains_external_links) DeactivateView();
}

void DialoguePanel::BackdropClicked(engine::ui::PointerEventData&) {
    if (engine().time().RealtimeSinceStartup() < timeAllowBlocker) return;
    OnBlockerClick();
}

void DialoguePanel::ShowPannel(bool param, bool use_tween) {
    pannelVisible = param;
    // Also set when hiding. At 10 s, with a duration of 0.2 and a frame of 0.016, clicks count
    // again from 10.216 s.
    timeAllowBlocker =
        static_cast<float>(engine().time().RealtimeSinceStartup()) + anim_duration + engine().time().UnscaledDelta();
    // An earlier animation must stop first: it would write the scale as well, and a pending hide
    // would switch off the panel just shown.
    StopRoutine(showRoutine);
    showRoutine = {};
    if (!use_tween) {
        NoTweenAction(param);
        return;
    }
    if (param) {
        if (contains_external_links) ActivateView();
        // Showing activates the objects before the animation, hiding deactivates them after it;
        // otherwise the scaling would not be seen.
        ActivatePanelObjects(true);
        TweenAnimation(true, {});
        return;
    }
    engine::Ref<DialoguePanel> self(this);
    TweenAnimation(false, [self] {
        DialoguePanel* p = self.Get();
        if (!p) return;
        if (p->contains_external_links) p->DeactivateView();
        p->ActivatePanelObjects(false);
    });
}

void DialoguePanel::SetPanelScale(float s) {
    if (engine::ui::RectTransform* rect = pannel.Get()) rect->transform().SetLocalScale({s, s, s});
}

void DialoguePanel::TweenAnimation(bool show, std::function<void()> complete) {
    engine::ui::RectTransform* rect = pannel.Get();
    // With no rectangle to scale, completion runs at once, so a hide still switches off the
    // backdrop and raises OnVisibleChanged.
    if (!rect) {
        if (complete) complete();
        return;
    }
    const float target = show ? 1.0f : 0.0f;
    engine::Ref<engine::ui::RectTransform> panel_ref(rect);
    // Starts from the current scale, so an interrupted animation turns round without a jump.
    DoSmoothInstruction tween(rect->transform().localScale(), {target, target, target}, anim_duration,
                              [panel_ref](math::Vec3 v) {
                                  if (engine::ui::RectTransform* r = panel_ref.Get()) r->transform().SetLocalScale(v);
                              });
    // Unscaled time keeps the animation running while the game's time stands still.
    tween.SetUnscaleTime(true);
    if (complete) tween.OnComplete(std::move(complete));
    showRoutine = StartRoutine(tween.Run());
}

void DialoguePanel::NoTweenAction(bool show) {
    SetPanelScale(show ? 1.0f : 0.0f);
    if (contains_external_links) {
        if (show) {
            ActivateView();
        } else {
            DeactivateView();
        }
    }
    ActivatePanelObjects(show);
}

void DialoguePanel::ActivatePanelObjects(bool param) {
    if (engine::ui::RectTransform* rect = pannel.Get()) rect->gameObject().SetActive(param);
    if (engine::GameObject* backdrop = blocker.Get()) backdrop->SetActive(param);
    OnVisibleChanged.Invoke(param);
}

void DialoguePanel::OnVisibilityChanged(bool visible) {
    // Only hides temporarily: pannelVisible stays as it was and OnVisibleChanged is not raised.
    if (!disable_on_overlap_view) {
        if (engine::ui::RectTransform* rect = pannel.Get()) rect->gameObject().SetActive(visible);
        if (engine::GameObject* backdrop = blocker.Get()) backdrop->SetActive(visible);
        return;
    }
    if (!visible && pannelVisible) ShowPannel(false, true);
}

// ---- PausePanel ---------------------------------------------------------------------------------

void PausePanel::Enabled() {
    DialoguePanel::Enabled();
    // Pause changes are not heard while disabled, so the panel first catches up with the current
    // state, without animation.
    ShowPannel(PauseManager::IsPaused(), false);
    PauseManager::AddOnPause(SafeEvent<bool>::Listener::Bind(this, &PausePanel::OnPauseChanged));
    if (show_on_esc) KeyListener::AddKey(engine::Key::Escape, SafeEvent<engine::Key>::Listener::Bind(this, &PausePanel::OnKey));
}

void PausePanel::Disabled() {
    DialoguePanel::Disabled();
    // Unsubscribes before the resume below, which would otherwise call back into the panel being
    // disabled.
    PauseManager::RemoveOnPause(SafeEvent<bool>::Listener::Bind(this, &PausePanel::OnPauseChanged));
    if (PauseManager::IsPaused()) PauseManager::SetPause(false);
    KeyListener::RemoveOnKeyPressed(SafeEvent<engine::Key>::Listener::Bind(this, &PausePanel::OnKey));
}

void PausePanel::OnPauseChanged(bool paused) {
    if (Ads::AdsManager::IsFullscreenAdVisible()) return;
    ShowPannel(paused, true);
}

void PausePanel::OnKey(engine::Key key) {
    // Changes only the pause; the panel follows through OnPauseChanged.
    if (key == engine::Key::Escape) PauseManager::TogglePause();
}

void PausePanel::OnBlockerClick() { PauseManager::SetPause(false); }

void PausePanel::ApplicationPause(bool paused) {
    if (paused && !ignore_application_pause) PauseManager::SetPause(true);
}

void PausePanel::ShowPannel(bool param, bool use_tween) {
    engine::Screen& screen = engine().screen();
    // Read once, before the first write, so the -1 set here is not mistaken for the original. An
    // original of 30 becomes -1 while shown and 30 again when hidden.
    if (defaultSleepTimeout == -10) defaultSleepTimeout = screen.sleepTimeout;
    if (defaultSleepTimeout != -1) screen.sleepTimeout = param ? -1 : defaultSleepTimeout;
    DialoguePanel::ShowPannel(param, use_tween);
}

}  // namespace Kelmo::UI
