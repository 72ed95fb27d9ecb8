// QuitMenu: while active, the back key (Escape) asks whether to quit: a warning panel below the
// screen fade, as an ordered view, with the question in the current language; accept quits, cancel
// or a backdrop click closes it. A second back key press closes the question.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/input/key.h"
#include "kelmo/ui/warning_panel.h"

namespace Kelmo::UI {

class QuitMenu final : public engine::Component {
public:
    std::string localizationKey = "quit_dialogue";
    std::string defaultMessage = "Do you want to quit ?";
    engine::Ref<WarningPanel> panel;

    void ShowQuitDialogue();
    void ShowQuitDialogue(const std::string& key);
    void HideDialogue();

protected:
    void Enabled() override;
    void Disabled() override;

private:
    void OnKey(engine::Key key);
};

}  // namespace Kelmo::UI
