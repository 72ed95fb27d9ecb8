// OrderedSceneObject: makes a scene object an ordered view. Activating it registers it on top of
// every other view, deactivating it unregisters it, and the manager shows and hides it by
// activating and deactivating the object. Once the manager has changed its visibility, activation
// changes made by anyone no longer register or unregister it: it stays registered until it is
// destroyed.
#pragma once

#include "engine/core/component.h"
#include "kelmo/services/safe_event.h"
#include "kelmo/ui/ordered_views_manager.h"

namespace Kelmo::UI {

class OrderedSceneObject final : public engine::Component, public IOrderedView {
public:
    static constexpr bool kDisallowMultiple = true;

    int order = 0;  // authored but not consulted: registration always goes on top
    bool ignoreNext = false;
    SafeEvent<> OnShown;
    SafeEvent<> OnHide;

    void OnVisibilityChanged(bool visible) override;

protected:
    void Enabled() override;
    void Disabled() override;
    void Destroyed() override { OrderedViewsManager::RemoveView(this); }
};

}  // namespace Kelmo::UI
