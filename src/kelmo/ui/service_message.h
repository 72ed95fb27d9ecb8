// ServiceMessage: a short text banner on the service canvas that can hide itself after a delay.
// One instance, made on first use from the template "ServiceMessage" as the last child of the
// canvas; without the template a bare placeholder accepts every call.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/routine.h"
#include "kelmo/services/agent_object.h"
#include "kelmo/ui/widget_parts.h"
#include "math/vec2.h"

namespace Kelmo::UI {

class ServiceMessage final : public AgentObject<ServiceMessage> {
public:
    static constexpr std::string_view template_path = "ServiceMessage";

    // Shows message (cancelling a pending delayed hide); with duration > 0 it hides itself after
    // that many seconds of game time. Returns the instance (the placeholder without a template).
    static ServiceMessage* Show(const std::string& message, float duration);
    // Hides after delay seconds (at once for delay <= 0); nothing without an instance or on the
    // placeholder.
    static void Hide(float delay);
    static bool IsShown();

    // Text-anchor numbers 0..8 (upper-left, upper-centre, upper-right, middle-left .. lower-right):
    // pivot and anchors become (anchor mod 3 × 0.5, 1 − ⌊anchor / 3⌋ × 0.5).
    void SetPosition(int anchor);
    void SetAlligment(int anchor);
    void SetMessage(const std::string& message);
    // Deactivates the banner; the same instance serves the next message.
    void HideMessage();
    void HideDelay(float delay);

    TextPart message;
    bool is_empty_template = false;
    math::Vec2 pivot{0.5f, 0.5f};
    math::Vec2 anchorMin{0.5f, 0.5f};
    math::Vec2 anchorMax{0.5f, 0.5f};

private:
    engine::RoutineHandle pending_hide_;
};

}  // namespace Kelmo::UI
