// WarningPanel: a modal message with title, text, accept and cancel buttons, a toggle, an image and
// a progress indicator, plus ready-made panels (update, try later, please wait, no connection).
// Each Show makes a new panel from the template "WarningPanel" on the service canvas; the newest is
// the current one. Without the template a bare placeholder is made: every setter then does nothing
// and hiding destroys it at once.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "kelmo/ui/ordered_views_manager.h"
#include "kelmo/ui/widget_parts.h"

namespace Kelmo::UI {

class WarningPanel final : public engine::Component, public IOrderedView {
public:
    static constexpr std::string_view template_path = "WarningPanel";
    static constexpr std::string_view no_connection_sprite = "Nointernet";

    // ---- the service ----
    static bool IsShown();
    // The current panel, or nullptr.
    static WarningPanel* Current();
    // A new panel: below the screen fade (first child of the canvas) unless layer_above_fade.
    // isOrderedView registers a panel below the fade as an ordered view on top of the others.
    static WarningPanel* Show(bool layer_above_fade, bool isOrderedView);
    static WarningPanel* Show(const std::string& message, bool layer_above_fade, bool isOrderedView);
    static WarningPanel* ShowUpdateApplication();
    // The current panel unchanged when one is shown; otherwise a "try again later" panel.
    static WarningPanel* ShowWarningTryLater(bool layer_above_fade, bool isOrderedView);
    // The waiting text in the framework's language, an endless indicator, closed by a backdrop click.
    static WarningPanel* ShowPleaseWait(bool layer_above_fade, bool externalLink);
    static WarningPanel* ShowNoConnection(bool layer_above_fade, bool isOrderedView);
    [[deprecated("hide the panel with HideMessage")]] static void Hide();

    // The waiting text for a language (English name); "Please wait" for languages without one.
    static std::string WaitingText(std::string_view language);
    // The store address the update panel opens on phones.
    static void SetStorePageAddress(std::string address);

    // ---- a panel; every setter returns the panel so calls chain ----
    WarningPanel* SetMessage(const std::string& message);
    WarningPanel* SetTitle(const std::string& message);
    // Shows the accept button; on_accept runs on its click, and HideMessage too when close_on_accept.
    WarningPanel* OnAccept(std::function<void()> on_accept, bool close_on_accept);
    // Shows the cancel button; HideMessage is on its click exactly once when cloase_on_cancel.
    WarningPanel* OnCancel(std::function<void()> on_cancel, bool cloase_on_cancel);
    // What a click on the backdrop runs.
    WarningPanel* OnFadeClick(std::function<void()> on_fade_click, bool close_on_click);
    // Shows the image; a click on it is a click on the accept button. Blinking swings its opacity
    // between its current value and 0.25 (or 1) once a second of real time, without end.
    WarningPanel* SetImage(const std::string& sprite, bool isBlinking);
    // An empty message hides the toggle; otherwise it shows with the label, set to def_value before
    // on_toggle is attached (earlier listeners are removed).
    WarningPanel* SetToggle(const std::string& toggle_message, std::function<void(bool)> on_toggle, bool def_value);
    // The toggle's state; nullopt on the placeholder.
    std::optional<bool> TryGetToggleValue() const;
    // An indicator filling and emptying every 2 s of real time; with_rotation also spins it.
    WarningPanel* SetEndlessProgress(bool with_rotation);
    WarningPanel* SetProgress(float percent);
    WarningPanel* HideProgressIndicator();
    // Starts hiding (once): the trigger "Hide", then the panel goes 0.5 s of real time later.
    void HideMessage();
    // Hides the panel after delay seconds of real time (also while the game is paused).
    void HideMessage(float delay);
    // A click on the backdrop.
    void ClickBackdrop() { click_on_fade.Invoke(); }
    // Told by the ordered views whether the panel is on top.
    void OnVisibilityChanged(bool visible) override;

    // ---- parts (set by the template's builder) ----
    AnimatorPart animator;
    TextPart tigle_text;
    TextPart warning_text;
    TogglePart toggle;
    TextPart toggle_text;
    ImagePart image;
    IndicatorPart process_indicator;
    ButtonPart accept_button;
    ButtonPart cancel_button;
    SafeEvent<> click_on_fade;
    bool is_empty_template = false;
    bool endless_process_enabled = false;
    float close_delay = -20;
    bool disposed = false;

protected:
    void Update() override;
    void Destroyed() override { OrderedViewsManager::RemoveView(this); }

private:
    Utility::Action HideAction();
    void StopEndless();
    void StartEndless();
    engine::Routine EndlessIndicatorAction();

    engine::RoutineHandle endless_;
    engine::RoutineHandle blink_;
};

}  // namespace Kelmo::UI
