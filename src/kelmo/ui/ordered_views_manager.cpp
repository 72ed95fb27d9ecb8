/*
 * Keeps the registered views in one list sorted from the highest order down and tells each view
 * when it becomes shown or hidden. Only views that share the highest order are shown, and none
 * while the global flag is off, as during a fullscreen ad. Adding, removing or switching the flag
 * edits the shared state first, and a refresh then tells the views whose recorded visibility no
 * longer matches. Views may call back into the manager while being told, so walks run over copies
 * of the list and check it again as they go.
 */
#include "kelmo/ui/ordered_views_manager.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <string>
#include <typeinfo>

#include "engine/core/log.h"
#include "kelmo/ads/ads_manager.h"
#include "kelmo/services/kelmo_runtime.h"
#include "kelmo/utility/catched_exception.h"

namespace Kelmo::UI {

IOrderedView::IOrderedView() : life_(std::make_shared<engine::detail::Life>()) {}

// Marks the token dead for nodes that still hold it, so they can detect the loss without touching
// the freed view.
IOrderedView::~IOrderedView() { life_->alive = false; }

// A view that is also an engine object is tracked by that object's own token; any other view uses
// the one made in its constructor.
std::shared_ptr<engine::detail::Life> IOrderedView::OrderedViewLife() const {
    if (const auto* object = dynamic_cast<const engine::Object*>(this)) return object->LifeToken();
    return life_;
}

namespace {

using Node = OrderedViewsManager::ViewNode;
using NodePtr = std::shared_ptr<Node>;

struct ViewsState {
    bool global_visible = true;
    bool subscribed = false;
    std::vector<NodePtr> nodes;  // top first
};

void OnFullscreenAd(bool visible) { OrderedViewsManager::SetVisibility(!visible); }

// Gives nullptr when there is no current runtime state, so callers check it. The ad listener is
// added on first use, and the flag is set beforehand so that a nested call would not add it twice.
ViewsState* State() {
    ViewsState* s = KelmoRuntime::CurrentState<ViewsState>();
    if (s && !s->subscribed) {
        s->subscribed = true;
        Ads::AdsManager::AddOnFullscreenAdVisibilityChanged(&OnFullscreenAd);
    }
    return s;
}

std::string FullTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler returns a malloc'ed buffer, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? demangled.get() : type.name();
}

bool Contains(const ViewsState& s, const NodePtr& node) {
    return std::find(s.nodes.begin(), s.nodes.end(), node) != s.nodes.end();
}

// Removes a node whose view is gone, with the warning that names the forgotten RemoveView.
// True when it was the top node.
bool RemoveLost(ViewsState& s, const NodePtr& node) {
    engine::Log::Warning("Ordered Views: The view with order " + std::to_string(node->order) +
                         " was removed from memory before `this.RemoveView()` was called.\nPlease check if you "
                         "forgot to call `this.RemoveView()` in the view's life cycle.");
    const bool top = !s.nodes.empty() && s.nodes.front() == node;
    std::erase(s.nodes, node);
    return top;
}

// False means the view threw. The exception is logged and callers then drop the node, so that view
// hears nothing more until it is added again.
bool Tell(IOrderedView& view, bool visible) {
    try {
        view.OnVisibilityChanged(visible);
        return true;
    } catch (...) {
        CatchedException::LogCurrent("Ordered View");
        return false;
    }
}

void RefreshState(ViewsState& s, bool simple) {
    // A listener may change the list while it is told; the walk then starts again. The bound only
    // stops a pair of views that keep re-registering each other.
    for (int pass = 0; pass < 64; ++pass) {
        if (s.nodes.empty()) return;
        const int top_order = s.nodes.front()->order;
        bool restart = false;
        bool hidden_seen = false;
        int hidden_order = 0;
        const std::vector<NodePtr> walk = s.nodes;
        for (const NodePtr& node : walk) {
            // An earlier view in this walk may have caused this one to be removed.
            if (!Contains(s, node)) continue;
            IOrderedView* view = node->value();
            if (!view) {
                if (RemoveLost(s, node)) {
                    restart = true;
                    break;
                }
                continue;
            }
            const bool show = s.global_visible && node->order == top_order;
            // A simple refresh stops after the first hidden order. With orders 5, 5, 3, 3, 1 it
            // visits both 5s and both 3s, then stops at 1. With the global flag off this shortcut
            // is not taken, because every view has to be hidden.
            if (simple && s.global_visible && !show) {
                if (!hidden_seen) {
                    hidden_seen = true;
                    hidden_order = node->order;
                } else if (node->order != hidden_order) {
                    break;
                }
            }
            if (show == node->visible) continue;
            // Recorded before the call, so a nested refresh from inside the view does not tell it
            // the same thing again.
            node->visible = show;
            if (!Tell(*view, show)) {
                std::erase(s.nodes, node);
                if (show) {
                    restart = true;
                    break;
                }
            }
            // The show values were worked out for top_order; once the front has another order,
            // they no longer hold.
            if (s.nodes.empty() || s.nodes.front()->order != top_order) {
                restart = true;
                break;
            }
        }
        if (!restart) return;
    }
}

// Removes the view's node and lost nodes on the way; true when the top node changed.
bool Unregister(ViewsState& s, const IOrderedView* view) {
    const NodePtr top_before = s.nodes.empty() ? nullptr : s.nodes.front();
    const std::vector<NodePtr> walk = s.nodes;
    for (const NodePtr& node : walk) {
        if (!node->value()) {
            RemoveLost(s, node);
            continue;
        }
        if (node->view == view) {
            std::erase(s.nodes, node);
            break;
        }
    }
    const NodePtr top_after = s.nodes.empty() ? nullptr : s.nodes.front();
    return top_before != top_after;
}

}  // namespace

void OrderedViewsManager::AddView(IOrderedView* view, int order) {
    if (!view) {
        engine::Log::Error("Ordered Views: You trying add is NULL");
        return;
    }
    ViewsState* s = State();
    if (!s) return;
    auto make_node = [view](int o) {
        auto node = std::make_shared<Node>();
        node->order = o;
        node->view = view;
        node->life = view->OrderedViewLife();
        return node;
    };

    for (int attempt = 0; attempt < 8; ++attempt) {
        if (s->nodes.empty()) {
            s->nodes.push_back(make_node(order == 0 ? 1 : order));
            RefreshState(*s, false);
            return;
        }
        const NodePtr top_before = s->nodes.front();
        // Order 0 means one above the present top: over a top of -100 it becomes -99.
        const int wanted = order == 0 ? top_before->order + 1 : order;
        NodePtr insert_above;
        bool moved = false;
        const std::vector<NodePtr> walk = s->nodes;
        for (const NodePtr& node : walk) {
            if (!node->value()) {
                RemoveLost(*s, node);
                continue;
            }
            if (node->view == view) {
                const int current_top = s->nodes.front()->order;
                // Nothing to move: the view already has the wanted order, or asked for the top and
                // shares the top order.
                if (node->order == wanted || (order == 0 && node->order == current_top)) {
                    // Lost nodes dropped during this walk may have uncovered a new top.
                    if (s->nodes.front() != top_before) RefreshState(*s, false);
                    return;
                }
                // Changing the order means removing and inserting again. With the view at 5 above
                // another at 3, asking for 2 first lets the 3 show, then the next attempt puts the
                // view below it.
                std::erase(s->nodes, node);
                if (s->nodes.empty() || s->nodes.front() != top_before) RefreshState(*s, false);
                moved = true;
                break;
            }
            // The first node not above the wanted order, so a newcomer goes in front of its
            // equals: adding 2 to 3, 2, 2 places it right after the 3. The walk goes on, as the
            // view may still be registered further down.
            if (!insert_above && node->order <= wanted) insert_above = node;
        }
        if (moved) continue;  // again, with the same order
        if (s->nodes.empty()) continue;

        const NodePtr node = make_node(wanted);
        auto at = insert_above && Contains(*s, insert_above) ? std::find(s->nodes.begin(), s->nodes.end(), insert_above)
                                                             : s->nodes.end();
        s->nodes.insert(at, node);
        if (s->nodes.front() == node) {
            RefreshState(*s, false);
            return;
        }
        const NodePtr top = s->nodes.front();
        if (top != top_before) RefreshState(*s, false);
        try {
            IOrderedView* top_view = top->value();
            engine::Log::Info("Ordered Views: You added new View with low order and call hide.\nYour order: " +
                              std::to_string(node->order) + " < top order: " + std::to_string(top->order) + " of " +
                              (top_view ? FullTypeName(typeid(*top_view)) : std::string("null")));
        } catch (...) {
            CatchedException::LogCurrent("");
        }
        // Told directly, because a refresh skips views whose recorded state already matches.
        if (!Tell(*view, false)) std::erase(s->nodes, node);
        return;
    }
}

void OrderedViewsManager::RemoveView(IOrderedView* view) {
    if (!view) {
        engine::Log::Error("Ordered Views: You trying remove is NULL view");
        return;
    }
    ViewsState* s = State();
    if (!s) return;
    // Removing a node below the front leaves the top order as it was, so no other view changes.
    if (Unregister(*s, view)) RefreshState(*s, false);
}

void OrderedViewsManager::SetVisibility(bool visible) {
    ViewsState* s = State();
    if (!s || s->global_visible == visible) return;
    s->global_visible = visible;
    RefreshState(*s, false);
}

void OrderedViewsManager::Refresh(bool simple) {
    if (ViewsState* s = State()) RefreshState(*s, simple);
}

// Without a runtime state this answers true, while IsVisibilityAny answers false.
bool OrderedViewsManager::global_visible() {
    ViewsState* s = State();
    return !s || s->global_visible;
}

bool OrderedViewsManager::IsVisibilityAny() {
    ViewsState* s = State();
    return s && s->global_visible && !s->nodes.empty();
}

// The same number AddView picks for order 0: 5 over a top of 4, or 1 for an empty list.
int OrderedViewsManager::GetNextOrder() {
    ViewsState* s = State();
    return s && !s->nodes.empty() ? s->nodes.front()->order + 1 : 1;
}

// Returns copies, so changing them does not alter the manager's list.
std::vector<OrderedViewsManager::ViewNode> OrderedViewsManager::Nodes() {
    std::vector<ViewNode> out;
    if (ViewsState* s = State())
        for (const NodePtr& n : s->nodes) out.push_back(*n);
    return out;
}

bool OrderedViewsManager::IsRegistered(const IOrderedView* view) {
    ViewsState* s = State();
    if (!s || !view) return false;
    // The life check keeps a new view from matching a dead one's node at the same address.
    return std::any_of(s->nodes.begin(), s->nodes.end(), [view](const NodePtr& n) { return n->view == view && n->value(); });
}

int OrderedViewsManager::OrderOf(const IOrderedView* view) {
    if (ViewsState* s = State())
        for (const NodePtr& n : s->nodes)
            if (n->view == view && n->value()) return n->order;
    return 0;
}

}  // namespace Kelmo::UI
