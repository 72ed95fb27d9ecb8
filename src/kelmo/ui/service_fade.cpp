/*
 * Moves a full-screen cover towards a target opacity, one fade at a time. FadeState, held by the
 * runtime, keeps the receivers and the current FadeJob. FadeScreen finds or makes the cover and
 * hands over to FadeAction, which finishes the old job, sets the colour and starts Run. Run steps
 * the opacity each frame, then Ended clears the job, tells the receivers if the target was
 * transparent and runs the callback. A duration of zero or less skips the routine and applies the
 * target at once.
 */
#include "kelmo/ui/service_fade.h"

#include <algorithm>
#include <cmath>

#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/services/kelmo_runtime.h"
#include "kelmo/services/routine_handler.h"
#include "kelmo/utility/catched_exception.h"
#include "math/mathf.h"

namespace Kelmo::UI {

// Shared by FadeState and the routine, so it stays alive after leaving the state. multiplier is
// the speed in opacity per second.
struct FadeJob {
    float multiplier = 0;
    float alpha = 0;  // the target opacity
    engine::Ref<ServiceFade> target;
    std::function<void()> callback;
    engine::RoutineHandle job;
};

namespace {

struct FadeState {
    std::vector<std::shared_ptr<IFadeCallbackReceiver>> fade_receivers;
    std::shared_ptr<FadeJob> fadeJob;
};

FadeState* State() { return KelmoRuntime::CurrentState<FadeState>(); }

// Walks a copy of the list, so a receiver removed during the round is still kept alive and told.
template <class Call>
void Notify(Call call) {
    FadeState* s = State();
    if (!s) return;
    const auto receivers = s->fade_receivers;  // a receiver may remove itself
    for (const auto& r : receivers) {
        try {
            call(*r);
        } catch (...) {
            CatchedException::LogCurrent("ServiceFade");
        }
    }
}

void TellDark() { Notify([](IFadeCallbackReceiver& r) { r.OnScreenBeganToGetDark(); }); }
void TellVisible() { Notify([](IFadeCallbackReceiver& r) { r.OnScreenBecameFullyVisible(); }); }

void RunCallback(const std::function<void()>& callback) {
    if (!callback) return;
    try {
        callback();
    } catch (...) {
        CatchedException::LogCurrent("Service Fade Callback");
    }
}

// Finishes the running fade at once, its callback included.
void FinishRunning(FadeState& s) {
    if (!s.fadeJob) return;
    KelmoDebugExtensions::Warning(KelmoDebug::SceneLoader,
                                  "ServieFade ► The current dimming operation is interrupted to start a new one.");
    // Taken out of the state first, so the callback cannot finish this job a second time. Stopping
    // the routine keeps it from reaching Ended, which would run the callback again.
    std::shared_ptr<FadeJob> job = std::move(s.fadeJob);
    RoutineHandler::Stop(job->job);
    RunCallback(job->callback);
}

ServiceFade* InstanceOrCreate() {
    if (ServiceFade* f = ServiceFade::Instance()) return f;
    if (!ServiceFade::CheckUIAgent(ServiceFade::template_path, false)) return nullptr;
    return ServiceFade::Instance();
}

}  // namespace

struct FadeAccess {
    static void SetOpacity(ServiceFade& f, float a) { f.SetOpacity(a); }
    static void SetBackground(ServiceFade& f, math::Color c) { f.SetBackground(c); }
    static const std::vector<engine::Ref<engine::GameObject>>& Children(ServiceFade& f) { return f.children_; }

    static void Ended(const std::shared_ptr<FadeJob>& job) {
        FadeState* s = State();
        // Another job may already hold the slot, hence the comparison. It is cleared before the
        // callback runs, so a fade started there does not find this one still running.
        if (s && s->fadeJob == job) s->fadeJob.reset();
        if (job->alpha < 0.01f) {
            if (ServiceFade* f = job->target.Get()) f->gameObject().SetActive(false);
            TellVisible();
        }
        RunCallback(job->callback);
    }

    static engine::Routine Run(std::shared_ptr<FadeJob> job) {
        for (;;) {
            ServiceFade* f = job->target.Get();
            // A speed of 0 means there is no distance to cover. Leaving the loop for any of these
            // reasons still reaches Ended, so the callback is not lost.
            if (!f || !(job->multiplier > 0) || f->alpha() == job->alpha) break;
            co_await engine::NextFrame{};
            // The cover may be destroyed during the wait, so the pointer from before it must not
            // be reused.
            f = job->target.Get();
            engine::Engine* e = engine::Engine::Current();
            if (!f || !e) break;
            f->SetOpacity(math::MoveTowards(f->alpha(), job->alpha, job->multiplier * e->time().UnscaledDelta()));
        }
        Ended(job);
    }

    static engine::RoutineHandle FadeAction(ServiceFade& fade, float target_alpha, float duration,
                                            std::function<void()> callback, math::Color color) {
        FadeState* s = State();
        if (!s) return {};
        FinishRunning(*s);
        // The squared length of (0, 0, 0, 0) is 0 and selects default_color; opaque black (0, 0,
        // 0, 1) gives 1 and is used as passed.
        const bool use_default =
            color.r * color.r + color.g * color.g + color.b * color.b + color.a * color.a < 1e-10f;
        fade.SetBackground(use_default ? fade.default_color : color);
        if (target_alpha > 0.9f) {
            TellDark();
            fade.gameObject().SetActive(true);
        }
        if (duration > 0) {
            auto job = std::make_shared<FadeJob>();
            // SetOpacity clamps too, so an unclamped target of 1.5 would never equal the cover's
            // opacity and Run would not end.
            job->alpha = math::Clamp01(target_alpha);
            // From opacity 0.25 to 1 over 3 seconds the speed is 0.75 / 3 = 0.25 per second.
            job->multiplier = std::fabs(job->alpha - fade.alpha()) / duration;
            job->target = &fade;
            job->callback = std::move(callback);
            // Stored before Start, so that a routine that ends inside Start can have Ended clear
            // it.
            s->fadeJob = job;
            engine::RoutineHandle handle = RoutineHandler::Start(Run(job), false);
            // If the routine has already ended, or its callback has put another job in the slot,
            // the handle is of no use and an empty one is returned.
            if (handle.IsRunning() && s->fadeJob == job) {
                job->job = handle;
                return handle;
            }
            return {};
        }
        fade.SetOpacity(target_alpha);
        if (target_alpha < 0.01f) {
            fade.gameObject().SetActive(false);
            TellVisible();
        }
        RunCallback(callback);
        return {};
    }
};

void ServiceFade::AddReceiver(std::shared_ptr<IFadeCallbackReceiver> receiver) {
    FadeState* s = State();
    if (!s || !receiver) return;
    if (std::find(s->fade_receivers.begin(), s->fade_receivers.end(), receiver) == s->fade_receivers.end())
        s->fade_receivers.push_back(std::move(receiver));
}

void ServiceFade::RemoveReceiver(const std::shared_ptr<IFadeCallbackReceiver>& receiver) {
    if (FadeState* s = State()) std::erase(s->fade_receivers, receiver);
}

// Does the work for the RemoveReceiver template in the header, which cannot reach the state kept
// here.
void ServiceFade::RemoveReceiversIf(const std::function<bool(const IFadeCallbackReceiver&)>& pred) {
    if (FadeState* s = State()) std::erase_if(s->fade_receivers, [&](const auto& r) { return pred(*r); });
}

std::vector<std::shared_ptr<IFadeCallbackReceiver>> ServiceFade::Receivers() {
    FadeState* s = State();
    return s ? s->fade_receivers : std::vector<std::shared_ptr<IFadeCallbackReceiver>>{};
}

engine::RoutineHandle ServiceFade::FadeScreen(float target_alpha, float duration, std::function<void()> callback) {
    return FadeScreen(target_alpha, duration, std::move(callback), math::Color(0, 0, 0, 0));
}

engine::RoutineHandle ServiceFade::FadeScreen(float target_alpha, float duration, std::function<void()> callback,
                                              math::Color background_color) {
    if (ServiceFade* fade = InstanceOrCreate())
        return FadeAccess::FadeAction(*fade, target_alpha, duration, std::move(callback), background_color);
    // Without a cover there is nothing to animate, so only the end points are reported: a target
    // of 0.5 tells neither, yet the callback still runs.
    if (target_alpha > 0.99f) TellDark();
    if (target_alpha < 0.1f) TellVisible();
    RunCallback(callback);
    return {};
}

void ServiceFade::SetAlpha(float target_alpha) {
    ServiceFade* fade = InstanceOrCreate();
    FadeState* s = State();
    if (!fade || !s) return;
    // Must come before the opacity is set, or the running routine would move it again on the next
    // frame.
    FinishRunning(*s);
    fade->SetOpacity(target_alpha);
}

engine::RoutineHandle ServiceFade::SceneTransition(bool open, std::function<void()> callback, float fade_time) {
    return FadeScreen(open ? 0.0f : 1.0f, fade_time, std::move(callback));
}

void ServiceFade::ShowLoadingUI() {
    // Instance does not make the cover, so this does nothing before the first fade has created it.
    if (ServiceFade* fade = Instance())
        for (auto& child : fade->children_)
            if (child) child->SetActive(true);
}

void ServiceFade::HideLoadingUI() {
    if (ServiceFade* fade = Instance())
        for (auto& child : fade->children_)
            if (child) child->SetActive(false);
}

bool ServiceFade::IsFading() {
    FadeState* s = State();
    return s && s->fadeJob;
}

void ServiceFade::AgentCreated() {
    for (engine::Transform* child : transform().children()) children_.emplace_back(&child->gameObject());
    color_ = default_color;
    SetBackground(default_color);
    SetOpacity(alpha_);
    // The opacity starts at 0, and a transparent cover is kept inactive until a fade needs it.
    gameObject().SetActive(false);
}

void ServiceFade::SetOpacity(float a) {
    alpha_ = math::Clamp01(a);
    // The drawing widgets are found on each change rather than stored, so one added to this object
    // later is told from the next change on.
    for (const auto& c : gameObject().components())
        if (auto* view = dynamic_cast<IFadeView*>(c.get())) view->ApplyAlpha(alpha_);
}

void ServiceFade::SetBackground(math::Color c) {
    color_ = c;
    for (const auto& comp : gameObject().components())
        if (auto* view = dynamic_cast<IFadeView*>(comp.get())) view->ApplyColor(color_);
}

}  // namespace Kelmo::UI
