/*
 * Toggles the quit question from the Escape key, using the panel reference to tell whether one is
 * open.
 */
#include "kelmo/ui/quit_menu.h"

#include "engine/core/engine.h"
#include "kelmo/services/key_listener.h"
#include "kelmo/ui/framework_text.h"

namespace Kelmo::UI {

void QuitMenu::Enabled() {
    KeyListener::AddKey(engine::Key::Escape, SafeEvent<engine::Key>::Listener::Bind(this, &QuitMenu::OnKey));
}

void QuitMenu::Disabled() {
    // Bind is given the same object and method as in Enabled, so that the listener can be matched
    // for removal.
    KeyListener::RemoveOnKeyPressed(SafeEvent<engine::Key>::Listener::Bind(this, &QuitMenu::OnKey));
}

void QuitMenu::OnKey(engine::Key key) {
    if (key == engine::Key::Escape) ShowQuitDialogue();
}

void QuitMenu::ShowQuitDialogue() { ShowQuitDialogue(localizationKey); }

void QuitMenu::ShowQuitDialogue(const std::string& key) {
    if (WarningPanel* open = panel.Get(); open && !open->disposed) {
        HideDialogue();
        return;
    }
    WarningPanel* p = WarningPanel::Show(GetFrameworkString(key, defaultMessage), false, true);
    if (!p) return;
    // The accept callback captures the engine, not this menu, so it does not depend on the
    // component still existing.
    engine::Engine* e = &engine();
    p->OnAccept([e] { e->Quit(); }, true);
    p->OnCancel({}, true);
    p->OnFadeClick({}, true);
    panel = p;
}

void QuitMenu::HideDialogue() {
    if (WarningPanel* p = panel.Get()) p->HideMessage();
    panel.Reset();
}

}  // namespace Kelmo::UI
