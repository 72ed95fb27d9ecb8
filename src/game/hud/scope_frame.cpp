/*
 * Keeps the view square by copying the panel's height into both of its dimensions.
 */
#include "game/hud/scope_frame.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace game {

void ScopeFrame::Fit() {
    auto* panel = GetComponent<engine::ui::RectTransform>();
    engine::ui::RectTransform* v = view.Get();
    if (!panel || !v) return;
    const float side = panel->rect().height;
    // Fit runs every frame, so the size is written only when it differs.
    if (v->sizeDelta().x != side || v->sizeDelta().y != side) v->SetSizeDelta({side, side});
}

}  // namespace game
