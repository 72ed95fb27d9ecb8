/*
 * Turns each frame's touches and mouse state into handler calls, keeping one PointerEventData per
 * pointer id in pointers_ between frames. Update feeds each pointer to ProcessPointer, which
 * raycasts, starts a press, and then either releases the pointer or updates hover, drag and
 * scroll. A press records which object owns the click and which owns the drag, and ProcessDrag and
 * Release work from that record in later frames. Selection is kept apart from the pointers: a
 * press away from the selected object clears it.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/debug_overlay.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {
namespace {

// Measured from press to press, not from release to press.
constexpr double kDoubleClickSeconds = 0.3;

math::Vec2 ToVec2(ScreenPoint p) { return {p.x, p.y}; }

GameObject* ParentObject(GameObject* go) {
    Transform* p = go ? go->transform().parent() : nullptr;
    return p ? &p->gameObject() : nullptr;
}

bool IsAncestorOrSelf(GameObject* ancestor, GameObject* go) {
    for (GameObject* g = go; g; g = ParentObject(g))
        if (g == ancestor) return true;
    return false;
}

}  // namespace

// ---- current system ------------------------------------------------------------------------

EventSystem* EventSystem::Current(Engine& engine) {
    // With a UiSystem its answer is final, even when it is nullptr; the scan below serves only
    // engines without one.
    if (UiSystem* ui = UiSystem::Get(engine)) return ui->currentEventSystem();
    for (EventSystem* es : engine.FindObjectsOfType<EventSystem>())
        if (es->IsActiveAndEnabled()) return es;
    return nullptr;
}

EventSystem* EventSystem::CreateIfMissing(Engine& engine) {
    if (EventSystem* es = Current(engine)) return es;
    GameObject* go = engine.CreateGameObject("EventSystem");
    return go->AddComponent<EventSystem>();
}

void EventSystem::Enabled() {
    if (UiSystem* ui = UiSystem::Get(engine())) ui->RegisterEventSystem(*this);
}

void EventSystem::Disabled() {
    // Comes before unregistering, so the up, exit and end-drag handlers still run while this
    // system is registered.
    ReleaseAll();
    if (UiSystem* ui = UiSystem::Get(engine())) ui->UnregisterEventSystem(*this);
}

// ---- selection -----------------------------------------------------------------------------

void EventSystem::SetSelectedGameObject(GameObject* object) {
    if (selecting_) {
        Log::Warning("EventSystem: a selection was changed from inside a select or deselect handler; ignored");
        return;
    }
    if (object == selected_.Get()) return;
    selecting_ = true;
    // OnDeselect runs while selected_ still names the old object, and OnSelect runs once it names
    // the new one. selecting_ covers both calls, so a handler that changes the selection meets the
    // guard above instead of recursing.
    GameObject* old = selected_.Get();
    events::Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    selected_ = Ref<GameObject>(object);
    events::Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
    selecting_ = false;
}

void EventSystem::DeselectIfSelectionChanged(GameObject* over) {
    // Compares the nearest select handler, not the hit object itself: pressing a child label of
    // the selected field keeps the selection. Empty space gives nullptr and clears it. Selecting
    // the new object is left to the handlers.
    GameObject* select_target = events::Target<ISelectHandler>(over);
    if (select_target != selected_.Get()) SetSelectedGameObject(nullptr);
}

// ---- queries -------------------------------------------------------------------------------

bool EventSystem::IsPointerOverGameObject(int pointer_id) const {
    const PointerEventData* data = GetPointerData(pointer_id);
    return data && data->pointerCurrentRaycast.isValid();
}

const PointerEventData* EventSystem::GetPointerData(int pointer_id) const {
    auto it = pointers_.find(pointer_id);
    return it == pointers_.end() ? nullptr : it->second.get();
}

void EventSystem::RaycastAll(math::Vec2 screen_point, std::vector<RaycastResult>& out) const {
    out.clear();
    UiSystem* ui = UiSystem::Get(engine());
    if (!ui) return;
    ui->Raycast(screen_point, out);
    if (ScenePointerRaycaster* scene = ui->sceneRaycaster()) {
        if (GameObject* hit = scene->Raycast(screen_point)) {
            RaycastResult r;
            r.gameObject = Ref<GameObject>(hit);
            r.screenPosition = screen_point;
            r.fromScene = true;
            // The scene hit goes in last, behind all UI hits, so ProcessPointer, which takes the
            // front entry, reaches it only when no UI was hit.
            r.sortingOrder = INT_MIN;
            out.push_back(r);
        }
    }
}

PointerEventData& EventSystem::Data(int id) {
    auto& slot = pointers_[id];
    if (!slot) {
        slot = std::make_unique<PointerEventData>();
        slot->pointerId = id;
    }
    return *slot;
}

// ---- frame ---------------------------------------------------------------------------------

void EventSystem::Update() {
    if (EventSystem::Current(engine()) != this) return;
    UiSystem* ui = UiSystem::Get(engine());
    if (!ui) {
        if (!warned_no_ui_system_) Log::Warning("EventSystem: no UiSystem on this engine; pointer events are off");
        warned_no_ui_system_ = true;
        return;
    }
    Input& input = engine().input();
    const std::vector<Pointer>& touches = input.Pointers();

    // Touches that Input no longer lists (a missed end) are released without a click.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        const int id = it->first;
        if (id != kMousePointerId && !input.FindPointer(id)) {
            PointerEventData& data = *it->second;
            // A null target and canceled = true still deliver the up and end-drag calls, so a
            // control is not left held down.
            Release(data, nullptr, true);
            HandleEnterExit(data, nullptr);
            it = pointers_.erase(it);
        } else {
            ++it;
        }
    }

    for (const Pointer& p : touches) {
        const bool ended = p.phase == PointerPhase::Ended || p.phase == PointerPhase::Canceled;
        ProcessPointer(p.id, ToVec2(p.position), ToVec2(p.delta), p.phase == PointerPhase::Began, ended,
                       p.phase == PointerPhase::Canceled, {});
        if (ended) {
            if (auto it = pointers_.find(p.id); it != pointers_.end()) {
                // A lifted finger hovers over nothing. Dropping its entry means a later touch with
                // the same id starts from fresh state.
                HandleEnterExit(*it->second, nullptr);
                pointers_.erase(it);
            }
        }
    }

    if (readMouse) {
        const PointerEventData* mouse = GetPointerData(kMousePointerId);
        // A mouse press already under way is followed to its release even if touches begin
        // meanwhile; otherwise the pressed object would miss its release.
        const bool mouse_held = mouse && mouse->pointerPress;
        if (touches.empty() || mouse_held) {
            ProcessPointer(kMousePointerId, ToVec2(input.MousePosition()), ToVec2(input.MouseDelta()),
                           input.GetMouseButtonDown(0), input.GetMouseButtonUp(0), false, ToVec2(input.MouseScrollDelta()));
        }
    }
}

void EventSystem::ProcessPointer(int id, math::Vec2 position, math::Vec2 delta, bool pressed, bool released,
                                 bool canceled, math::Vec2 scroll) {
    UiSystem* ui = UiSystem::Get(engine());
    PointerEventData& data = Data(id);
    data.Reset();
    data.position = position;
    data.delta = delta;
    data.scrollDelta = scroll;
    data.button = PointerEventData::InputButton::Left;

    std::vector<RaycastResult> hits;
    RaycastAll(position, hits);
    data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    GameObject* over = data.pointerCurrentRaycast.gameObject.Get();
    // A press that lands on the diagnostics overlay belongs to it.
    if (pressed && ui && ui->debugOverlay().WantsPointer()) {
        // The rest of the call then sees no target, so a release in this same frame cannot click
        // what lies behind the overlay.
        pressed = false;
        over = nullptr;
    }

    if (pressed) {
        data.eligibleForClick = true;
        data.delta = {};
        data.dragging = false;
        // Must be set before OnInitializePotentialDrag below, where a handler may turn it off.
        data.useDragThreshold = true;
        data.pressPosition = position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        // Runs before the down handlers, so an object that selects itself in OnPointerDown keeps
        // the selection.
        DeselectIfSelectionChanged(over);
        HandleEnterExit(data, over);

        GameObject* pressed_object =
            events::ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
        // An object that handles clicks but not presses still becomes the press owner, or Release
        // would never click it.
        if (!pressed_object) pressed_object = events::Target<IPointerClickHandler>(over);

        const double now = engine().time().RealtimeSinceStartup();
        // The window restarts at each press: presses on one object at 1.00, 1.20 and 1.45 s count
        // 1, 2 and 3, though the last is 0.45 s after the first. A press that nobody takes counts
        // 1.
        if (pressed_object && pressed_object == data.lastPress.Get() && now - data.clickTime < kDoubleClickSeconds) {
            ++data.clickCount;
        } else {
            data.clickCount = 1;
        }
        data.clickTime = static_cast<float>(now);
        data.pointerPress = Ref<GameObject>(pressed_object);
        data.rawPointerPress = Ref<GameObject>(over);
        data.lastPress = Ref<GameObject>(pressed_object);
        // Looked up separately from the press owner: on a button inside a scroll view, the button
        // gets the press and the scroll view the drag.
        data.pointerDrag = Ref<GameObject>(events::Target<IDragHandler>(over));
        events::Execute<IInitializePotentialDragHandler>(
            data.pointerDrag.Get(), [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
    }

    if (released) {
        // Motion in the frame of the release still reaches the drag.
        if (data.IsPointerMoving()) ProcessDrag(data);
        Release(data, over, canceled);
        return;
    }
    HandleEnterExit(data, over);
    ProcessDrag(data);
    if (scroll.SqrLength() > 0)
        events::ExecuteHierarchy<IScrollHandler>(over, [&](IScrollHandler& h) { h.OnScroll(data); });
}

void EventSystem::ProcessDrag(PointerEventData& data) {
    GameObject* drag = data.pointerDrag.Get();
    if (!drag || !data.IsPointerMoving()) return;
    if (!data.dragging) {
        const float threshold = static_cast<float>(pixelDragThreshold);
        // Compares squared lengths, which avoids a square root. With a threshold of 10, a move of
        // (6, 8) gives 100 and starts the drag, while (6, 7) gives 85 and does not.
        const bool start = !data.useDragThreshold ||
                           (data.position - data.pressPosition).SqrLength() >= threshold * threshold;
        if (!start) return;
        events::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        data.dragging = true;
    }
    // A drag that starts on a control inside a scroll view takes the press away from the control.
    if (GameObject* press = data.pointerPress.Get(); press && press != drag) {
        events::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        data.eligibleForClick = false;
        data.pointerPress.Reset();
        data.rawPointerPress.Reset();
    }
    // Read again because the handlers just called may have changed it. The move that starts a drag
    // also gets its first OnDrag here.
    if (GameObject* d = data.pointerDrag.Get())
        events::Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::Release(PointerEventData& data, GameObject* over, bool canceled) {
    GameObject* press = data.pointerPress.Get();
    events::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    GameObject* click_target = events::Target<IPointerClickHandler>(over);
    // The nearest click handler under the pointer must be the press owner itself, so sliding off
    // before lifting cancels the click. Sliding off and back on again does not.
    if (!canceled && press && press == click_target && data.eligibleForClick)
        events::Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    data.eligibleForClick = false;
    data.pointerPress.Reset();
    data.rawPointerPress.Reset();
    // An object that was only a candidate for dragging gets no OnEndDrag, since it never got
    // OnBeginDrag.
    if (GameObject* drag = data.pointerDrag.Get(); drag && data.dragging)
        events::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    data.dragging = false;
    data.pointerDrag.Reset();
}

void EventSystem::HandleEnterExit(PointerEventData& data, GameObject* new_enter) {
    GameObject* old = data.pointerEnter.Get();
    // Two nulls do not return here: the old target may be gone while its parents are still in
    // `hovered`, and they need their exit calls.
    if (old == new_enter && old) return;
    if (!new_enter || !old) {
        for (auto& ref : data.hovered)
            events::Execute<IPointerExitHandler>(ref.Get(), [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
        data.hovered.clear();
        data.pointerEnter.Reset();
        if (!new_enter) return;
    }
    // Exit up to (not including) the common ancestor, then enter down from it.
    GameObject* common = nullptr;
    // Moving from child A to sibling B under one panel finds the panel as common: A exits, B
    // enters and the panel hears nothing. When old is null, common stays null and the whole chain
    // up to the root is entered.
    for (GameObject* g = old; g && !common; g = ParentObject(g))
        if (IsAncestorOrSelf(g, new_enter)) common = g;
    for (GameObject* g = old; g && g != common; g = ParentObject(g)) {
        events::Execute<IPointerExitHandler>(g, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
        std::erase_if(data.hovered, [g](const Ref<GameObject>& r) { return r.Get() == g || !r; });
    }
    // Set between the two loops, so exit handlers see the old target and enter handlers the new
    // one.
    data.pointerEnter = Ref<GameObject>(new_enter);
    for (GameObject* g = new_enter; g && g != common; g = ParentObject(g)) {
        events::Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
        // Recorded whether or not the object has an enter handler, so `hovered` holds the whole
        // chain for later exits.
        data.hovered.emplace_back(g);
    }
}

void EventSystem::ReleaseAll() {
    for (auto& [id, data] : pointers_) {
        Release(*data, nullptr, true);
        HandleEnterExit(*data, nullptr);
    }
    pointers_.clear();
}

}  // namespace engine::ui
