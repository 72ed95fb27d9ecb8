/*
 * Holds the slot for the one running scene transition, together with the offers that may interrupt
 * it and the loadables it waits for. The switch and simulate functions build a handler and pass it
 * to ApplyTransition, which fills the slot; CompleteTransition empties it, and until then further
 * requests get the running handler back. CheckAllOffers asks the offers in turn and records the
 * suspended and previous scene names, which CompleteOffer and later queries read.
 * LoadResourcesAction returns a routine that works through the loadables one after another and
 * feeds the progress listeners. All of this shares one LoaderState, fetched anew through State()
 * in each function.
 */
#include "kelmo/scene_management/scene_loader_base.h"

#include <algorithm>
#include <cctype>
#include <list>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/scene_management/transition_handler_main.h"
#include "kelmo/scene_management/transition_variants.h"
#include "kelmo/services/framework_language.h"
#include "kelmo/services/kelmo_runtime.h"
#include "kelmo/services/routine_handler.h"
#include "kelmo/ui/service_message.h"
#include "kelmo/utility/type_name.h"
#include "math/mathf.h"

namespace Kelmo::SceneManagement {
namespace {

struct LoaderState {
    // Kept in load order. Finished entries stay until the whole list is cleared, because the
    // progress share is worked out from their number.
    std::list<std::shared_ptr<ILoadable>> loaddable_list;
    // Unset means the offers have not been made yet, which is different from an empty list:
    // OfferList builds it on first use, while the removing and testing functions leave it unset.
    std::optional<std::vector<std::shared_ptr<ISceneOffer>>> offers_list;
    SafeEvent<> screenCovered;
    std::vector<Utility::Delegate<void(float)>> OnLoadProgressChange;
    // The target that an offer displaced with its own scene; CompleteOffer continues to it when no
    // transition is running. Empty after a check in which no offer redirected.
    std::string suspended_scene;
    std::string previous_scene{SceneLoaderBase::none_scene};
    // Null while idle. IsLoadingLevel and the refusal in ApplyTransition both rest on this pointer
    // alone.
    std::shared_ptr<TransitionHandler> transition_handler;
    std::vector<SceneLoaderBase::OfferFactory> offer_registry;
    bool registry_set = false;
};

// The result can be null, so callers test it before use and fall back to an empty answer or do
// nothing.
LoaderState* State() { return KelmoRuntime::CurrentState<LoaderState>(); }

void Say(std::string_view message) { KelmoDebugExtensions::Log(KelmoDebug::SceneLoader, message); }
void Fail(std::string_view message) { KelmoDebugExtensions::Error(KelmoDebug::SceneLoader, message); }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // The size test must come first, since std::equal takes its length from a and would read past
    // the end of a shorter b. The casts are needed because std::tolower is undefined for negative
    // char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The reference is to a polymorphic type, so typeid yields the class of the actual offer and not
// ISceneOffer.
std::string ClassName(const ISceneOffer& offer) { return Utility::ShortTypeName(typeid(offer)); }

// Sorts ascending and keeps the order of equal priorities. CheckAllOffers walks from the back, so
// among equals the last one added is asked first: A(1), B(5), C(5) are asked as C, B, A.
void SortOffers(std::vector<std::shared_ptr<ISceneOffer>>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& x, const auto& y) { return SceneLoaderBase::SortByPriority(*x, *y) < 0; });
}

// Returns the live list inside the state, not a copy, so additions and removals made elsewhere
// show through the reference.
std::vector<std::shared_ptr<ISceneOffer>>& OfferList(LoaderState& s) {
    if (!s.offers_list) SceneLoaderBase::InitializeSceneOffers();
    // InitializeSceneOffers can return without setting the list, so this makes sure the
    // dereference below has a value.
    if (!s.offers_list) s.offers_list.emplace();
    return *s.offers_list;
}

// ---- the resource step ----

struct LoadResources {
    // The value last sent to the listeners. It trails the real progress, because UpdateProgress
    // moves it only a limited step at a time.
    float load_percent = 0;
    std::string loading_message;
    engine::Ref<UI::ServiceMessage> service_mes;
    bool continueLoad = true;
    // Share of the list already finished before the current loadable, from 0 to 1;
    // RunLoadResources sets it together with count.
    float done_percent = 0;
    int count = 1;

    // Each loadable owns an equal share of the bar. With 4 entries, one of them done and the
    // current one at 0.5, the aim is 0.25 + 0.5 / 4 = 0.375. The reported value moves towards it
    // by at most the engine's time delta per call, and stands still without a runtime.
    void UpdateProgress(float p) {
        KelmoRuntime* rt = KelmoRuntime::Current();
        const float aim = done_percent + p / static_cast<float>(count);
        const float step = rt ? rt->engine().time().Delta() : 0.0f;
        load_percent = math::MoveTowards(load_percent, aim, step);
        SceneLoaderBase::ChangeLoadProgress(load_percent);
    }

    // Creates the message on the first non-empty text and then rewrites it in place. An empty text
    // hides it and drops the reference, so a later non-empty text creates a new one.
    void UpdateMessage(const std::string& text) {
        if (!text.empty()) {
            if (!service_mes) {
                service_mes = UI::ServiceMessage::Show(text + loading_message, 0);
                if (UI::ServiceMessage* m = service_mes.Get()) {
                    m->SetPosition(7);    // lower centre
                    m->SetAlligment(2);   // upper right
                }
            }
            if (UI::ServiceMessage* m = service_mes.Get()) m->SetMessage(text + loading_message);
        } else if (UI::ServiceMessage* m = service_mes.Get()) {
            m->HideMessage();
            service_mes.Reset();
        }
    }
};

// Also false when the state itself has gone, which makes a running HandleLoadable stop in that
// case too.
bool IsListed(const std::shared_ptr<ILoadable>& loadable) {
    LoaderState* s = State();
    return s && std::find(s->loaddable_list.begin(), s->loaddable_list.end(), loadable) != s->loaddable_list.end();
}

// Drives one loadable's enumerator by hand, with a stack for nested ones: the top runs until it
// ends, then the one below resumes. Both pointers are taken by value because the coroutine frame
// must own them across suspensions; references could dangle.
engine::Routine HandleLoadable(std::shared_ptr<LoadResources> step, std::shared_ptr<ILoadable> loadable) {
    Say("Load resources for scene: " + loadable->identifier());
    std::vector<std::shared_ptr<Utility::IEnumerator>> stack;
    stack.reserve(5);
    std::shared_ptr<Utility::IEnumerator> own;
    try {
        // If this throws, own stays null, the loop is skipped and only the end-of-frame wait
        // remains.
        own = loadable->GetEnumerator();
    } catch (...) {
        KelmoDebugExtensions::ExceptionCurrent(KelmoDebug::SceneLoader, "Loadable");
    }
    if (own) stack.push_back(std::move(own));
    while (!stack.empty()) {
        // Removed by identifier (disposed) while its routine runs: stop waiting for it.
        if (!IsListed(loadable)) break;
        std::shared_ptr<Utility::IEnumerator> top = stack.back();
        bool moved = false;
        try {
            // An enumerator that throws leaves moved false, so it is logged and popped just like
            // one that has finished, and its parent carries on.
            moved = top->MoveNext();
        } catch (...) {
            KelmoDebugExtensions::ExceptionCurrent(KelmoDebug::SceneLoader, "Loadable");
        }
        if (!moved) {
            stack.pop_back();
            continue;
        }
        step->UpdateProgress(loadable->progress());
        Utility::Yield y = top->Current();
        if (y.kind == Utility::Yield::Kind::Nested && y.nested) {
            // The nested enumerator gets its first step at once, without suspending; only yields
            // of other kinds reach the await below.
            stack.push_back(y.nested);
            continue;
        }
        // Awaiting happens outside the try blocks, as C++ forbids co_await inside a catch handler.
        // Anything may have changed on resuming, which is why the loop checks the list again
        // before the next step.
        co_await Utility::AwaitYield(std::move(y));
        step->UpdateMessage(loadable->GetProgressBytesString());
    }
    // Guarantees at least one suspension per call. A loadable that ends without reporting isDone
    // is picked again by RunLoadResources, and this wait keeps that from looping within a single
    // frame.
    co_await engine::EndOfFrame{};
}

// Looks for the first unfinished loadable from the start of the list on each pass, so entries
// added while it runs are also loaded before it ends.
engine::Routine RunLoadResources(std::shared_ptr<LoadResources> step) {
    for (;;) {
        // Fetched again on each pass, since the state may have gone while the routine was
        // suspended.
        LoaderState* s = State();
        if (!s) co_return;
        if (!step->continueLoad) {
            // HandleLoadable leaves its last message standing, so the message is taken down here,
            // once everything is loaded.
            if (UI::ServiceMessage* m = step->service_mes.Get()) m->HideMessage();
            s->loaddable_list.clear();
            Say("Load resources for scene done!");
            co_return;
        }
        std::shared_ptr<ILoadable> next;
        int position = 0;
        for (const auto& entry : s->loaddable_list) {
            if (!entry->isDone()) {
                next = entry;
                break;
            }
            ++position;
        }
        if (!next) {
            // Ends through the branch at the top of the loop on the next pass, without suspending
            // in between.
            step->continueLoad = false;
            continue;
        }
        // Recomputed for each loadable because entries can be added or removed meanwhile. With 4
        // entries and the first two done, position is 2 and done_percent is 0.5.
        step->count = std::max<int>(1, static_cast<int>(s->loaddable_list.size()));
        step->done_percent = static_cast<float>(position) / static_cast<float>(step->count);
        co_await HandleLoadable(step, next);
    }
}

}  // namespace

// ---- transitions -------------------------------------------------------------------------------

std::shared_ptr<TransitionHandler> SceneLoaderBase::SwitchToScene(const std::string& target_scene,
                                                                  float fade_duration) {
    return ApplyTransition(std::make_shared<TransitionHandlerMain>(target_scene, fade_duration));
}

std::shared_ptr<TransitionHandler> SceneLoaderBase::SwitchToScene(const std::string& target_scene, float fade_duration,
                                                                  engine::LoadSceneMode scene_load_mode) {
    (void)scene_load_mode;
    return SwitchToScene(target_scene, fade_duration);
}

std::shared_ptr<TransitionHandler> SceneLoaderBase::SwitchToScene(const std::string& target_scene,
                                                                  TransitionMethod transition_type,
                                                                  float fade_duration,
                                                                  engine::LoadSceneMode scene_load_mode) {
    (void)scene_load_mode;
    // Must be resolved before the test for None, so that None coming from the settings also
    // removes the fades.
    if (transition_type == TransitionMethod::Default) transition_type = KelmoSettings::settings().transition_method;
    auto handler = std::make_shared<TransitionHandlerMain>(target_scene, fade_duration);
    // Overrides the fade_duration passed by the caller.
    if (transition_type == TransitionMethod::None) handler->FadeInDuration(0).FadeOutDuration(0);
    return ApplyTransition(handler);
}

std::shared_ptr<TransitionHandler> SceneLoaderBase::SwitchViaEmpty(const std::string& target_scene) {
    return ApplyTransition(std::make_shared<TransitionViaEmpty>(target_scene, -1));
}

std::shared_ptr<TransitionHandler> SceneLoaderBase::SimulateTransition(Utility::Action on_screen_covered,
                                                                       Utility::Action show_ads,
                                                                       float override_duration) {
    // The handler takes the two actions in the opposite order to this function's parameters. Both
    // have the same type, so a mix-up would still compile.
    return ApplyTransition(std::make_shared<SimulationTransitionHandler>(std::move(show_ads),
                                                                         std::move(on_screen_covered), override_duration));
}

std::shared_ptr<TransitionHandler> SceneLoaderBase::SimulateTransition(const std::string& name,
                                                                       Utility::Action on_screen_covered,
                                                                       float override_duration) {
    return ApplyTransition(
        std::make_shared<SimulationTransitionOffersHandler>(name, std::move(on_screen_covered), override_duration));
}

// The returned handler is not necessarily the one passed in: it is the running one if there is
// any, and null if the new one is null or not valid. Callers that go on to configure the result
// must allow for both.
std::shared_ptr<TransitionHandler> SceneLoaderBase::ApplyTransition(std::shared_ptr<TransitionHandler> handler) {
    LoaderState* s = State();
    if (!s) return nullptr;
    if (s->transition_handler) {
        Fail("There is still a transition to the scene, so the next transition is impossible!");
        return s->transition_handler;
    }
    if (handler && handler->IsValid()) {
        s->transition_handler = handler;
        Say("Apply " + handler->KindName() + ": " + handler->target_scene);
    }
    return s->transition_handler;
}

bool SceneLoaderBase::IsLoadingLevel() {
    LoaderState* s = State();
    return s && s->transition_handler;
}

std::shared_ptr<TransitionHandler> SceneLoaderBase::GetTransitionHandler() {
    LoaderState* s = State();
    return s ? s->transition_handler : nullptr;
}

std::string SceneLoaderBase::GetCurrentSceneName() {
    KelmoRuntime* rt = KelmoRuntime::Current();
    return rt ? rt->engine().scenes().ActiveSceneName() : std::string();
}

std::string SceneLoaderBase::GetTargetSceneName() {
    LoaderState* s = State();
    // While a transition runs this follows changes made by SetTargetScene, so the answer can
    // differ before and after an offer has been asked.
    if (s && s->transition_handler) return s->transition_handler->target_scene;
    return GetCurrentSceneName();
}

void SceneLoaderBase::SetTargetScene(const std::string& scene) {
    LoaderState* s = State();
    if (!s || !s->transition_handler) {
        Fail("You can set the target scene only when switching the scene transition.");
        return;
    }
    s->transition_handler->target_scene = scene;
}

std::string SceneLoaderBase::GetSuspendedSceneName() {
    LoaderState* s = State();
    return s ? s->suspended_scene : std::string();
}

std::string SceneLoaderBase::GetPreviousSceneName() {
    LoaderState* s = State();
    return s ? s->previous_scene : std::string(none_scene);
}

bool SceneLoaderBase::IsSceneActive(std::string_view scene_name) {
    KelmoRuntime* rt = KelmoRuntime::Current();
    if (!rt) return false;
    engine::Scene* active = rt->engine().scenes().ActiveScene();
    if (!active) return false;
    if (EqualsIgnoreCase(active->name(), scene_name)) return true;
    if (active->buildIndex() == 0) return EqualsIgnoreCase(scene_name, none_scene);
    return false;
}

bool SceneLoaderBase::IsSceneLoaded(std::string_view scene_name) {
    (void)scene_name;
    return false;
}

// ---- events -----------------------------------------------------------------------------------

void SceneLoaderBase::AddOnScreenCovered(Utility::Action listener) {
    if (LoaderState* s = State()) s->screenCovered += std::move(listener);
}

void SceneLoaderBase::RemoveOnScreenCovered(const Utility::Action& listener) {
    if (LoaderState* s = State()) s->screenCovered -= listener;
}

void SceneLoaderBase::AddOnLoadProgressChange(Utility::Delegate<void(float)> listener) {
    LoaderState* s = State();
    if (!s || !listener) return;
    s->OnLoadProgressChange.push_back(std::move(listener));
}

void SceneLoaderBase::RemoveOnLoadProgressChange(const Utility::Delegate<void(float)>& listener) {
    LoaderState* s = State();
    if (!s) return;
    // Removes one registration only; a listener added twice needs two removals.
    auto it = std::find(s->OnLoadProgressChange.begin(), s->OnLoadProgressChange.end(), listener);
    if (it != s->OnLoadProgressChange.end()) s->OnLoadProgressChange.erase(it);
}

void SceneLoaderBase::ChangeLoadProgress(float percent) {
    LoaderState* s = State();
    if (!s) return;
    // Iterates over a copy, so a listener may add or remove listeners during the call without
    // invalidating the loop. Such changes take effect from the next report.
    const auto listeners = s->OnLoadProgressChange;
    for (const auto& listener : listeners) {
        try {
            listener(percent);
        } catch (...) {
            KelmoDebugExtensions::ExceptionCurrent(KelmoDebug::SceneLoader, "OnLoadProgressChange");
        }
    }
}

void SceneLoaderBase::ScreenCovered() {
    Say("Screen covered event is called");
    if (LoaderState* s = State()) s->screenCovered.Invoke();
}

void SceneLoaderBase::CompleteTransition() {
    LoaderState* s = State();
    if (!s || !s->transition_handler) return;
    // Moving empties the slot first, so the loader already counts as idle when the handler is
    // released at the end of this function. The local pointer keeps it alive for the log line.
    std::shared_ptr<TransitionHandler> done = std::move(s->transition_handler);
    Say("Complete " + done->KindName() + ": " + done->target_scene);
}

// ---- loadables --------------------------------------------------------------------------------

void SceneLoaderBase::AddLoadable(std::shared_ptr<ILoadable> loadable) {
    LoaderState* s = State();
    if (!s || !loadable || loadable->isDone()) return;
    s->loaddable_list.push_back(std::move(loadable));
}

void SceneLoaderBase::RemoveLoadable(const std::shared_ptr<ILoadable>& loadable) {
    if (!loadable || loadable->isDone()) return;
    // Goes by identifier, so other entries that share it are removed as well. A finished loadable
    // is left alone and goes when the list is cleared.
    RemoveLoadable(loadable->identifier());
}

void SceneLoaderBase::RemoveLoadable(const std::string& identifier) {
    LoaderState* s = State();
    if (!s || identifier.empty()) return;
    // Entries are taken off the list before any is disposed, so Dispose may use the loader without
    // disturbing the iteration, and IsListed already answers false for them. This vector keeps
    // them alive until then.
    std::vector<std::shared_ptr<ILoadable>> gone;
    for (auto it = s->loaddable_list.begin(); it != s->loaddable_list.end();) {
        if ((*it)->identifier() == identifier) {
            gone.push_back(*it);
            it = s->loaddable_list.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& loadable : gone) {
        try {
            loadable->Dispose();
        } catch (...) {
            KelmoDebugExtensions::ExceptionCurrent(KelmoDebug::SceneLoader, "Loadable");
        }
    }
}

std::vector<std::shared_ptr<ILoadable>> SceneLoaderBase::Loadables() {
    LoaderState* s = State();
    if (!s) return {};
    return {s->loaddable_list.begin(), s->loaddable_list.end()};
}

bool SceneLoaderBase::IsResourcesAreWaiting() {
    LoaderState* s = State();
    if (!s) return false;
    for (const auto& entry : s->loaddable_list)
        if (!entry->isDone()) return true;
    // A query with a side effect: dropping the finished entries lets the next transition start its
    // progress count from an empty list.
    s->loaddable_list.clear();
    return false;
}

// Not a coroutine itself: the check, the choice of language and the log happen at the call, and
// only the returned routine runs over several frames.
engine::Routine SceneLoaderBase::LoadResourcesAction() {
    if (!IsResourcesAreWaiting()) {
        Say("Not found waiting respurces for target scene");
        return {};
    }
    auto step = std::make_shared<LoadResources>();
    // The leading space separates this from the progress text put in front of it by UpdateMessage.
    step->loading_message = FrameworkLanguage() == "Russian" ? " Пожалуйста, подождите, скачивается обновление."
                                                            : " Please wait, the update is downloading.";
    Say("Load resources for scene count: " + std::to_string(Loadables().size()));
    return RunLoadResources(step);
}

// ---- offers -----------------------------------------------------------------------------------

void SceneLoaderBase::SetOfferRegistry(std::vector<OfferFactory> registry) {
    // Only stores the factories. A list that has already been built stays as it is until
    // InitializeSceneOffers runs again.
    if (LoaderState* s = State()) s->offer_registry = std::move(registry);
}

// Builds a fresh list and replaces the old one as a whole, so offers added through AddOffer are
// dropped if this runs again. A null factory, a null or empty offer, or a factory that throws is
// passed over and the rest are still made.
void SceneLoaderBase::InitializeSceneOffers() {
    LoaderState* s = State();
    if (!s) return;
    std::vector<std::shared_ptr<ISceneOffer>> list;
    list.reserve(4);
    for (const auto& factory : s->offer_registry) {
        try {
            std::shared_ptr<ISceneOffer> offer = factory ? factory() : nullptr;
            if (offer && !offer->IsEmpty()) list.push_back(std::move(offer));
        } catch (...) {
            KelmoDebugExtensions::ExceptionCurrent(KelmoDebug::SceneLoader, "create offer");
        }
    }
    SortOffers(list);
    s->offers_list = std::move(list);
    Say("Initialize Scene Offers count: " + std::to_string(s->offers_list->size()));
}

void SceneLoaderBase::AddOffer(std::shared_ptr<ISceneOffer> offer) {
    LoaderState* s = State();
    if (!s || !offer || offer->IsEmpty()) return;
    auto& list = OfferList(*s);
    // Compares pointers, so the same object is registered once, but two objects of one class can
    // both be present.
    if (std::find(list.begin(), list.end(), offer) != list.end()) return;
    list.push_back(offer);
    SortOffers(list);
    Say("Add Scene Offer: " + ClassName(*offer) + ":" + offer->OfferScene());
}

void SceneLoaderBase::RemoveOffer(const std::shared_ptr<ISceneOffer>& offer) { RemoveOffer(offer.get()); }

void SceneLoaderBase::RemoveOffer(const ISceneOffer* offer) {
    LoaderState* s = State();
    if (!s || !offer || !s->offers_list) return;
    auto& list = *s->offers_list;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& o) { return o.get() == offer; });
    if (it == list.end()) return;
    // The list may hold the last reference, so this copy keeps the offer alive until the erase is
    // complete.
    std::shared_ptr<ISceneOffer> keep = *it;
    Say("Remove Scene Offer: " + ClassName(*keep) + ":" + keep->OfferScene());
    list.erase(it);
}

void SceneLoaderBase::RemoveOffersIf(const std::function<bool(ISceneOffer&)>& pred) {
    LoaderState* s = State();
    if (!s || !s->offers_list) return;
    auto& list = *s->offers_list;
    // Runs from the back so that an erase shifts only entries already visited: removing index 1 of
    // 4 moves 2 and 3 down, and index 0 is still next.
    for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
        if (!pred(*list[i])) continue;
        Say("Remove Scene Offer: " + ClassName(*list[i]) + ":" + list[i]->OfferScene());
        list.erase(list.begin() + i);
    }
}

bool SceneLoaderBase::HasOffer(const ISceneOffer* offer) {
    LoaderState* s = State();
    // Does not build the list: before first use the answer is false.
    if (!s || !offer || !s->offers_list) return false;
    return std::any_of(s->offers_list->begin(), s->offers_list->end(), [&](const auto& o) { return o.get() == offer; });
}

std::vector<std::shared_ptr<ISceneOffer>> SceneLoaderBase::Offers() {
    LoaderState* s = State();
    // Returns a copy, so callers can loop over it while offers are added or removed.
    return s ? OfferList(*s) : std::vector<std::shared_ptr<ISceneOffer>>{};
}

void SceneLoaderBase::LogOffer(int index, const std::string& message) {
    if (!KelmoDebugExtensions::IsEnabled(KelmoDebug::SceneLoader)) return;
    LoaderState* s = State();
    // The range check matters because CheckAllOffers logs by index after TryShow, which may have
    // shortened the list.
    if (!s || !s->offers_list || index < 0 || index >= static_cast<int>(s->offers_list->size())) return;
    ISceneOffer& offer = *(*s->offers_list)[static_cast<std::size_t>(index)];
    Say(message + ClassName(offer) + ":" + offer.OfferScene());
}

int SceneLoaderBase::SortByPriority(ISceneOffer& x, ISceneOffer& y) {
    const int a = x.priority(), b = y.priority();
    // Compared rather than subtracted, since a - b could overflow for priorities far apart.
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Refuses a scene that belongs to a registered offer, so the previous scene stays the last one
// outside the offers. Going from A through an offer's scene to B leaves A as the previous scene.
// The comparison is case-sensitive.
bool SceneLoaderBase::TrySetPreviousSceneName(const std::string& scene) {
    LoaderState* s = State();
    if (!s) return false;
    if (s->offers_list) {
        for (const auto& offer : *s->offers_list) {
            const std::string own = offer->OfferScene();
            if (!own.empty() && own == scene) return false;
        }
    }
    s->previous_scene = scene;
    return true;
}

OfferReply SceneLoaderBase::CheckAllOffers(const std::string& current_in, const std::string& target_in) {
    // Copies: an offer may change the running transition's target, which the caller may have passed.
    const std::string current_scene = current_in;
    const std::string target_scene = target_in;
    LoaderState* s = State();
    if (!s) return OfferReply::Skipped;
    auto& list = OfferList(*s);
    if (list.empty()) {
        Say("Check Scene Offers skipped, offers not found");
        s->suspended_scene.clear();
        TrySetPreviousSceneName(current_scene);
        Say("All Offers are checked and skipped");
        return OfferReply::Skipped;
    }
    Say("Check Scene Offers found: " + std::to_string(list.size()));
    for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
        // If the offer at index 4 removes three of five entries, two remain, so 3 and 2 are passed
        // over and asking resumes at 1.
        if (i >= static_cast<int>(list.size())) continue;  // an offer removed others while asked
        // A shared copy, so the offer survives removing itself from the list inside TryShow.
        std::shared_ptr<ISceneOffer> offer = list[static_cast<std::size_t>(i)];
        if (!offer->IsValid()) {
            // Logged before the removal, because LogOffer finds the offer by its index.
            LogOffer(i, "Check Scene Offers removed invalid: ");
            RemoveOffer(offer.get());
            continue;
        }
        // Stays Skipped if TryShow throws, so one failing offer does not stop the others from
        // being asked.
        OfferReply reply = OfferReply::Skipped;
        try {
            reply = offer->TryShow(current_scene, target_scene);
        } catch (...) {
            KelmoDebugExtensions::ExceptionCurrent(KelmoDebug::SceneLoader, "offer");
        }
        if (reply == OfferReply::ShownNoAds) {
            LogOffer(i, "Scene Offer redirect to " + GetTargetSceneName() + ": ");
            // Uses the copy taken on entry, which is still the scene first asked for, while
            // GetTargetSceneName in the log line above reads the handler's present target.
            s->suspended_scene = target_scene;
            TrySetPreviousSceneName(current_scene);
            return reply;
        }
        if (reply == OfferReply::ShowWithAds) {
            // With an advertisement the target is not replaced, so there is no scene to come back
            // to.
            s->suspended_scene.clear();
            LogOffer(i, "Scene Offer Shown with Ads: ");
            TrySetPreviousSceneName(current_scene);
            return reply;
        }
    }
    s->suspended_scene.clear();
    TrySetPreviousSceneName(current_scene);
    Say("All Offers are checked and skipped");
    return OfferReply::Skipped;
}

// ---- start-up ---------------------------------------------------------------------------------

namespace {
engine::Routine SwitchAtEndOfFrame() {
    co_await engine::EndOfFrame{};
    SceneLoaderBase::SwithToFirstScene();
}
}  // namespace

void SceneLoaderBase::StaticAwake() {
    // Starts the switch only from the initial scene; when another scene is active at start-up, it
    // stays.
    if (GetCurrentSceneName() == zero_scene) RoutineHandler::Start(SwitchAtEndOfFrame(), false);
    // The editing tool also makes sure an input event system exists; there is none at run time.
}

// The negative duration selects the fade time from the settings.
void SceneLoaderBase::SwithToFirstScene() { SwitchToScene(KelmoSettings::settings().first_scene_name, -1); }

// A running transition takes precedence and gets the offer itself. Only when idle, with the
// offer's own scene already loaded, does this start a new transition, to the scene stored by
// CheckAllOffers.
void CompleteOffer(ISceneOffer& offer) {
    if (std::shared_ptr<TransitionHandler> running = SceneLoaderBase::GetTransitionHandler()) {
        running->CompleteOffer(offer);
        return;
    }
    const std::string suspended = SceneLoaderBase::GetSuspendedSceneName();
    KelmoDebugExtensions::Log(KelmoDebug::SceneLoader, "Complete Offer and continue load: " + suspended);
    SceneLoaderBase::SwitchToScene(suspended, -1);
}

}  // namespace Kelmo::SceneManagement
