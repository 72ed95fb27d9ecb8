// The demo's UI panel: a canvas with a panel, a title, a line of text and a button that counts
// its clicks, so that a screenshot shows text, colours and the UI drawn over the scene.
#include "app/demo_scene.h"

#include <memory>
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace app {

// Works from the outside in, canvas, panel, then texts and button, because each widget inside
// needs its parent's transform to be created under.
void AttachDemoUiPanel(engine::Engine& engine, engine::GameObject& root) {
    (void)root;
    using namespace engine::ui;
    Canvas* canvas = CreateCanvas(engine, "DemoCanvas", {1280, 720});
    Image* panel = CreateImage(canvas->transform(), math::Color(0.08f, 0.1f, 0.16f, 0.78f), {360, 170}, "Panel");
    auto* panel_rect = panel->gameObject().GetComponent<RectTransform>();
    // Anchors and pivot both at {0, 1}, the top left, make the position an offset of the panel's
    // own corner from the canvas corner: 24 units in and 24 down.
    panel_rect->SetAnchors({0, 1}, {0, 1});
    panel_rect->SetPivot({0, 1});
    panel_rect->SetAnchoredPosition({24, -24});

    Text* title = CreateText(panel->transform(), "<b>Orvik</b> engine demo", 28, {320, 40}, "Title");
    title->SetColor(math::Color(1, 0.85f, 0.35f, 1));
    title->gameObject().GetComponent<RectTransform>()->SetAnchoredPosition({0, 48});

    Text* line = CreateText(panel->transform(), "Blocks, sky, shadows and UI", 18, {320, 28}, "Line");
    line->SetColor(math::Color::White());
    line->gameObject().GetComponent<RectTransform>()->SetAnchoredPosition({0, 10});

    Button* button = CreateButton(panel->transform(), "Clicked 0 times", {220, 44}, "Button");
    button->gameObject().GetComponent<RectTransform>()->SetAnchoredPosition({0, -44});
    if (auto* image = button->gameObject().GetComponent<Image>()) image->SetColor(math::Color(0.2f, 0.62f, 0.3f, 1));
    // CreateButton hands back the button alone, so its label is looked up among the children and
    // may be null.
    Text* label = button->gameObject().GetComponentInChildren<Text>();
    if (label) {
        label->SetFontSize(20);
        label->SetColor(math::Color::White());
    }
    // The count must outlive this function, so the listener shares ownership of it. The label is
    // tested on each click, so clicks go on counting when there is no label to update.
    auto clicks = std::make_shared<int>(0);
    engine::Ref<Text> label_ref(label);
    button->onClick.AddListener([clicks, label_ref] {
        ++*clicks;
        if (label_ref) label_ref->SetText("Clicked " + std::to_string(*clicks) + " times");
    });
}

}  // namespace app
