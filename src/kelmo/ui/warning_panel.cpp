/*
 * Runs the modal warning panel: static Show functions create a panel and record it as the current
 * one, chained setters fill its parts, and HideMessage takes it down. The setters only change
 * plain data such as active, text and fillAmount, which a view can mirror into the UI. Without a
 * usable template a placeholder takes the panel's place; its setters return at once, so call
 * chains need no special case. The current panel and the store address live in a state object of
 * the running KelmoRuntime, and without that state Show returns null.
 */
#include "kelmo/ui/warning_panel.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/device/device.h"
#include "kelmo/services/agent_object.h"
#include "kelmo/services/delayed_call_handler.h"
#include "kelmo/services/do_smooth_instruction.h"
#include "kelmo/services/framework_language.h"
#include "kelmo/services/kelmo_runtime.h"
#include "kelmo/services/service_container.h"
#include "kelmo/utility/catched_exception.h"

namespace Kelmo::UI {
namespace {

// current is a Ref, so it reads as null once the panel is destroyed and IsShown turns false
// without further bookkeeping.
struct PanelState {
    engine::Ref<WarningPanel> current;
    std::string store_address;
};

PanelState* State() { return KelmoRuntime::CurrentState<PanelState>(); }

// An instance that lacks a WarningPanel is destroyed again before the placeholder is made, so no
// stray object stays on the canvas. The placeholder is a bare component on the service container,
// and even that can be null.
WarningPanel* MakePanel(bool layer_above_fade) {
    auto tmpl = detail::LoadAgentTemplate("WarningPanel", WarningPanel::template_path);
    if (tmpl) {
        engine::GameObject* go = ServiceContainer::InstantiateUI(tmpl, !layer_above_fade);
        if (WarningPanel* panel = go ? go->GetComponent<WarningPanel>() : nullptr) return panel;
        if (go) go->engine().Destroy(go);
    }
    WarningPanel* placeholder = ServiceContainer::AddComponent<WarningPanel>();
    if (placeholder) placeholder->is_empty_template = true;
    return placeholder;
}

}  // namespace

// ---- the service ------------------------------------------------------------------------------

bool WarningPanel::IsShown() { return Current() != nullptr; }

WarningPanel* WarningPanel::Current() {
    PanelState* s = State();
    return s ? s->current.Get() : nullptr;
}

WarningPanel* WarningPanel::Show(bool layer_above_fade, bool isOrderedView) {
    PanelState* s = State();
    if (!s) return nullptr;
    // A panel shown earlier is not hidden here, it only stops being the current one. Clearing
    // first also means that a failed MakePanel leaves no current panel behind.
    s->current.Reset();
    WarningPanel* panel = MakePanel(layer_above_fade);
    if (!panel) return nullptr;
    s->current = panel;
    // Only panels below the fade can join the ordered views; for a panel above it isOrderedView
    // has no effect.
    if (!layer_above_fade && isOrderedView) OrderedViewsManager::AddView(panel, 0);
    if (!panel->is_empty_template) panel->animator.SetTrigger("Show");
    return panel;
}

WarningPanel* WarningPanel::Show(const std::string& message, bool layer_above_fade, bool isOrderedView) {
    WarningPanel* panel = Show(layer_above_fade, isOrderedView);
    return panel ? panel->SetMessage(message) : nullptr;
}

WarningPanel* WarningPanel::ShowUpdateApplication() {
    const bool russian = FrameworkLanguage() == "Russian";
    WarningPanel* panel = Show(true, false);
    if (!panel) return nullptr;
    panel->SetTitle(russian ? "Вышло важное обновление!" : "Update is available!");
    panel->SetMessage(russian ? "Пожалуйста, обновите игру!" : "Please update!");
    engine::Ref<WarningPanel> self(panel);
    // Accept does not close the panel by itself: after the store page opens, the request to update
    // stays on screen. On other platforms, or without an address, accept just hides it. The
    // address is read at the click, so one set after this call still counts.
    panel->OnAccept(
        [self] {
            engine::Device& device = engine::Device::Current();
            PanelState* s = State();
            if (device.PlatformName() == "Android" && s && !s->store_address.empty()) {
                device.OpenUrl(s->store_address);
            } else if (WarningPanel* p = self.Get()) {
                p->HideMessage();
            }
        },
        false);
    return panel;
}

WarningPanel* WarningPanel::ShowWarningTryLater(bool layer_above_fade, bool isOrderedView) {
    // Any panel already on show is returned as it is, whatever its message, so repeated failures
    // do not pile up panels.
    if (WarningPanel* shown = Current()) return shown;
    const bool russian = FrameworkLanguage() == "Russian";
    return Show(russian ? "Ой, что-то сломалось. Пожалуйста, повторите попытку позже."
                        : "Oh, something broken. Please try again later.",
                layer_above_fade, isOrderedView);
}

WarningPanel* WarningPanel::ShowPleaseWait(bool layer_above_fade, bool externalLink) {
    // externalLink is passed on as Show's isOrderedView.
    WarningPanel* panel = Show(WaitingText(FrameworkLanguage()), layer_above_fade, externalLink);
    if (!panel) return nullptr;
    panel->SetEndlessProgress(true);
    // No callback, only closing: a click on the backdrop dismisses the wait panel.
    panel->OnFadeClick({}, true);
    return panel;
}

WarningPanel* WarningPanel::ShowNoConnection(bool layer_above_fade, bool isOrderedView) {
    WarningPanel* panel = Show(layer_above_fade, isOrderedView);
    return panel ? panel->SetImage(std::string(no_connection_sprite), true) : nullptr;
}

void WarningPanel::Hide() {
    if (WarningPanel* panel = Current()) panel->HideMessage();
}

// Names must match exactly, including case; anything else, "german" for example, gets the English
// text.
std::string WarningPanel::WaitingText(std::string_view language) {
    if (language == "Arabic") return "ارجوك انتظر";
    if (language == "Chinese") return "请耐心等待";
    if (language == "French") return "S'il vous plaît, attendez";
    if (language == "German") return "Warten Sie mal";
    if (language == "Italian") return "Attendere prego";
    if (language == "Polish") return "Proszę czekać";
    if (language == "Portuguese") return "Por favor aguarde";
    if (language == "Russian") return "Пожалуйста, подождите";
    if (language == "Spanish") return "Por favor espera";
    return "Please wait";
}

void WarningPanel::SetStorePageAddress(std::string address) {
    // Without a runtime state the address is dropped.
    if (PanelState* s = State()) s->store_address = std::move(address);
}

// ---- a panel ------------------------------------------------------------------------------------

Utility::Action WarningPanel::HideAction() {
    // The cast picks the overload without a delay. Binding object and method, instead of wrapping
    // a lambda, gives an action that can be recognised again, which OnFadeClick needs to remove
    // it.
    return Utility::Action::Bind(this, static_cast<void (WarningPanel::*)()>(&WarningPanel::HideMessage));
}

WarningPanel* WarningPanel::SetMessage(const std::string& message) {
    if (is_empty_template) return this;
    warning_text.active = true;
    warning_text.text = message;
    return this;
}

WarningPanel* WarningPanel::SetTitle(const std::string& message) {
    if (is_empty_template) return this;
    tigle_text.active = true;
    tigle_text.text = message;
    return this;
}

// Callbacks add up over repeated calls. The caller's action is added before the hide action, and
// an empty on_accept just makes the button visible.
WarningPanel* WarningPanel::OnAccept(std::function<void()> on_accept, bool close_on_accept) {
    if (is_empty_template) return this;
    accept_button.active = true;
    if (on_accept) accept_button.onClick += Utility::Action(std::move(on_accept));
    if (close_on_accept) accept_button.onClick += HideAction();
    return this;
}

WarningPanel* WarningPanel::OnCancel(std::function<void()> on_cancel, bool cloase_on_cancel) {
    if (is_empty_template) return this;
    cancel_button.active = true;
    if (on_cancel) cancel_button.onClick += Utility::Action(std::move(on_cancel));
    if (cloase_on_cancel) cancel_button.onClick += HideAction();  // listed once however often
    return this;
}

WarningPanel* WarningPanel::OnFadeClick(std::function<void()> on_fade_click, bool close_on_click) {
    if (is_empty_template) return this;
    // Taking the hide action out first lets the latest call decide whether a click closes: after
    // ShowPleaseWait, OnFadeClick(f, false) keeps the panel open. Callbacks from earlier calls
    // remain.
    click_on_fade -= HideAction();
    if (on_fade_click) click_on_fade += Utility::Action(std::move(on_fade_click));
    if (close_on_click) click_on_fade += HideAction();
    return this;
}

WarningPanel* WarningPanel::SetImage(const std::string& sprite, bool isBlinking) {
    if (is_empty_template) return this;
    image.active = true;
    image.sprite = sprite;
    // Cleared so that a second SetImage does not make one click press accept twice.
    image.onClick.Clear();
    engine::Ref<WarningPanel> self(this);
    image.onClick += Utility::Action([self] {
        if (WarningPanel* p = self.Get()) p->accept_button.Click();
    });
    if (isBlinking) {
        // A blink still running would write the same alpha as the new one. The new blink starts
        // from the present alpha, so nothing jumps: from 1 it goes to 0.25, from any other value
        // to 1. Unscaled time keeps it going while the game is paused.
        StopRoutine(blink_);
        const float a = image.alpha;
        const float b = a == 1.0f ? 0.25f : 1.0f;
        blink_ = StartRoutine(DoSmoothInstruction(a, b, 1.0f,
                                                  [self](float v) {
                                                      if (WarningPanel* p = self.Get()) p->image.alpha = v;
                                                  })
                                  .SetUnscaleTime(true)
                                  .SetLoop(-1, true)
                                  .Run());
    }
    return this;
}

WarningPanel* WarningPanel::SetToggle(const std::string& toggle_message, std::function<void(bool)> on_toggle,
                                      bool def_value) {
    if (is_empty_template) return this;
    // An empty message only hides the toggle; its value and listeners stay.
    if (toggle_message.empty()) {
        toggle.active = false;
        return this;
    }
    toggle.active = true;
    toggle_text.active = true;
    toggle_text.text = toggle_message;
    // Unlike the buttons, the toggle keeps just the latest callback.
    toggle.onValueChanged.Clear();
    toggle.isOn = def_value;
    if (on_toggle) toggle.onValueChanged += SafeEvent<bool>::Listener(std::move(on_toggle));
    return this;
}

// Empty only for the placeholder; a hidden toggle still reports its stored value.
std::optional<bool> WarningPanel::TryGetToggleValue() const {
    if (is_empty_template) return std::nullopt;
    return toggle.isOn;
}

WarningPanel* WarningPanel::SetEndlessProgress(bool with_rotation) {
    // While the endless mode runs, a further call changes nothing, not even with_rotation.
    if (is_empty_template || endless_process_enabled || !process_indicator.present) return this;
    process_indicator.active = true;
    if (with_rotation) process_indicator.rotating = true;
    StartEndless();
    endless_process_enabled = true;
    return this;
}

void WarningPanel::StartEndless() {
    // Stopping the old routine first ensures that two loops never flip scale_x against each other.
    StopRoutine(endless_);
    endless_ = StartRoutine(EndlessIndicatorAction());
}

// Returns early unless the endless mode is on, so other routines are then left alone. When it is
// on, StopAllRoutines reaches beyond endless_ and also ends a blink started by SetImage.
void WarningPanel::StopEndless() {
    if (!endless_process_enabled) return;
    process_indicator.rotating = false;
    StopAllRoutines();
    endless_process_enabled = false;
}

engine::Routine WarningPanel::EndlessIndicatorAction() {
    for (;;) {
        const double t = engine().time().RealtimeSinceStartup();
        // u is the time within a 2-second period, and fill rises from 0 to 1 and falls back within
        // it: t = 5.3 gives u = 5.3 - 2 × 2 = 1.3 and fill = 1 - 0.3 = 0.7. Real time keeps it
        // moving while the game is paused.
        const double u = t - 2.0 * std::floor(t / 2.0);
        const float fill = static_cast<float>(1.0 - std::fabs(u - 1.0));
        process_indicator.fillAmount = fill;
        if (fill < 0.01f || fill > 0.99f) process_indicator.scale_x = -process_indicator.scale_x;
        co_await engine::NextFrame{};
    }
}

WarningPanel* WarningPanel::SetProgress(float percent) {
    if (is_empty_template) return this;
    // Must come first, or the endless loop would overwrite fillAmount on the next frame. Despite
    // its name percent is stored as a fraction, so 0.5 means half full. A missing indicator is
    // logged and the call chain goes on.
    StopEndless();
    if (!process_indicator.present) {
        CatchedException("Warning Panel progress", "NullReferenceException", "the panel has no progress indicator")
            .Write();
        return this;
    }
    process_indicator.active = true;
    process_indicator.fillAmount = percent;
    return this;
}

WarningPanel* WarningPanel::HideProgressIndicator() {
    if (is_empty_template) return this;
    StopEndless();
    process_indicator.active = false;
    return this;
}

void WarningPanel::HideMessage() {
    // Several paths can lead here, such as a button, the backdrop, Hide and the delay; disposed
    // lets only the first one act.
    if (disposed) return;
    disposed = true;
    if (is_empty_template) {
        OrderedViewsManager::RemoveView(this);
        // Only the component goes, because its object is the service container. A real panel is
        // destroyed with its whole object, half a second later, so that the "Hide" animation can
        // play; until then it also stays among the ordered views.
        engine().Destroy(this);
    } else {
        animator.SetTrigger("Hide");
        engine::Ref<WarningPanel> self(this);
        DelayedCallHandler::DelayedCall(
            [self] {
                if (WarningPanel* p = self.Get()) {
                    OrderedViewsManager::RemoveView(p);
                    p->engine().Destroy(&p->gameObject());
                }
            },
            0.5f, true);
    }
    PanelState* s = State();
    // IsShown turns false at once, before the animation ends. The comparison protects a newer
    // panel that has become current in the meantime.
    if (s && s->current == this) s->current.Reset();
}

void WarningPanel::HideMessage(float delay) { close_delay = delay; }

void WarningPanel::Update() {
    // Values of -10 and below mean that no close is pending, and -20 returns to that state before
    // hiding. A delay of 0 is not yet below zero, so the first Update subtracts the frame time and
    // the next one hides the panel.
    if (close_delay <= -10) return;
    if (close_delay < 0) {
        close_delay = -20;
        HideMessage();
        return;
    }
    close_delay -= engine().time().UnscaledDelta();
}

void WarningPanel::OnVisibilityChanged(bool visible) {
    if (is_empty_template) return;  // the placeholder lives on the service container itself
    // Read before SetActive, so the show animation and the endless loop start only on a real
    // return from hidden. A panel that becomes visible again is also made the current one, which
    // Hide and IsShown then refer to.
    const bool was_active = gameObject().activeSelf();
    gameObject().SetActive(visible);
    if (!visible) return;
    if (PanelState* s = State()) s->current = this;
    if (!was_active) {
        animator.SetTrigger("Show");
        if (endless_process_enabled) StartEndless();
    }
}

}  // namespace Kelmo::UI
