// OrderedViewsManager: keeps pop-up views (dialogues, warning panels, link overlays) from piling up.
// Views register with an order; only the views that share the highest order are shown, every other
// view is told to hide until it is on top again, and all are hidden while a full-screen
// advertisement is on screen. The manager never keeps a view alive: a view that is destroyed
// without unregistering is reported and dropped the next time the list is walked.
//
// Main thread only; one list per running framework.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/ref.h"

namespace Kelmo::UI {

// Anything that can be ordered.
class IOrderedView {
public:
    IOrderedView();
    virtual ~IOrderedView();
    IOrderedView(const IOrderedView&) = delete;
    IOrderedView& operator=(const IOrderedView&) = delete;

    // Told whenever the manager changes whether the view is shown.
    virtual void OnVisibilityChanged(bool visible) = 0;

    // What the manager watches to see that the view still exists: the engine object's life when
    // the view is a component (so a destroyed component reads as gone at once), else its own.
    std::shared_ptr<engine::detail::Life> OrderedViewLife() const;

private:
    std::shared_ptr<engine::detail::Life> life_;
};

class OrderedViewsManager {
public:
    // One registered view.
    struct ViewNode {
        int order = 0;
        bool visible = false;  // what the view was last told
        // The view, or nullptr when it is gone.
        IOrderedView* value() const { return life && life->alive ? view : nullptr; }

        IOrderedView* view = nullptr;
        std::shared_ptr<engine::detail::Life> life;  // weakVal: the view's life, never the view
    };

    // Registers the view, or moves it to a new order. order 0 means on top of everything (the top
    // order + 1). Among equal orders the newest view is above the older ones. A view that lands
    // below the top is told at once that it is hidden. A null view is refused with an error.
    static void AddView(IOrderedView* view, int order);
    // Unregisters the view (nothing when it is not registered; an error for a null view).
    static void RemoveView(IOrderedView* view);
    // false hides every view (a full-screen advertisement is on screen); true shows the top group.
    static void SetVisibility(bool visible);
    // Tells every view whether it is shown. In simple mode only the shown group and the first
    // hidden group are updated.
    static void Refresh(bool simple);

    static bool global_visible();
    // global_visible and at least one view registered.
    static bool IsVisibilityAny();
    // The top order + 1, or 1 when nothing is registered.
    static int GetNextOrder();

    // The nodes from the top down (copies); the first is the top node.
    static std::vector<ViewNode> Nodes();
    static bool IsRegistered(const IOrderedView* view);
    // The order of a registered view, or 0.
    static int OrderOf(const IOrderedView* view);
};

}  // namespace Kelmo::UI
