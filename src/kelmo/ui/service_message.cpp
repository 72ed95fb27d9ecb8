/*
 * Shows one shared message and keeps at most one timed hide pending. Show gets the instance,
 * cancels the earlier hide, sets the text and may schedule a new hide; both that call and Hide end
 * in HideMessage. If the template cannot be created, a component marked is_empty_template stands
 * in, and showing, hiding and placing then do nothing.
 */
#include "kelmo/ui/service_message.h"

#include "kelmo/services/delayed_call_handler.h"
#include "kelmo/services/routine_handler.h"

namespace Kelmo::UI {
namespace {

ServiceMessage* InstanceOrCreate() {
    if (ServiceMessage* m = ServiceMessage::Instance()) return m;
    if (ServiceMessage::CheckUIAgent(ServiceMessage::template_path, false)) return ServiceMessage::Instance();
    ServiceMessage* placeholder = ServiceContainer::AddComponent<ServiceMessage>();
    if (placeholder) placeholder->is_empty_template = true;
    return placeholder;
}

}  // namespace

ServiceMessage* ServiceMessage::Show(const std::string& text, float duration) {
    ServiceMessage* m = InstanceOrCreate();
    if (!m) return nullptr;
    // An earlier message's timer would otherwise close the new one too soon.
    RoutineHandler::Stop(m->pending_hide_);
    m->pending_hide_ = {};
    if (m->is_empty_template) return m;
    m->gameObject().SetActive(true);
    m->SetMessage(text);
    // With a duration of 0 or less the message stays until a call hides it.
    if (duration > 0) m->HideDelay(duration);
    return m;
}

void ServiceMessage::Hide(float delay) {
    ServiceMessage* m = Instance();
    if (!m || m->is_empty_template) return;
    if (delay > 0) {
        m->HideDelay(delay);
    } else {
        m->HideMessage();
    }
}

bool ServiceMessage::IsShown() {
    ServiceMessage* m = Instance();
    return m && !m->is_empty_template && m->gameObject().activeSelf();
}

void ServiceMessage::SetPosition(int anchor) {
    if (is_empty_template) return;
    // Anchors number a 3 x 3 grid row by row from the top: 0 gives (0, 1), 4 gives (0.5, 0.5) and
    // 8 gives (1, 0). The integer division picks the row.
    const math::Vec2 p{static_cast<float>(anchor % 3) * 0.5f, 1.0f - static_cast<float>(anchor / 3) * 0.5f};
    pivot = anchorMin = anchorMax = p;
}

void ServiceMessage::SetAlligment(int anchor) {
    if (!is_empty_template) message.alignment = anchor;
}

void ServiceMessage::SetMessage(const std::string& text) {
    if (is_empty_template) return;
    message.active = true;
    message.text = text;
}

void ServiceMessage::HideMessage() {
    if (is_empty_template) return;
    RoutineHandler::Stop(pending_hide_);
    pending_hide_ = {};
    gameObject().SetActive(false);
}

void ServiceMessage::HideDelay(float delay) {
    RoutineHandler::Stop(pending_hide_);
    engine::Ref<ServiceMessage> self(this);
    pending_hide_ = DelayedCallHandler::DelayedCallScaled(
        [self] {
            if (ServiceMessage* m = self.Get()) m->HideMessage();
        },
        delay, true);
}

}  // namespace Kelmo::UI
