/*
 * Turns the ordered-view manager's show and hide calls into two separate events.
 */
#include "kelmo/ui/external_link_component.h"

namespace Kelmo::UI {

void ExternalLinkComponent::Show(bool visible) {
    if (visible) {
        OnExternalLinkShow.Invoke();
    } else {
        OnExternalLinkHide.Invoke();
    }
}

}  // namespace Kelmo::UI
