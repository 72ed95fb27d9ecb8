/*
 * Builds the warning panel, the message banner and the fade screen out of plain UI objects and
 * keeps them in step with the service logic. RegisterServiceWidgets hands the builders to the
 * engine's resources under their template names; each builder puts the logic component and its
 * view on the same root object. For the panel and the banner, LateUpdate compares the logic's
 * parts with the UI and writes the differences, while the fade view is driven by calls through
 * IFadeView. Clicks travel the other way, through the listeners wired in BuildWarningPanel, into
 * the parts of WarningPanel.
 */
#include "kelmo/ui/service_widgets.h"

#include <cmath>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/image.h"
#include "engine/ui/button.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_system.h"
#include "kelmo/services/awake_static.h"
#include "kelmo/services/kelmo_runtime.h"
#include "kelmo/services/service_container.h"
#include "kelmo/ui/endless_rotation.h"
#include "kelmo/ui/service_message.h"
#include "kelmo/ui/warning_panel.h"

namespace Kelmo::UI {
namespace {

namespace ui = engine::ui;

// The unit for the sizes and positions in the builders below. With Expand the smaller of the two
// screen ratios sets the scale: a 720×1280 phone gives min(720/1280, 1280/720) = 0.5625, so the
// 660-wide panel takes about 371 pixels and still fits.
constexpr math::Vec2 kReferenceResolution{1280, 720};
const math::Color kPanelColor{0.95f, 0.95f, 0.96f, 1};
const math::Color kTextColor{0.12f, 0.12f, 0.14f, 1};

// The object must already have a RectTransform; the result is dereferenced without a check.
ui::RectTransform& Rt(engine::GameObject& go) { return *go.GetComponent<ui::RectTransform>(); }

// Anchors on the parent's corners with a zero size delta give exactly the parent's size, whatever
// the screen is.
void Stretch(ui::RectTransform& rt) {
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetSizeDelta({0, 0});
    rt.SetAnchoredPosition({0, 0});
}

// Placed by its pivot at `position` from the anchor point.
void Place(ui::RectTransform& rt, math::Vec2 anchor, math::Vec2 pivot, math::Vec2 position, math::Vec2 size) {
    // Both anchors sit on one point, so the size delta is the plain size. The title, for example,
    // has anchor and pivot at the top centre and position (0, -18), which puts its upper edge 18
    // units below the panel's.
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(pivot);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
}

// The text starts empty and is filled in by the view. Raycasts are off so that a label does not
// catch clicks meant for the object behind it.
ui::Text* Label(engine::Transform& parent, const std::string& name, int size, math::Vec2 box) {
    ui::Text* t = ui::CreateText(parent, "", size, box, name);
    t->SetColor(kTextColor);
    t->SetAlignment(ui::TextAnchor::MiddleCenter);
    t->SetRaycastTarget(false);
    return t;
}

// The caption is a child object of the button, hence the search in children, with inactive ones
// included.
ui::Button* Button(engine::Transform& parent, const std::string& name, const std::string& label) {
    ui::Button* b = ui::CreateButton(parent, label, {220, 60}, name);
    b->GetComponent<ui::Image>()->SetColor({0.75f, 0.82f, 0.86f, 1});
    if (auto* text = b->gameObject().GetComponentInChildren<ui::Text>(true)) text->SetFontSize(24);
    return b;
}

// WarningPanel and WarningPanelView must stay on the same object: the view looks its panel up
// there by GetComponent. The view's references are filled after it is added, which is why Sync
// skips each one that is still empty.
engine::GameObject* BuildWarningPanel(engine::Engine& e) {
    engine::GameObject* root = ui::CreateUiObject(e, "WarningPanel");
    Stretch(Rt(*root));
    root->AddComponent<ui::Image>()->SetColor({0, 0, 0, 0.6f});
    root->AddComponent<WarningPanel>();
    WarningPanelView* view = root->AddComponent<WarningPanelView>();

    ui::Image* panel = ui::CreateImage(root->transform(), kPanelColor, {660, 380}, "Panel");
    engine::Transform& p = panel->transform();
    ui::Text* title = Label(p, "Title", 30, {600, 50});
    title->SetFontStyle(ui::FontStyle::Bold);
    Place(title->rectTransform(), {0.5f, 1}, {0.5f, 1}, {0, -18}, {600, 50});
    ui::Text* message = Label(p, "Message", 24, {600, 150});
    Place(message->rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 45}, {600, 150});

    ui::Image* image = ui::CreateImage(p, math::Color::White(), {110, 110}, "Image");
    image->SetPreserveAspect(true);
    Place(image->rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 30}, {110, 110});
    // Its callback is set further down, once panel_of exists.
    ClickForwarder* image_click = image->gameObject().AddComponent<ClickForwarder>();

    ui::Image* indicator = ui::CreateImage(p, {0.25f, 0.55f, 0.95f, 1}, {56, 56}, "Progress");
    // As a radial fill the picture can show fillAmount directly, which Sync copies from the
    // panel's process_indicator.
    indicator->SetType(ui::Image::Type::Filled);
    indicator->SetFillMethod(ui::Image::FillMethod::Radial360);
    indicator->SetRaycastTarget(false);
    Place(indicator->rectTransform(), {0.5f, 0}, {0.5f, 0.5f}, {0, 135}, {56, 56});

    // The empty caption and the checked state are provisional; Sync replaces both with the values
    // given to SetToggle.
    ui::Toggle* toggle = ui::CreateToggle(p, "", true, {340, 34}, "Toggle");
    Place(*toggle->GetComponent<ui::RectTransform>(), {0.5f, 0}, {0.5f, 0.5f}, {0, 125}, {340, 34});
    ui::Text* toggle_label = toggle->gameObject().GetComponentInChildren<ui::Text>(true);
    if (toggle_label) toggle_label->SetFontSize(22);

    // The buttons are 220 wide and centred at -125 and +125, so they span -235..-15 and 15..235
    // with a gap of 30 between them.
    ui::Button* accept = Button(p, "Accept", "OK");
    Place(*accept->GetComponent<ui::RectTransform>(), {0.5f, 0}, {0.5f, 0}, {-125, 28}, {220, 60});
    ui::Button* cancel = Button(p, "Cancel", "Cancel");
    Place(*cancel->GetComponent<ui::RectTransform>(), {0.5f, 0}, {0.5f, 0}, {125, 28}, {220, 60});

    view->title = title;
    view->message = message;
    view->toggle = toggle;
    view->toggle_label = toggle_label;
    view->image = image;
    view->indicator = indicator;
    view->accept = &accept->gameObject();
    view->cancel = &cancel->gameObject();

    // The listeners hold a Ref instead of a raw pointer and look the panel up at the time of the
    // click, so a click that arrives after the root is gone finds null and does nothing.
    engine::Ref<engine::GameObject> root_ref(root);
    auto panel_of = [root_ref]() -> WarningPanel* {
        engine::GameObject* go = root_ref.Get();
        return go ? go->GetComponent<WarningPanel>() : nullptr;
    };
    accept->onClick.AddListener([panel_of] {
        if (WarningPanel* w = panel_of()) w->accept_button.Click();
    });
    cancel->onClick.AddListener([panel_of] {
        if (WarningPanel* w = panel_of()) w->cancel_button.Click();
    });
    // SetImage lets this click press the accept button, so the picture works as a second way to
    // accept.
    image_click->on_click = [panel_of] {
        if (WarningPanel* w = panel_of()) w->image.Click();
    };
    // An equal value means the panel already knows this state, so its listeners are not told
    // twice. Otherwise isOn is stored before Invoke, so a listener that reads TryGetToggleValue
    // gets the new value.
    toggle->onValueChanged.AddListener([panel_of](bool on) {
        WarningPanel* w = panel_of();
        if (!w || w->toggle.isOn == on) return;
        w->toggle.isOn = on;
        w->toggle.onValueChanged.Invoke(on);
    });
    // Everything starts hidden; the view shows what the panel's setters switch on.
    for (engine::GameObject* go : {&title->gameObject(), &message->gameObject(), &image->gameObject(),
                                   &indicator->gameObject(), &toggle->gameObject(), &accept->gameObject(),
                                   &cancel->gameObject()})
        go->SetActive(false);
    return root;
}

engine::GameObject* BuildServiceMessage(engine::Engine& e) {
    engine::GameObject* root = ui::CreateUiObject(e, "ServiceMessage");
    Rt(*root).SetSizeDelta({900, 72});
    root->AddComponent<ui::Image>()->SetColor({0.08f, 0.08f, 0.1f, 0.8f});
    ui::Text* text = Label(root->transform(), "Text", 26, {880, 72});
    text->SetColor(math::Color::White());
    ui::RectTransform& trt = text->rectTransform();
    // Stretch replaces the box given to Label. The offsets then cut a margin of 16 at the sides
    // and 4 above and below, leaving 868×64 of the 900×72 banner for text.
    Stretch(trt);
    trt.SetOffsetMin({16, 4});
    trt.SetOffsetMax({-16, -4});
    // The view copies this alignment onto the label in LateUpdate, so setting it on the label
    // alone would not last.
    root->AddComponent<ServiceMessage>()->message.alignment = static_cast<int>(ui::TextAnchor::MiddleCenter);
    root->AddComponent<ServiceMessageView>()->label = text;
    return root;
}

engine::GameObject* BuildFadeScreen(engine::Engine& e) {
    engine::GameObject* root = ui::CreateUiObject(e, "FadeScreen");
    Stretch(Rt(*root));
    // The opacity group sits on the root, so the fade's alpha covers the loading indicator as well
    // as the background.
    auto* group = root->AddComponent<ui::CanvasGroup>();
    auto* background = root->AddComponent<ui::Image>();
    background->SetColor(math::Color::Black());
    auto* view = root->AddComponent<FadeScreenView>();
    view->group = group;
    view->background = background;

    engine::GameObject* loading = ui::CreateUiObject(e, "Loading", &root->transform());
    Stretch(Rt(*loading));
    ui::Image* spinner = ui::CreateImage(loading->transform(), {0.9f, 0.9f, 0.9f, 1}, {60, 60}, "Spinner");
    spinner->SetType(ui::Image::Type::Filled);
    // Three quarters of the picture are drawn; the gap is what makes the rotation visible.
    spinner->SetFillAmount(0.75f);
    spinner->SetRaycastTarget(false);
    Place(spinner->rectTransform(), {1, 0}, {0.5f, 0.5f}, {-70, 70}, {60, 60});
    spinner->gameObject().AddComponent<EndlessRotation>()->current_speed = {0, 0, -4};
    loading->SetActive(false);

    // Added last, when the view and the Loading child are already in place.
    root->AddComponent<ServiceFade>();
    return root;
}

// A grey signal fan under a red slash: the "no connection" picture.
std::shared_ptr<ui::Sprite> NoInternetSprite() {
    constexpr int kSize = 128;
    auto img = std::make_shared<engine::Image>("Nointernet", kSize, kSize);
    // The fan's origin lies low in the picture, at (64, 99.84), to leave room for the rings above
    // it. The outermost ring ends at radius 82 + 7 = 89, which is 10.84 rows below the top edge,
    // and at 45 degrees it reaches 62.9 columns sideways, just inside the half width of 64.
    const float cx = kSize / 2.0f, cy = kSize * 0.78f;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float dx = x + 0.5f - cx, dy = cy - (y + 0.5f);  // dy up
            const float r = std::sqrt(dx * dx + dy * dy);
            // Radians to degrees; straight up is 90, so the fan covers 45 degrees to either side
            // of it.
            const float angle = std::atan2(dy, dx) * 57.29578f;
            math::Color32 c{0, 0, 0, 0};
            const bool in_fan = angle > 45 && angle < 135;
            // Each ring is a band 14 pixels thick: radius 30 colours the distances between 23 and
            // 37. Later assignments to c win, so the slash covers the fan.
            for (float ring : {30.0f, 56.0f, 82.0f})
                if (in_fan && std::fabs(r - ring) < 7) c = {150, 150, 155, 255};
            if (r < 9) c = {150, 150, 155, 255};
            // The slash from the upper left to the lower right.
            const float d = std::fabs((x + 0.5f) - (y + 0.5f)) / 1.41421f;
            // d is the distance to the diagonal x = y. A limit of 6 admits |x - y| up to 8 (8 /
            // 1.41421 = 5.66, 9 / 1.41421 = 6.36), and columns 11 to 117 keep the ends off the
            // border.
            if (d < 6 && x > 10 && x < kSize - 10) c = {220, 40, 40, 255};
            img->SetPixel(x, y, c);
        }
    }
    return ui::Sprite::Create(img, "Nointernet");
}

}  // namespace

// Each component is looked up before it is added, so a canvas dressed earlier gets no duplicates
// and merely has its settings written again.
void DressServiceCanvas(engine::GameObject& go) {
    if (!go.GetComponent<ui::RectTransform>()) go.AddComponent<ui::RectTransform>();
    ui::Canvas* canvas = go.GetComponent<ui::Canvas>();
    if (!canvas) canvas = go.AddComponent<ui::Canvas>();
    canvas->SetRenderMode(ui::RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(ServiceContainer::kCanvasSortingOrder);
    ui::CanvasScaler* scaler = go.GetComponent<ui::CanvasScaler>();
    if (!scaler) scaler = go.AddComponent<ui::CanvasScaler>();
    scaler->uiScaleMode = ui::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = kReferenceResolution;
    // Expand: the whole reference area always fits, so no service widget is cut off on a tall
    // phone or a wide monitor.
    scaler->screenMatchMode = ui::CanvasScaler::ScreenMatchMode::Expand;
    if (!go.GetComponent<ui::GraphicRaycaster>()) go.AddComponent<ui::GraphicRaycaster>();
    // Lives with the canvas, so the service widgets take clicks in every scene.
    if (!go.GetComponent<ui::EventSystem>()) go.AddComponent<ui::EventSystem>();
}

void RegisterServiceWidgets(engine::Engine& engine) {
    // The static services used below take no engine argument, so this engine has to be the current
    // one while they run.
    engine::Engine::Scope scope(engine);
    KelmoRuntime::Ensure(engine);
    if (!ui::UiSystem::Get(engine)) engine.AddSubsystem<ui::UiSystem>();
    ServiceContainer::SetCanvasBuilder(&DressServiceCanvas);
    // The builder serves a canvas made later; one that is there already is dressed here. Exists is
    // asked first because canvas() would otherwise bring the container into being too early.
    if (ServiceContainer::Exists())
        if (engine::GameObject* canvas = ServiceContainer::canvas()) DressServiceCanvas(*canvas);

    engine::Resources& r = engine.resources();
    r.RegisterTemplate(std::string(WarningPanel::template_path), &BuildWarningPanel);
    r.RegisterTemplate(std::string(ServiceMessage::template_path), &BuildServiceMessage);
    r.RegisterTemplate(std::string(ServiceFade::template_path), &BuildFadeScreen);
    const std::string sprite(WarningPanel::no_connection_sprite);
    if (!r.Load<ui::Sprite>(sprite)) r.Register<ui::Sprite>(sprite, NoInternetSprite());
    // The canvas (with its event system) is there from the first scene on, so scenes need no
    // event system of their own.
    AwakeStatic::Add(engine, engine::StartupMoment::AfterFirstSceneLoaded, "ServiceContainer.canvas",
                     [] { ServiceContainer::canvas(); }, false);
}

// ---- views ----------------------------------------------------------------------------------------

void FadeScreenView::ApplyAlpha(float alpha) {
    // Without an assigned group the one on the same object is used. Pointers are blocked at any
    // alpha above 0, so a nearly clear screen still holds clicks back.
    ui::CanvasGroup* g = group ? group.Get() : GetComponent<ui::CanvasGroup>();
    if (!g) return;
    g->alpha = alpha;
    g->blocksRaycasts = alpha > 0;
}

void FadeScreenView::ApplyColor(math::Color color) {
    ui::Image* image = background ? background.Get() : GetComponent<ui::Image>();
    if (image) image->SetColor(color);
}

// The first sync does not wait for LateUpdate, so values the panel already has can show at once.
void WarningPanelView::Created() { Sync(); }

WarningPanel* WarningPanelView::Panel() const { return GetComponent<WarningPanel>(); }

void WarningPanelView::OnPointerClick(ui::PointerEventData&) {
    if (WarningPanel* p = Panel()) p->ClickBackdrop();
}

namespace {

// Runs every frame, so the UI is written only where it differs from the part.
void ShowText(const engine::Ref<ui::Text>& label, const TextPart& part) {
    ui::Text* t = label.Get();
    if (!t) return;
    if (t->gameObject().activeSelf() != part.active) t->gameObject().SetActive(part.active);
    if (t->text() != part.text) t->SetText(part.text);
}

void ShowActive(engine::GameObject* go, bool active) {
    if (go && go->activeSelf() != active) go->SetActive(active);
}

}  // namespace

void WarningPanelView::Sync() {
    WarningPanel* p = Panel();
    // A placeholder has no widgets of its own to update.
    if (!p || p->is_empty_template) return;
    ShowText(title, p->tigle_text);
    ShowText(message, p->warning_text);
    if (ui::Toggle* t = toggle.Get()) {
        ShowActive(&t->gameObject(), p->toggle.active);
        // Setting the state without notification keeps a change made by the logic from coming back
        // as if the user had clicked. The caption needs no switch of its own: it is a child of the
        // toggle and is hidden with it.
        if (t->isOn() != p->toggle.isOn) t->SetIsOnWithoutNotify(p->toggle.isOn);
        if (ui::Text* l = toggle_label.Get(); l && l->text() != p->toggle_text.text) l->SetText(p->toggle_text.text);
    }
    if (ui::Image* img = image.Get()) {
        ShowActive(&img->gameObject(), p->image.active);
        // The sprite is loaded only when its name changes. The name is remembered before the load,
        // so a sprite that cannot be found is not looked up again each frame.
        if (p->image.sprite != shown_sprite_) {
            shown_sprite_ = p->image.sprite;
            img->SetSprite(shown_sprite_.empty() ? nullptr : engine().resources().Load<ui::Sprite>(shown_sprite_));
        }
        // Only the alpha comes from the part, which is how the blink of SetImage becomes visible;
        // the tint stays as built.
        math::Color c = img->color();
        if (c.a != p->image.alpha) {
            c.a = p->image.alpha;
            img->SetColor(c);
        }
    }
    if (ui::Image* ind = indicator.Get()) {
        ShowActive(&ind->gameObject(), p->process_indicator.active);
        if (ind->fillAmount() != p->process_indicator.fillAmount) ind->SetFillAmount(p->process_indicator.fillAmount);
        engine::Transform& tr = ind->transform();
        math::Vec3 scale = tr.localScale();
        // EndlessIndicatorAction flips the sign of scale_x; here that mirrors the picture and so
        // reverses the direction of its fill.
        if (scale.x != p->process_indicator.scale_x) {
            scale.x = p->process_indicator.scale_x;
            tr.SetLocalScale(scale);
        }
        // The presence of EndlessRotation stands for the rotating flag. On removal the rotation is
        // reset, or the indicator would stay at the angle it had reached.
        EndlessRotation* spin = ind->gameObject().GetComponent<EndlessRotation>();
        if (p->process_indicator.rotating && !spin) {
            ind->gameObject().AddComponent<EndlessRotation>();
        } else if (!p->process_indicator.rotating && spin) {
            engine().Destroy(spin);
            tr.SetLocalRotation(math::Quat::Identity());
        }
    }
    ShowActive(accept.Get(), p->accept_button.active);
    ShowActive(cancel.Get(), p->cancel_button.active);
}

void ServiceMessageView::LateUpdate() {
    ServiceMessage* m = GetComponent<ServiceMessage>();
    ui::Text* t = label.Get();
    if (!m || !t || m->is_empty_template) return;
    if (t->text() != m->message.text) t->SetText(m->message.text);
    // Numbers outside 0..8 have no matching TextAnchor, so 9 or -1 falls back to the centre.
    const auto anchor = static_cast<ui::TextAnchor>(m->message.alignment >= 0 && m->message.alignment <= 8
                                                        ? m->message.alignment
                                                        : static_cast<int>(ui::TextAnchor::MiddleCenter));
    if (t->alignment() != anchor) t->SetAlignment(anchor);
    ui::RectTransform& rt = *GetComponent<ui::RectTransform>();
    // SetPosition changes pivot and anchors on the logic side; they are applied here only after a
    // change.
    if (rt.pivot().x != m->pivot.x || rt.pivot().y != m->pivot.y) rt.SetPivot(m->pivot);
    if (rt.anchorMin().x != m->anchorMin.x || rt.anchorMin().y != m->anchorMin.y ||
        rt.anchorMax().x != m->anchorMax.x || rt.anchorMax().y != m->anchorMax.y)
        rt.SetAnchors(m->anchorMin, m->anchorMax);
}

}  // namespace Kelmo::UI
