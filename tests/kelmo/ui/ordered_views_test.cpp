// Ordered views: only the highest order shows, moving and removing views, advertisements hiding
// everything, views that vanish without unregistering, and the ordered scene object.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kelmo/ads/ads_manager.h"
#include "kelmo/ui/ordered_scene_object.h"
#include "kelmo/ui/ordered_views_manager.h"
#include "ui_world.h"

namespace {

using Kelmo::UI::IOrderedView;
using Kelmo::UI::OrderedViewsManager;
using kelmo_ui_test::UiWorld;

// Keeps the latest state in shown and the whole history in told. The history is needed to tell a
// view that was not notified from one that was told the same thing twice.
struct View : IOrderedView {
    explicit View(std::string n) : name(std::move(n)) {}
    void OnVisibilityChanged(bool visible) override {
        told.push_back(visible);
        shown = visible;
    }
    std::string name;
    bool shown = false;
    std::vector<bool> told;
};

// The orders of the list from the top down.
std::vector<int> Orders() {
    std::vector<int> out;
    for (const auto& n : OrderedViewsManager::Nodes()) out.push_back(n.order);
    return out;
}

TEST(OrderedViews, OnlyTheHighestOrderShowsAndRemovalUncoversTheNext) {
    UiWorld w;
    View a("A"), b("B"), c("C"), d("D");
    // Order 0 means one above the current top: on an empty list a gets 1, and b then gets 2 and
    // covers it. That is why a was told true and then false.
    OrderedViewsManager::AddView(&a, 0);
    OrderedViewsManager::AddView(&b, 0);
    EXPECT_EQ(OrderedViewsManager::OrderOf(&a), 1);
    EXPECT_EQ(OrderedViewsManager::OrderOf(&b), 2);
    EXPECT_TRUE(b.shown);
    EXPECT_EQ(a.told, (std::vector<bool>{true, false}));

    OrderedViewsManager::AddView(&c, 1);  // below the top: told hidden at once
    EXPECT_EQ(c.told, (std::vector<bool>{false}));
    EXPECT_EQ(w.k.Count(engine::LogLevel::Info,
                        "Ordered Views: You added new View with low order and call hide.\nYour order: 1 < top order: 2 of"),
              1);
    // c joins a at order 1 without replacing it, so the list reads b, c, a.
    EXPECT_EQ(Orders(), (std::vector<int>{2, 1, 1}));
    EXPECT_EQ(OrderedViewsManager::Nodes()[1].value(), &c) << "the newest of equal orders is above the older";

    // Order 0 first lifts d to 3, above b at 2. Adding d again with -5 moves its entry and does
    // not make a second one, so the list has four nodes.
    OrderedViewsManager::AddView(&d, 0);
    OrderedViewsManager::AddView(&d, -5);  // moved below everything
    EXPECT_EQ(Orders(), (std::vector<int>{2, 1, 1, -5}));
    EXPECT_FALSE(d.shown);
    EXPECT_TRUE(b.shown) << "the top is back once d moved down";

    // Without b the highest order left is 1, shared by a and c, so both are shown while d at -5
    // stays hidden. The next free order is then 1 + 1 = 2.
    OrderedViewsManager::RemoveView(&b);
    EXPECT_TRUE(a.shown);
    EXPECT_TRUE(c.shown) << "equal orders show together";
    EXPECT_FALSE(d.shown);
    EXPECT_EQ(OrderedViewsManager::GetNextOrder(), 2);
}

TEST(OrderedViews, ReRegisteringWithTheSameOrderTellsNobody) {
    UiWorld w;
    View a("A"), b("B");
    OrderedViewsManager::AddView(&a, 3);
    OrderedViewsManager::AddView(&b, 2);
    // The histories are copied after the setup, so the comparison below catches any extra
    // notification, even one that repeats the current state.
    const auto told_a = a.told, told_b = b.told;
    OrderedViewsManager::AddView(&a, 3);
    // For a view that is already on top, order 0 keeps its order. It stays at 3 and does not climb
    // to 4, so repeated calls do not push the numbers up.
    OrderedViewsManager::AddView(&a, 0);  // already on top
    OrderedViewsManager::AddView(&b, 2);
    EXPECT_EQ(a.told, told_a);
    EXPECT_EQ(b.told, told_b);
    EXPECT_EQ(Orders(), (std::vector<int>{3, 2}));
}

// The two views share order 1, so both are visible before the advertisement. They stay registered
// while it hides them, which is why closing it brings both back without another AddView.
TEST(OrderedViews, AFullScreenAdvertisementHidesEveryViewUntilItCloses) {
    UiWorld w;
    View a("A"), b("B");
    OrderedViewsManager::AddView(&a, 1);
    OrderedViewsManager::AddView(&b, 1);
    ASSERT_TRUE(a.shown && b.shown);
    Kelmo::Ads::AdsManager::NotifyFullscreenAdVisible(true);
    EXPECT_FALSE(a.shown || b.shown);
    EXPECT_FALSE(OrderedViewsManager::IsVisibilityAny());
    Kelmo::Ads::AdsManager::NotifyFullscreenAdVisible(false);
    EXPECT_TRUE(a.shown && b.shown);
}

TEST(OrderedViews, AViewDestroyedWithoutRemovingItselfIsReportedAndDropped) {
    UiWorld w;
    // Being both a component and a view, it dies with its game object while the manager still has
    // an entry for it.
    struct ViewComponent final : engine::Component, IOrderedView {
        void OnVisibilityChanged(bool) override {}
    };
    View a("A");
    OrderedViewsManager::AddView(&a, 1);
    engine::GameObject* go = w.engine().CreateGameObject("Doomed");
    // Order 5 covers a at order 1, so a showing again later proves that the dead entry no longer
    // counts as the top.
    OrderedViewsManager::AddView(go->AddComponent<ViewComponent>(), 5);
    EXPECT_FALSE(a.shown);
    w.engine().Destroy(go);
    w.Step();
    // The refresh is where the dead view is noticed. The warning names it by its order, which the
    // list entry still holds after the view is gone.
    OrderedViewsManager::Refresh(false);
    EXPECT_EQ(w.k.Count(engine::LogLevel::Warning,
                        "Ordered Views: The view with order 5 was removed from memory before `this.RemoveView()` was "
                        "called."),
              1);
    EXPECT_TRUE(a.shown);
    EXPECT_EQ(Orders(), (std::vector<int>{1}));
}

TEST(OrderedViews, AFailingViewIsLoggedAndDropped) {
    UiWorld w;
    struct Broken : IOrderedView {
        // Throws on any notification, so the first attempt to show it already fails.
        void OnVisibilityChanged(bool) override { throw std::runtime_error("cannot show"); }
    };
    View a("A");
    Broken broken;
    OrderedViewsManager::AddView(&a, 1);
    // The exception does not leave AddView; it is logged with its type and message. The view that
    // threw is dropped from the list, and a, which it would have covered, is shown.
    OrderedViewsManager::AddView(&broken, 2);
    EXPECT_EQ(w.k.Count(engine::LogLevel::Exception, "Ordered View runtime_error - cannot show"), 1);
    EXPECT_FALSE(OrderedViewsManager::IsRegistered(&broken));
    EXPECT_TRUE(a.shown);
}

// A null view is turned down in both directions with one error each, and the call returns
// normally.
TEST(OrderedViews, NullViewsAreRefusedWithAnError) {
    UiWorld w;
    OrderedViewsManager::AddView(nullptr, 0);
    OrderedViewsManager::RemoveView(nullptr);
    EXPECT_EQ(w.k.Count(engine::LogLevel::Error, "Ordered Views: You trying add is NULL"), 1);
    EXPECT_EQ(w.k.Count(engine::LogLevel::Error, "Ordered Views: You trying remove is NULL view"), 1);
}

TEST(OrderedSceneObject, ActivationRegistersOnTopAndOnlyDestructionUnregistersOnceTold) {
    UiWorld w;
    engine::GameObject* first = w.engine().CreateGameObject("First");
    // The object is active when the component is added, so it registers at once. The handlers
    // below come after that first show, so shown counts just the later uncovering.
    auto* a = first->AddComponent<Kelmo::UI::OrderedSceneObject>();
    int hidden = 0, shown = 0;
    a->OnHide += [&] { ++hidden; };
    a->OnShown += [&] { ++shown; };
    EXPECT_TRUE(OrderedViewsManager::IsRegistered(a));
    engine::GameObject* second = w.engine().CreateGameObject("Second");
    auto* b = second->AddComponent<Kelmo::UI::OrderedSceneObject>();
    EXPECT_FALSE(first->activeSelf()) << "covered by the newer object";
    EXPECT_EQ(hidden, 1);
    // Both were told by the manager, so activation no longer registers or unregisters them.
    second->SetActive(false);
    // Deactivating second leaves b registered and still on top, so first remains covered although
    // nothing is visible.
    EXPECT_TRUE(OrderedViewsManager::IsRegistered(b));
    EXPECT_FALSE(first->activeSelf());
    // Destruction does unregister b. The step lets it take effect, and first becomes the top again
    // and is told to show.
    w.engine().Destroy(second);
    w.Step();
    EXPECT_TRUE(first->activeSelf()) << "destroying the top object uncovers the next";
    EXPECT_EQ(shown, 1) << "told again when uncovered";
    EXPECT_EQ(OrderedViewsManager::Nodes().size(), 1u);
}

}  // namespace
