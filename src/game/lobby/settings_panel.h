// The settings panel as the menu shows it (and the play scene can reuse): graphics quality,
// camera sensitivity with its value, shadows, clouds, the two reset buttons, the language (English
// or Russian, switched at once) and a close button, all bound to a Settings component on the
// panel. Its labels follow the current language. The panel starts hidden.
#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class Settings;

// Builds the panel (centred over `parent`, a full-screen UI object) and returns its Settings.
Settings* BuildSettingsPanel(engine::Transform& parent);

}  // namespace game
