// NoInternetPlug: shows its cover `plug` while the device has no internet at all, checking once a
// second of game time while it is active (the check is bound to the scene). With
// forAssetBundlesOnly it works only in projects that use asset bundles. A press on it while the
// cover is up makes it the selected object, so presses do not fall through to what lies below.
#pragma once

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/ui/event_handlers.h"

namespace Kelmo::UI {

class NoInternetPlug final : public engine::Component, public engine::ui::IPointerDownHandler {
public:
    engine::Ref<engine::GameObject> plug;
    bool forAssetBundlesOnly = false;
    engine::RoutineHandle action;

    void OnPointerDown(engine::ui::PointerEventData& e) override;

protected:
    void Enabled() override;
    void Disabled() override;

private:
    void RefreshPlug();
};

}  // namespace Kelmo::UI
