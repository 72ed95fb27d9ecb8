// ExternalLinkComponent: an ordered view for elements that open external content (store pages,
// links). It is registered exactly while it is active: on top of everything, or, when static,
// with order -100, so a static element shows only while no view with a higher order is there.
#pragma once

#include "engine/core/component.h"
#include "kelmo/services/safe_event.h"
#include "kelmo/ui/ordered_views_manager.h"

namespace Kelmo::UI {

class ExternalLinkComponent final : public engine::Component, public IOrderedView {
public:
    static constexpr int kStaticOrder = -100;

    bool is_static = false;
    SafeEvent<> OnExternalLinkShow;
    SafeEvent<> OnExternalLinkHide;

    bool IsStatic() const { return is_static; }
    void CreateLink() { OrderedViewsManager::AddView(this, is_static ? kStaticOrder : 0); }
    void DestroyLink() { OrderedViewsManager::RemoveView(this); }
    // Runs OnExternalLinkShow when visible, else OnExternalLinkHide.
    void Show(bool visible);
    void OnVisibilityChanged(bool visible) override { Show(visible); }

protected:
    void Enabled() override { CreateLink(); }
    void Disabled() override { DestroyLink(); }
};

}  // namespace Kelmo::UI
