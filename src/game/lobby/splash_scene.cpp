/*
 * Puts a near-black backdrop and a bold, centred title on a 1280 by 720 canvas. Both are children
 * of that canvas, which is created through the engine, so the scene argument goes unused.
 */
#include "game/lobby/splash_scene.h"

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/lobby/menu_style.h"

namespace game {

void BuildSplashScene(engine::Engine& engine, engine::Scene& scene) {
    (void)scene;
    using S = MenuStyle;
    engine::ui::Canvas* canvas = engine::ui::CreateCanvas(engine, "SplashCanvas", {1280, 720}, 0.5f);
    // The backdrop is created first, ahead of the title.
    engine::ui::Image* backdrop = engine::ui::CreateImage(canvas->transform(), {0.02f, 0.03f, 0.06f, 1}, {100, 100}, "Backdrop");
    S::Stretch(backdrop->gameObject());
    engine::ui::Text* title = S::Label(canvas->transform(), "ORVIK", 72, S::kAccent, engine::ui::TextAnchor::MiddleCenter, "Title");
    title->SetFontStyle(engine::ui::FontStyle::Bold);
    S::Center(title->gameObject(), 600, 100);
}

}  // namespace game
