/*
 * Keeps the sink in the running framework's state: without that state a sink being set is dropped,
 * and a name is dropped when no sink is there.
 */
#include "kelmo/scene_management/screen_event_log.h"

#include "kelmo/services/kelmo_runtime.h"

namespace Kelmo::SceneManagement {
namespace {

struct ScreenEventLogState {
    ScreenEventLog::Sink sink;
};

}  // namespace

void ScreenEventLog::SetSink(Sink sink) {
    if (auto* s = KelmoRuntime::CurrentState<ScreenEventLogState>()) s->sink = std::move(sink);
}

void ScreenEventLog::Log(const std::string& screen) {
    if (auto* s = KelmoRuntime::CurrentState<ScreenEventLogState>(); s && s->sink) s->sink(screen);
}

}  // namespace Kelmo::SceneManagement
