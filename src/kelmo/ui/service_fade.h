// ServiceFade: the full-screen cover used by scene transitions. It is made on first use from the
// template "FadeScreen" as the last child of the service canvas (drawn on top of everything) and is
// inactive whenever it is fully transparent. Receivers are told when the screen starts getting dark
// and when it is fully visible again. Without the template every call still completes: receivers
// are told and the callback runs at once.
//
// The fade keeps its opacity and colour itself; the widgets that draw it (found on the same object
// as an IFadeView) are told every change.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/routine.h"
#include "kelmo/services/agent_object.h"
#include "math/color.h"

namespace Kelmo::UI {

class IFadeCallbackReceiver {
public:
    virtual ~IFadeCallbackReceiver() = default;
    virtual void OnScreenBeganToGetDark() = 0;
    virtual void OnScreenBecameFullyVisible() = 0;
};

// What draws the cover: the opacity group and the background graphic of the fade screen.
class IFadeView {
public:
    virtual ~IFadeView() = default;
    virtual void ApplyAlpha(float alpha) = 0;
    virtual void ApplyColor(math::Color color) = 0;
};

class ServiceFade final : public AgentObject<ServiceFade> {
public:
    static constexpr std::string_view template_path = "FadeScreen";

    // Listed once each; notified in order, a throwing receiver is logged with the prefix
    // "ServiceFade" and the others are still told.
    static void AddReceiver(std::shared_ptr<IFadeCallbackReceiver> receiver);
    static void RemoveReceiver(const std::shared_ptr<IFadeCallbackReceiver>& receiver);
    template <class T>
    static void RemoveReceiver() {
        RemoveReceiversIf([](const IFadeCallbackReceiver& r) { return dynamic_cast<const T*>(&r) != nullptr; });
    }
    template <class T>
    static std::shared_ptr<T> FindReceiver() {
        for (const auto& r : Receivers())
            if (auto t = std::dynamic_pointer_cast<T>(r)) return t;
        return nullptr;
    }
    static std::vector<std::shared_ptr<IFadeCallbackReceiver>> Receivers();

    // Fades the cover to target_alpha (0 transparent .. 1 opaque) over duration seconds of real
    // time, in background_color ((0, 0, 0, 0) means the fade's own colour), then runs callback.
    // A fade still running is finished first, its callback included, with a warning. Returns the
    // running fade's handle; empty when it ended at once.
    static engine::RoutineHandle FadeScreen(float target_alpha, float duration, std::function<void()> callback);
    static engine::RoutineHandle FadeScreen(float target_alpha, float duration, std::function<void()> callback,
                                            math::Color background_color);
    // Finishes a running fade and sets the opacity at once (receivers are not told).
    static void SetAlpha(float target_alpha);
    // FadeScreen(open ? 0 : 1, fade_time, callback).
    [[deprecated("use FadeScreen")]] static engine::RoutineHandle SceneTransition(bool open,
                                                                                  std::function<void()> callback,
                                                                                  float fade_time);
    // Shows or hides the loading interface (the fade screen's child objects).
    static void ShowLoadingUI();
    static void HideLoadingUI();

    static bool IsFading();

    // ---- the instance ----
    float alpha() const { return alpha_; }
    math::Color color() const { return color_; }
    // The authored colour of the cover, used when a fade asks for (0, 0, 0, 0).
    math::Color default_color = math::Color::Black();

protected:
    void AgentCreated() override;

private:
    static void RemoveReceiversIf(const std::function<bool(const IFadeCallbackReceiver&)>& pred);
    void SetOpacity(float a);
    void SetBackground(math::Color c);
    friend struct FadeAccess;

    float alpha_ = 0;
    math::Color color_ = math::Color::Black();
    std::vector<engine::Ref<engine::GameObject>> children_;
};

}  // namespace Kelmo::UI
