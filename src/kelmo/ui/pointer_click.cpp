/*
 * Drops clicks on a non-interactable control; without a control every click passes.
 */
#include "kelmo/ui/pointer_click.h"

namespace Kelmo::UI {

void PointerClickBase::OnPointerClick(engine::ui::PointerEventData& e) {
    engine::ui::Selectable* control = selectable.Get();
    if (!control || control->IsInteractable()) Click(e);
}

}  // namespace Kelmo::UI
