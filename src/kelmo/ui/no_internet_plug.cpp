/*
 * Shows or hides a cover object from a repeating reachability check. The check starts on enable
 * and stops on disable, and its handle also tells OnPointerDown whether the plug is working.
 */
#include "kelmo/ui/no_internet_plug.h"

#include "engine/core/game_object.h"
#include "engine/ui/event_system.h"
#include "kelmo/services/delayed_call_handler.h"
#include "kelmo/services/kelmo_settings.h"
#include "kelmo/services/routine_handler.h"
#include "kelmo/ui/network_reachability.h"

namespace Kelmo::UI {

void NoInternetPlug::Enabled() {
    // Leaving action unset also turns off OnPointerDown, which needs it running.
    if (forAssetBundlesOnly && !KelmoSettings::AllowedAssetBundles()) return;
    // Sets the cover at once instead of leaving it to the repeating call's schedule.
    RefreshPlug();
    auto started = DelayedCallHandler::InvokeRepeating(
        Utility::Action::Bind(this, &NoInternetPlug::RefreshPlug), 1.0f, false, false);
    if (started) action = started.value();
}

void NoInternetPlug::Disabled() {
    RoutineHandler::Stop(action);
    action = {};
}

void NoInternetPlug::RefreshPlug() {
    if (engine::GameObject* cover = plug.Get())
        cover->SetActive(InternetReachability() == NetworkReachability::NotReachable);
}

void NoInternetPlug::OnPointerDown(engine::ui::PointerEventData&) {
    if (!action.IsRunning() || InternetReachability() != NetworkReachability::NotReachable) return;
    if (engine::ui::EventSystem* es = engine::ui::EventSystem::Current(engine())) es->SetSelectedGameObject(&gameObject());
}

}  // namespace Kelmo::UI
