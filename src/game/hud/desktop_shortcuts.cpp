#include "game/hud/desktop_shortcuts.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "game/items/inventory.h"

namespace game {

namespace {

void Click(const engine::Ref<engine::ui::Button>& button) {
    if (engine::ui::Button* b = button.Get(); b && b->IsActiveAndEnabled()) b->Click();
}

}  // namespace

bool DesktopShortcuts::TypingText() const {
    engine::ui::EventSystem* events = engine::ui::EventSystem::Current(engine());
    engine::GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
    const auto* field = selected ? selected->GetComponent<engine::ui::InputField>() : nullptr;
    return field && field->isFocused();
}

void DesktopShortcuts::ShowTouchControls(bool shown) {
    if (shown == touch_shown_) return;
    touch_shown_ = shown;
    // Faded out rather than switched off: a switched-off stick would take its axes, which the
    // keyboard writes too, away with it.
    for (const auto& control : touch_only) {
        engine::GameObject* go = control.Get();
        if (!go) continue;
        auto* group = go->GetComponent<engine::ui::CanvasGroup>();
        if (!group) group = go->AddComponent<engine::ui::CanvasGroup>();
        // Only faded: the first touch must still land on the stick it cannot see yet (the
        // controls come back only after the event system has handed that touch out).
        group->alpha = shown ? 1.0f : 0.0f;
    }
}

void DesktopShortcuts::Shortcuts() {
    const engine::Input& input = engine().input();
    if (Inventory* inventory = Inventory::Instance.Get()) {
        for (int i = 0; i < kSlotKeys; ++i)
            if (input.GetKeyDown(static_cast<engine::Key>(static_cast<int>(engine::Key::Digit1) + i))) inventory->UseItem(i);
        // Wheel down steps to the next slot, as in most games; the ends wrap round.
        const float wheel = input.MouseScrollDelta().y;
        const int slots = static_cast<int>(inventory->items.size());
        if (wheel != 0 && slots > 0) {
            const int step = wheel < 0 ? 1 : -1;
            int slot = inventory->current_slot;
            // Only slots that can be held: the wheel neither opens the creative menu nor eats.
            for (int tries = 0; tries < slots; ++tries) {
                slot = ((slot + step) % slots + slots) % slots;
                const Item& item = inventory->items[static_cast<std::size_t>(slot)];
                if (!item.HasName() || (item.item_id != 0 && item.item_type != Item::ItemType::Food)) break;
            }
            if (slot != inventory->current_slot) inventory->UseItem(slot);
        }
    }
    if (input.GetKeyDown(kViewKey)) Click(view_button);
    if (input.GetKeyDown(kFlyKey)) Click(fly_button);
    if (input.GetKeyDown(kPlayersKey)) Click(players_button);
}

void DesktopShortcuts::Update() {
    const engine::Input& input = engine().input();
    bool touched = false;
    for (const engine::Pointer& p : input.Pointers()) touched |= p.id != 0 && p.phase == engine::PointerPhase::Began;
    const engine::ScreenPoint moved = input.MouseDelta();
    const bool desktop = input.AnyKeyDown() || input.GetMouseButtonDown(0) || input.GetMouseButtonDown(1) ||
                         moved.x != 0 || moved.y != 0;
    if (touched)
        ShowTouchControls(true);
    else if (desktop)
        ShowTouchControls(false);
    if (!TypingText()) Shortcuts();
}

}  // namespace game
