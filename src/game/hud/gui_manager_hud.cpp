/*
 * Builds the play HUD in code: its canvas and control panels, the pause panel, the player list row
 * and the painted sprites they share. BuildPlayerHud makes the tree and stores references to the
 * controls in GuiManager and DesktopShortcuts, which show, hide, fade or press them later. Small
 * helpers do the placing and painting. Controls act in one of two ways: a VirtualButton holds a
 * named input, while a ui::Button runs a listener. Children made later lie above earlier ones, so
 * the order of building is also the layering.
 */
#include "game/hud/gui_manager_hud.h"

#include <string>
#include <tuple>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/network/network_view.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/hud/desktop_shortcuts.h"
#include "game/hud/joystick.h"
#include "game/hud/map_progress.h"
#include "game/character/player_controller_rigidbody.h"
#include "game/character/third_person_toggle.h"
#include "game/combat/sniper_scope_toggle.h"
#include "game/hud/scope_frame.h"
#include "engine/ui/toggle.h"
#include "game/hud/touch_pad.h"
#include "game/hud/virtual_button.h"
#include "game/content/image_painter.h"
#include "game/building/mechanism_manager.h"
#include "game/building/sign_text.h"
#include "game/hud/gui_manager.h"
#include "game/hud/player_list.h"
#include "game/hud/heart_bar.h"
#include "kelmo/localization/language_text_key.h"
#include "kelmo/services/pause_manager.h"
#include "kelmo/ui/dialogue_panel.h"

namespace game {
namespace {

namespace ui = engine::ui;
using math::Color;
using math::Vec2;

// Dereferences without a test, so it is for UI objects only: an object without a RectTransform
// must not be passed in.
ui::RectTransform& Rt(engine::GameObject& go) { return *go.GetComponent<ui::RectTransform>(); }
ui::RectTransform& Rt(engine::Component& c) { return Rt(c.gameObject()); }

// Anchor and pivot are the same point, so `position` is the gap between that point of the parent
// and the same point of the control. With anchor {1, 0} and position {-36, 40} the control's lower
// right corner stands 36 units left of and 40 above the parent's lower right corner.
void Place(engine::GameObject& go, Vec2 anchor, Vec2 position, Vec2 size) {
    ui::RectTransform& rt = Rt(go);
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(anchor);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
}

// Anchors in opposite corners with a zero size delta make the rectangle exactly the parent's, and
// it follows when the parent is resized.
void Stretch(engine::GameObject& go) {
    ui::RectTransform& rt = Rt(go);
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetSizeDelta({0, 0});
    rt.SetAnchoredPosition({0, 0});
}

engine::GameObject* Panel(engine::Engine& e, engine::Transform& parent, const char* name) {
    engine::GameObject* go = ui::CreateUiObject(e, name, &parent);
    Stretch(*go);
    return go;
}

// Paints a square sprite on a transparent ground. `paint` is a plain function pointer, so a lambda
// given here cannot capture anything; it gets the side length and works in fractions of it.
std::shared_ptr<const ui::Sprite> Paint(const char* name, int size, void (*paint)(ImagePainter&, float)) {
    auto image = std::make_shared<engine::Image>(name, size, size);
    ImagePainter painter(*image);
    painter.Fill({0, 0, 0, 0});
    paint(painter, static_cast<float>(size));
    return ui::Sprite::Create(image, name);
}

// A heart in a 32-pixel box: two lobes and a point.
void HeartShape(ImagePainter& p, float s, Color c) {
    // The painter's y runs downwards, the other way from the layout's: at 32 pixels the lobes are
    // centred 11.5 pixels from the top and the point reaches 28.8.
    p.Circle(s * 0.3f, s * 0.36f, s * 0.22f, c);
    p.Circle(s * 0.7f, s * 0.36f, s * 0.22f, c);
    p.Polygon({{s * 0.1f, s * 0.44f}, {s * 0.9f, s * 0.44f}, {s * 0.5f, s * 0.9f}}, c);
}

constexpr Color kHeartRed{0.86f, 0.1f, 0.14f, 1};
constexpr Color kHeartEmpty{0.18f, 0.12f, 0.12f, 0.75f};
constexpr Color kButtonTint{1, 1, 1, 0.32f};
constexpr Color kPanelDark{0.05f, 0.06f, 0.08f, 0.72f};

// A round on-screen button with a label; with a name of a virtual button it holds that button.
void AddReadableEdge(ui::Text& text) {
    auto* outline = text.gameObject().AddComponent<ui::Outline>();
    outline->effectColor = {0, 0, 0, 0.75f};
    outline->effectDistance = {1, -1};
}

// A null `virtual_button` makes a disc that does nothing by itself; the caller then adds a
// ui::Button. The label's font size is 22 % of the diameter cut to a whole number, so 118 gives
// 25, and the label takes no touches, which leaves them to the disc under it.
engine::GameObject* RoundButton(engine::Transform& parent, const char* name, const char* label, Vec2 anchor, Vec2 position,
                                float size, const char* virtual_button) {
    ui::Image* image = ui::CreateImage(parent, kButtonTint, {size, size}, name);
    image->SetSprite(HudSprites::Get().disc);
    Place(image->gameObject(), anchor, position, {size, size});
    ui::Text* text = ui::CreateText(image->transform(), label, static_cast<int>(size * 0.22f), {size, size}, "Label");
    text->SetAlignment(ui::TextAnchor::MiddleCenter);
    text->SetRaycastTarget(false);
    text->SetColor({1, 1, 1, 0.9f});
    AddReadableEdge(*text);  // white on sand or ice needs a dark edge
    Stretch(text->gameObject());
    if (virtual_button) image->gameObject().AddComponent<VirtualButton>()->button_name = virtual_button;
    return &image->gameObject();
}

ui::Button* TextButton(engine::Transform& parent, const char* name, const char* label, Vec2 anchor, Vec2 position,
                       Vec2 size) {
    ui::Button* button = ui::CreateButton(parent, label, size, name);
    Place(button->gameObject(), anchor, position, size);
    if (auto* image = button->gameObject().GetComponent<ui::Image>()) image->SetColor(kPanelDark);
    if (auto* text = button->gameObject().GetComponentInChildren<ui::Text>()) {
        text->SetColor(Color::White());
        text->SetFontSize(18);
    }
    return button;
}

// The button's label in the player's language.
void Localized(ui::Button& button, const char* key) {
    if (auto* text = button.gameObject().GetComponentInChildren<ui::Text>(true)) Kelmo::Localization::FollowTextKey(*text, key);
}

Joystick* BuildStick(engine::Engine& e, engine::Transform& parent) {
    // The clear 260-unit square is what takes the touch; ring and knob are pictures that let it
    // through, so a finger may land beside the 170-unit ring and still be meant for the stick.
    ui::Image* area = ui::CreateImage(parent, {0, 0, 0, 0}, {260, 260}, "JoystickArea");
    Place(area->gameObject(), {0, 0}, {18, 18}, {260, 260});
    ui::Image* base = ui::CreateImage(area->transform(), {1, 1, 1, 0.22f}, {170, 170}, "Base");
    base->SetSprite(HudSprites::Get().ring);
    base->SetRaycastTarget(false);
    Rt(*base).SetAnchoredPosition({0, 0});  // a new child keeps its parent's corner otherwise
    ui::Image* knob = ui::CreateImage(area->transform(), {1, 1, 1, 0.55f}, {74, 74}, "Knob");
    knob->SetSprite(HudSprites::Get().disc);
    knob->SetRaycastTarget(false);
    Rt(*knob).SetAnchoredPosition({0, 0});
    auto* stick = area->gameObject().AddComponent<Joystick>();
    stick->joystick = engine::Ref<engine::GameObject>(&base->gameObject());
    stick->joy_model = engine::Ref<engine::GameObject>(&knob->gameObject());
    stick->joy_sphere = engine::Ref<engine::GameObject>(&base->gameObject());
    stick->radius = 70;
    (void)e;
    return stick;
}

// Escape (the phone's back key) pauses: the panel offers to go on or to leave the room, and the
// desktop client frees the pointer while the game is paused. The root stays active so that the
// panel keeps listening for the key while it is hidden.
// It is a canvas of its own, drawn above the HUD and the hotbar's canvas.
engine::GameObject* BuildPausePanel(engine::Engine& e, const engine::Ref<GuiManager>& hud) {
    engine::GameObject* root = ui::CreateUiObject(e, "PausePanel");
    root->AddComponent<ui::Canvas>()->SetSortingOrder(30);
    auto* scaler = root->AddComponent<ui::CanvasScaler>();
    scaler->uiScaleMode = ui::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    scaler->screenMatchMode = ui::CanvasScaler::ScreenMatchMode::Expand;
    root->AddComponent<ui::GraphicRaycaster>();
    ui::Image* backdrop = ui::CreateImage(root->transform(), {0, 0, 0, 0.55f}, {0, 0}, "Blocker");
    Stretch(backdrop->gameObject());
    ui::Image* panel = ui::CreateImage(root->transform(), {0.08f, 0.09f, 0.12f, 0.96f}, {420, 280}, "Panel");
    Place(panel->gameObject(), {0.5f, 0.5f}, {0, 0}, {420, 280});
    ui::Text* title = ui::CreateText(panel->transform(), "Paused", 40, {380, 60}, "Title");
    title->SetColor(Color::White());
    title->SetAlignment(ui::TextAnchor::MiddleCenter);
    Place(title->gameObject(), {0.5f, 1}, {0, -20}, {380, 60});
    ui::Button* resume = TextButton(panel->transform(), "ResumeButton", "Resume", {0.5f, 0.5f}, {0, -10}, {260, 52});
    Rt(*resume).SetPivot({0.5f, 0.5f});
    resume->onClick.AddListener([] { Kelmo::PauseManager::SetPause(false); });
    ui::Button* leave = TextButton(panel->transform(), "ExitButton", "Exit to menu", {0.5f, 0.5f}, {0, -80}, {260, 52});
    Rt(*leave).SetPivot({0.5f, 0.5f});
    leave->onClick.AddListener([hud] {
        Kelmo::PauseManager::SetPause(false);  // the way out must not run on a stopped clock
        if (hud) hud->ExitRoom();
    });
    root->SetActive(false);  // the panel's fields first, then it starts
    auto* pause = root->AddComponent<Kelmo::UI::PausePanel>();
    pause->pannel = engine::Ref<ui::RectTransform>(&panel->rectTransform());
    pause->blocker = engine::Ref<engine::GameObject>(&backdrop->gameObject());
    root->SetActive(true);
    return root;
}

}  // namespace

const HudSprites& HudSprites::Get() {
    // A function-local static: the first call paints the sprites, the language makes sure that
    // happens once even with several threads, and later calls share them.
    static const HudSprites sprites = [] {
        HudSprites s;
        s.heart_full = Paint("HeartFull", 32, [](ImagePainter& p, float size) { HeartShape(p, size, kHeartRed); });
        s.heart_empty = Paint("HeartEmpty", 32, [](ImagePainter& p, float size) { HeartShape(p, size, kHeartEmpty); });
        // The dark heart is painted first, then the left half of a red one goes over it. The red
        // heart gets an image of its own so that it can be cut at the middle: at 32 pixels columns
        // 0 to 15 are copied, and only where there is paint, so the ground around the heart stays
        // transparent.
        s.heart_half = Paint("HeartHalf", 32, [](ImagePainter& p, float size) {
            HeartShape(p, size, kHeartEmpty);
            engine::Image full("HalfMask", p.width(), p.height());
            ImagePainter red(full);
            red.Fill({0, 0, 0, 0});
            HeartShape(red, size, kHeartRed);
            for (int y = 0; y < p.height(); ++y)
                for (int x = 0; x < p.width() / 2; ++x)
                    if (red.Get(x, y).a > 0) p.Set(x, y, red.Get(x, y));
        });
        s.disc = Paint("Disc", 64, [](ImagePainter& p, float size) { p.Circle(size / 2, size / 2, size / 2 - 1, Color::White()); });
        s.ring = Paint("Ring", 64, [](ImagePainter& p, float size) {
            p.Circle(size / 2, size / 2, size / 2 - 1, {1, 1, 1, 0.35f});
            p.Ring(size / 2, size / 2, size / 2 - 1, 4, Color::White());
        });
        s.crown = Paint("Crown", 32, [](ImagePainter& p, float size) {
            const Color gold{1, 0.8f, 0.15f, 1};
            p.Polygon({{size * 0.1f, size * 0.8f},
                       {size * 0.1f, size * 0.3f},
                       {size * 0.3f, size * 0.55f},
                       {size * 0.5f, size * 0.2f},
                       {size * 0.7f, size * 0.55f},
                       {size * 0.9f, size * 0.3f},
                       {size * 0.9f, size * 0.8f}},
                      gold);
        });
        return s;
    }();
    return sprites;
}

// The crown and the Kick button start hidden and the name empty; PlayerListButton holds references
// to all three, so the row can be filled in later.
engine::GameObject* BuildPlayerListEntry(engine::Engine& e) {
    engine::GameObject* row = ui::CreateUiObject(e, "PlayerListButton");
    auto* background = row->AddComponent<ui::Image>();
    background->SetColor({1, 1, 1, 0.08f});
    Rt(*row).SetSizeDelta({340, 44});
    auto* entry = row->AddComponent<PlayerListButton>();

    ui::Image* crown = ui::CreateImage(row->transform(), Color::White(), {30, 30}, "Crown");
    crown->SetSprite(HudSprites::Get().crown);
    crown->SetRaycastTarget(false);
    // The offset is minus half the height: with the pivot then moved to the lower left corner, a
    // crown 30 high starting at -15 lies across the row's middle. The name (-20 for 40) and Kick
    // (-16 for 32) follow the same rule.
    Place(crown->gameObject(), {0, 0.5f}, {8, -15}, {30, 30});
    Rt(*crown).SetPivot({0, 0});
    ui::Text* name = ui::CreateText(row->transform(), "", 20, {220, 40}, "Name");
    name->SetColor(Color::White());
    name->SetAlignment(ui::TextAnchor::MiddleLeft);
    name->SetRaycastTarget(false);
    Place(name->gameObject(), {0, 0.5f}, {46, -20}, {220, 40});
    Rt(*name).SetPivot({0, 0});
    ui::Button* kick = TextButton(row->transform(), "KickButton", "Kick", {1, 0.5f}, {-6, -16}, {70, 32});
    Rt(*kick).SetPivot({1, 0});
    if (auto* image = kick->gameObject().GetComponent<ui::Image>()) image->SetColor({0.7f, 0.15f, 0.12f, 0.9f});

    entry->player_name = engine::Ref<ui::Text>(name);
    entry->crown_icon = engine::Ref<engine::GameObject>(&crown->gameObject());
    entry->kick_button = engine::Ref<engine::GameObject>(&kick->gameObject());
    kick->onClick.AddListener([entry = engine::Ref<PlayerListButton>(entry)] {
        if (entry) entry->Kick();
    });
    crown->gameObject().SetActive(false);
    kick->gameObject().SetActive(false);
    return row;
}

// The sign editor: one line of text (at most 100 characters) and a button per sign colour.
engine::GameObject* BuildSignEditor(engine::Engine& e, engine::Transform& parent, const engine::Ref<GuiManager>& hud) {
    ui::Image* back = ui::CreateImage(parent, {0.05f, 0.06f, 0.08f, 0.72f}, {420, 120}, "PlateSettingsPanel");
    ui::RectTransform& rt = Rt(back->gameObject());
    rt.SetAnchors({0.5f, 1}, {0.5f, 1});
    rt.SetAnchoredPosition({0, -90});
    engine::Transform& t = back->transform();
    ui::InputField* field = ui::CreateInputField(t, "Sign text", {396, 40}, "SignText");
    field->characterLimit = static_cast<int>(kSignTextLimit);
    field->lineType = ui::InputField::LineType::SingleLine;
    Rt(field->gameObject()).SetAnchoredPosition({0, 24});
    // Ending the edit sends the text through CleanSignText to the HUD. If cleaning leaves nothing,
    // GuiManager::SetSignText returns early and the sign keeps its text.
    field->onEndEdit.AddListener([hud](const std::string& text) {
        if (hud) hud->SetSignText(CleanSignText(text));
    });
    const std::vector<math::Color> colours = MechanismManager::DefaultSignColors();
    // Shares the field's 396 units out between the colours. With four of them a step is 99, each
    // swatch is 91 wide with 8 units between, and the centres stand at -148.5, -49.5, 49.5 and
    // 148.5.
    const float step = 396.0f / static_cast<float>(colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i) {
        ui::Image* swatch = ui::CreateImage(t, colours[i], {step - 8, 34}, "SignColor" + std::to_string(i));
        Rt(swatch->gameObject()).SetAnchoredPosition({-198 + step * (static_cast<float>(i) + 0.5f), -28});
        // A copy for the listener to keep. The number sent is the colour's place in
        // DefaultSignColors, so whoever receives it has to count in the same order.
        const int number = static_cast<int>(i);
        swatch->gameObject().AddComponent<ui::Button>()->onClick.AddListener([hud, number] {
            if (hud) hud->SetSingColor(number);
        });
    }
    (void)e;
    return &back->gameObject();
}

engine::GameObject* BuildPlayerHud(engine::Engine& e) {
    // Not ui::CreateCanvas: an event system made inside a template would lie outside the copy.
    engine::GameObject* root = ui::CreateUiObject(e, "PlayerHud");
    root->AddComponent<ui::Canvas>()->SetSortingOrder(5);
    auto* scaler = root->AddComponent<ui::CanvasScaler>();
    scaler->uiScaleMode = ui::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // Expand scales by the smaller of the two ratios, so neither side of the canvas is ever
    // shorter than this. A 720 x 1280 portrait screen gets a scale of 0.5625 and a canvas 1280
    // units wide and about 2276 high.
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = 0.5f;
    // Corner controls keep the whole reference area's room between them at any aspect, so that
    // in portrait the hotbar does not run into Jump nor the stick into the hearts.
    scaler->screenMatchMode = ui::CanvasScaler::ScreenMatchMode::Expand;
    root->AddComponent<ui::GraphicRaycaster>();
    engine::Transform& t = root->transform();
    auto* gui = root->AddComponent<GuiManager>();
    // The listeners below capture a copy of this reference and test it before use, so a press that
    // comes when the HUD is gone does nothing.
    const engine::Ref<GuiManager> hud(gui);

    // Turning the camera over the whole screen, behind every control.
    ui::Image* pad_area = ui::CreateImage(t, {0, 0, 0, 0}, {0, 0}, "TouchPad");
    // It is the first child of the canvas, so the controls made after it lie above it and get a
    // touch first; what none of them takes is left to turn the camera.
    Stretch(pad_area->gameObject());
    gui->touch_pad = engine::Ref<TouchPad>(pad_area->gameObject().AddComponent<TouchPad>());

    // On foot.
    engine::GameObject* main = Panel(e, t, "MainPanel");
    engine::Transform& m = main->transform();
    // Sits on the root and not on the main panel, so the hotbar and player list keys keep working
    // while the car or free look panel is shown instead.
    auto* keys = root->AddComponent<DesktopShortcuts>();
    // The order in `touch_only` matters: the stick is entry 0 and Jump entry 1, and the sniper
    // scope's list further down takes them by those numbers. New entries have to go behind them.
    keys->touch_only.emplace_back(&BuildStick(e, m)->gameObject());
    keys->touch_only.emplace_back(RoundButton(m, "JumpButton", "Jump", {1, 0}, {-36, 40}, 118, "Jump"));
    engine::GameObject* fire = RoundButton(m, "FireButton", "Fire", {1, 0}, {-178, 150}, 136, "Fire");
    engine::GameObject* fire_pad = ui::CreateUiObject(e, "FirePad", &fire->transform());
    auto* fire_look = fire_pad->AddComponent<TouchPad>();
    // Off from the start: GuiManager turns this pad on when Fire goes down and at the same moment
    // turns the full-screen one off. The Fire button is given it as its `drag_pad`.
    fire_look->SetEnabled(false);
    fire->GetComponent<VirtualButton>()->drag_pad = engine::Ref<TouchPad>(fire_look);
    gui->touch_pad_fire = engine::Ref<TouchPad>(fire_look);
    keys->touch_only.emplace_back(fire);

    engine::GameObject* fly = RoundButton(m, "FlyButton", "Fly", {1, 0}, {-50, 186}, 84, nullptr);
    auto* fly_button = fly->AddComponent<ui::Button>();
    // The shortcut key clicks this same button, and only while it is active, so neither flying nor
    // the view can be switched by key when the main panel is hidden.
    keys->fly_button = engine::Ref<ui::Button>(fly_button);
    // Looks the player up at each press, since a respawn makes a new character. The engine is
    // captured by reference and must outlive the button.
    fly_button->onClick.AddListener([&e] {
        if (PlayerControllerRigidbody* player = PlayerControllerRigidbody::Local(e)) player->Fly();
    });
    // In the top bar beside Players, clear of the player list that opens below them.
    engine::GameObject* camera = RoundButton(m, "CameraButton", "View", {1, 1}, {-140, -1}, 56, nullptr);
    auto* toggle = camera->AddComponent<ThirdPersonToggle>();
    auto* view_button = camera->AddComponent<ui::Button>();
    view_button->onClick.AddListener([toggle = engine::Ref<ThirdPersonToggle>(toggle)] {
        if (toggle) toggle->ToggleThirdPersomCamera();
    });
    keys->view_button = engine::Ref<ui::Button>(view_button);
    gui->sit_down_button = engine::Ref<engine::GameObject>(RoundButton(m, "SitButton", "Sit", {1, 0}, {-330, 40}, 84, "Sit"));
    // Both names mean one object: showing or hiding the sit button does the same to the car's
    // enter button.
    gui->CarEnterButton = gui->sit_down_button;
    gui->rotate_button = engine::Ref<engine::GameObject>(RoundButton(m, "RotateButton", "Rotate", {1, 0}, {-330, 150}, 84, "Rotate"));
    // "Use" is a virtual button, like the key that drives it on the desktop; the mechanism
    // manager reads it.
    engine::GameObject* use = RoundButton(m, "UseButton", "Use", {1, 0}, {-60, 290}, 84, "Use");
    gui->mechanism_button = engine::Ref<engine::GameObject>(use);
    gui->plate_settings_panel = engine::Ref<engine::GameObject>(BuildSignEditor(e, m, hud));
    // Discs 80 units wide and 100 apart, with their lower edge at 250, clear of the Rotate button,
    // which ends at 150 + 84 = 234. GuiManager shows and hides them together through
    // `gravity_buttons`.
    for (auto [name, label, button, x] : {std::tuple{"FreezeButton", "Freeze", "Freeze", -330.0f},
                                          std::tuple{"PlusButton", "+", "Plus", -430.0f},
                                          std::tuple{"MinusButton", "-", "Minus", -530.0f}}) {
        engine::GameObject* b = RoundButton(m, name, label, {1, 0}, {x, 250}, 80, button);
        gui->gravity_buttons.emplace_back(b);
        b->SetActive(false);
    }
    for (const auto* hidden : {&gui->sit_down_button, &gui->rotate_button, &gui->mechanism_button, &gui->plate_settings_panel})
        (*hidden)->SetActive(false);

    // Driving and riding as a passenger.
    engine::GameObject* car = Panel(e, t, "CarPanel");
    // Panels are switched as a whole, so driving needs a stick of its own; the one for walking
    // goes away with the main panel. This one joins `touch_only` to fade with the others, which
    // the driving buttons below do not.
    engine::GameObject* car_stick = &BuildStick(e, car->transform())->gameObject();
    keys->touch_only.emplace_back(car_stick);
    // A passenger does not steer.
    gui->buttons_to_hide_for_passager.emplace_back(car_stick);
    // Kept out of `buttons_to_hide_for_passager`, because a passenger must still be able to get
    // out.
    gui->CarExitButton = engine::Ref<engine::GameObject>(
        RoundButton(car->transform(), "ExitVehicleButton", "Exit", {1, 0}, {-36, 40}, 110, "ExitVehicle"));
    // The driving buttons hold virtual buttons that the car panel's controller turns into axes;
    // they stand beside the hotbar's ends (1280 units of width at least), not over them.
    for (auto [name, label, button, anchor, position] :
         {std::tuple{"CarLeftButton", "<", "CarLeft", Vec2{0, 0}, Vec2{40, 40}},
          std::tuple{"CarRightButton", ">", "CarRight", Vec2{0, 0}, Vec2{160, 40}},
          std::tuple{"CarForwardButton", "Gas", "CarForward", Vec2{1, 0}, Vec2{-170, 150}},
          std::tuple{"CarBackButton", "Brake", "CarBack", Vec2{1, 0}, Vec2{-160, 40}}}) {
        // On each side the lower buttons reach 270 units in (160 + 110), which leaves 740 of 1280
        // units free between them for the hotbar. All four also join the list of what a passenger
        // does not get.
        gui->buttons_to_hide_for_passager.emplace_back(RoundButton(car->transform(), name, label, anchor, position, 110, button));
    }
    engine::GameObject* free_look = Panel(e, t, "FreeLookPanel");
    RoundButton(free_look->transform(), "ExitVehicleButton", "Exit", {1, 0}, {-36, 40}, 110, "ExitVehicle");
    gui->gui_setup = {engine::Ref<engine::GameObject>(main), engine::Ref<engine::GameObject>(car),
                      engine::Ref<engine::GameObject>(free_look)};
    // Only the main panel stays on, which matches the GuiState::Main that GuiManager starts with,
    // so no SetGuiState call is needed before the first change.
    car->SetActive(false);
    free_look->SetActive(false);

    // Health above the hotbar.
    engine::GameObject* hearts = ui::CreateUiObject(e, "HeartBar", &t);
    Place(*hearts, {0.5f, 0}, {-160, 122}, {320, 30});
    auto* bar = hearts->AddComponent<HeartBar>();
    bar->full = HudSprites::Get().heart_full;
    bar->half = HudSprites::Get().heart_half;
    bar->empty = HudSprites::Get().heart_empty;
    // A step of 32 leaves 2 units between the 30-unit icons, and ten hearts fill the 320-unit bar;
    // more would run past its end.
    for (int i = 0; i < HeartBar::kHearts; ++i) {
        ui::Image* heart = ui::CreateImage(hearts->transform(), Color::White(), {30, 30}, "Heart" + std::to_string(i));
        heart->SetRaycastTarget(false);
        Place(heart->gameObject(), {0, 0}, {static_cast<float>(i) * 32, 0}, {30, 30});
        bar->heart_icons.emplace_back(heart);
    }
    bar->SetHp(100);
    gui->heart_bar = engine::Ref<HeartBar>(bar);

    // Along the top: exit, frame time, chat lines, the player list.
    ui::Button* exit = TextButton(t, "ExitButton", "Exit", {0, 1}, {12, -12}, {96, 38});
    Localized(*exit, "menu_exit");
    exit->onClick.AddListener([hud] {
        if (hud) hud->ExitRoom();
    });
    ui::Text* fps = ui::CreateText(t, "", 16, {200, 24}, "FpsDisplay");
    Place(fps->gameObject(), {0, 1}, {120, -20}, {200, 24});
    fps->SetColor({1, 1, 1, 0.8f});
    fps->SetRaycastTarget(false);
    AddReadableEdge(*fps);
    // Has to go on the object that already holds the text: FpsDisplay looks for it on its own
    // object when it is created.
    fps->gameObject().AddComponent<FpsDisplay>();

    // A late joiner's map arriving: "Receiving the map… 43 %", high in the middle.
    ui::Text* map_progress = ui::CreateText(t, "", 28, {640, 40}, "MapProgress");
    Place(map_progress->gameObject(), {0.5f, 1}, {0, -90}, {640, 40});
    map_progress->SetAlignment(ui::TextAnchor::MiddleCenter);
    map_progress->SetRaycastTarget(false);
    AddReadableEdge(*map_progress);
    map_progress->gameObject().AddComponent<MapProgress>();

    engine::GameObject* chat = ui::CreateUiObject(e, "Chat", &t);
    Place(*chat, {0, 1}, {12, -60}, {560, 220});
    auto* lines = chat->AddComponent<ui::VerticalLayoutGroup>();
    lines->childForceExpandHeight = false;
    lines->childControlHeight = false;
    lines->spacing = 2;
    gui->chat = engine::Ref<engine::GameObject>(chat);

    // The panel starts 58 units down and is 376 tall, so it ends 434 below the top. On a canvas
    // 720 high that is 286 above the bottom, and Fly reaches up to 186 + 84 = 270.
    engine::GameObject* list = ui::CreateUiObject(e, "PlayerListPanel", &t);
    list->AddComponent<ui::Image>()->SetColor(kPanelDark);
    // Short enough to end above the Fly button in the lower right.
    Place(*list, {1, 1}, {-12, -58}, {364, 376});
    ui::Text* list_title = ui::CreateText(list->transform(), "Players", 24, {340, 34}, "Title");
    Kelmo::Localization::FollowTextKey(*list_title, "hud_players");
    list_title->SetColor(Color::White());
    Place(list_title->gameObject(), {0.5f, 1}, {0, -8}, {340, 34});
    ui::Text* room_name = ui::CreateText(list->transform(), "", 18, {340, 26}, "RoomName");
    room_name->SetColor({1, 1, 1, 0.7f});
    Place(room_name->gameObject(), {0.5f, 1}, {0, -42}, {340, 26});
    engine::GameObject* root_list = ui::CreateUiObject(e, "List", &list->transform());
    // Starts 74 units down and ends at 368 of the panel's 376. With rows 44 high and 4 apart, six
    // take 284 of the 294 units; a seventh would run past the end.
    Place(*root_list, {0.5f, 1}, {0, -74}, {344, 294});
    auto* rows = root_list->AddComponent<ui::VerticalLayoutGroup>();
    rows->childForceExpandHeight = false;
    rows->spacing = 4;
    gui->players_list_setup = {engine::Ref<engine::GameObject>(list), engine::Ref<engine::GameObject>(root_list),
                               engine::Ref<ui::Text>(room_name)};
    list->SetActive(false);
    ui::Button* players = TextButton(t, "PlayersButton", "Players", {1, 1}, {-12, -12}, {120, 38});
    Localized(*players, "hud_players");
    keys->players_button = engine::Ref<ui::Button>(players);
    players->onClick.AddListener([hud] {
        if (!hud || !hud->players_list_setup.player_list_panel) return;
        engine::GameObject& panel = *hud->players_list_setup.player_list_panel;
        panel.SetActive(!panel.activeSelf());
        if (panel.activeSelf()) hud->UpdatePlayerListPanel();
    });
    // The panel's remote calls must reach it while the list is closed: it lives on the HUD itself.
    root->AddComponent<engine::NetworkView>()->scene_view_id = RightPanel::kViewId;
    auto* right = root->AddComponent<RightPanel>();
    // Loads the row by its template path, so that path has to be registered before the HUD is
    // built.
    right->player_button = e.resources().LoadTemplate(kPlayerListEntryPath);
    right->root_list = engine::Ref<engine::GameObject>(root_list);

    // Death.
    engine::GameObject* dead = Panel(e, t, "DeadPanel");
    dead->AddComponent<ui::Image>()->SetColor({0.35f, 0.02f, 0.02f, 0.45f});
    ui::Text* died = ui::CreateText(dead->transform(), "You died", 56, {600, 80}, "Title");
    died->SetColor(Color::White());
    died->SetAlignment(ui::TextAnchor::MiddleCenter);
    Place(died->gameObject(), {0.5f, 0.5f}, {0, 60}, {600, 80});
    Rt(*died).SetPivot({0.5f, 0.5f});
    ui::Button* respawn = TextButton(dead->transform(), "RespawnButton", "Respawn", {0.5f, 0.5f}, {0, -40}, {220, 56});
    Rt(*respawn).SetPivot({0.5f, 0.5f});
    // Locked until a death: ActiveRespawnButton unlocks it when the delay has run, and Respawn
    // refuses to act before that.
    respawn->SetInteractable(false);
    respawn->onClick.AddListener([hud] {
        if (hud) hud->Respawn();
    });
    gui->dead_panel = engine::Ref<engine::GameObject>(dead);
    gui->respawn_button = engine::Ref<ui::Button>(respawn);
    dead->SetActive(false);

    // Aiming: a small centre cross, and the sniper rifle's scope (its picture and controls).
    ui::Image* cross_h = ui::CreateImage(t, {1, 1, 1, 0.8f}, {14, 2}, "CrosshairH");
    ui::Image* cross_v = ui::CreateImage(t, {1, 1, 1, 0.8f}, {2, 14}, "CrosshairV");
    // Both bars let touches through; otherwise a drag starting in the middle of the screen would
    // not reach the camera pad behind them.
    for (ui::Image* c : {cross_h, cross_v}) {
        c->SetRaycastTarget(false);
        Rt(*c).SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        Rt(*c).SetPivot({0.5f, 0.5f});
        Rt(*c).SetAnchoredPosition({0, 0});
    }
    // The panel is the whole screen; the round view inside it is a square as tall as the screen,
    // with dark bars beyond its sides, so that it stays a circle on any screen shape.
    engine::GameObject* scope_panel = ui::CreateUiObject(e, "SniperPanel", &t);
    Stretch(*scope_panel);
    ui::Image* scope_picture = ui::CreateImage(scope_panel->transform(), Color::White(), {0, 0}, "ScopeView");
    Rt(*scope_picture).SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    Rt(*scope_picture).SetPivot({0.5f, 0.5f});
    Rt(*scope_picture).SetAnchoredPosition({0, 0});
    for (const float side : {-1.0f, 1.0f}) {
        // Each bar hangs on one side of the picture and reaches outwards: the left one has anchor
        // 0 and pivot 1, so it covers -4000 to 0. As a child stretched over the picture's height
        // it follows when the picture is resized.
        ui::Image* bar = ui::CreateImage(scope_picture->transform(), {0.02f, 0.02f, 0.02f, 1}, {4000, 0}, side < 0 ? "ScopeBarLeft" : "ScopeBarRight");
        bar->SetRaycastTarget(false);
        Rt(*bar).SetAnchors({side < 0 ? 0.0f : 1.0f, 0}, {side < 0 ? 0.0f : 1.0f, 1});
        Rt(*bar).SetPivot({side < 0 ? 1.0f : 0.0f, 0.5f});
        Rt(*bar).SetSizeDelta({4000, 0});
        Rt(*bar).SetAnchoredPosition({0, 0});
    }
    scope_panel->AddComponent<ScopeFrame>()->view = engine::Ref<ui::RectTransform>(&Rt(*scope_picture));
    scope_picture->SetSprite(Paint("SniperScope", 256, [](ImagePainter& p, float s) {
        // Dark everywhere outside the round view, so the square's corners match the side bars.
        p.Fill({0, 0, 0, 0});
        // At 256 pixels the radius is 107.5. Distances are taken from pixel centres and compared
        // squared: pixel (0, 0) lies 127.5 off both ways, 32512.5 against 11560.6, and is
        // darkened; pixel (127, 127) is half a pixel off and stays clear.
        const float r = s * 0.42f;
        for (int y = 0; y < static_cast<int>(s); ++y)
            for (int x = 0; x < static_cast<int>(s); ++x) {
                const float dx = x + 0.5f - s / 2, dy = y + 0.5f - s / 2;
                if (dx * dx + dy * dy > r * r) p.Set(x, y, {0.02f, 0.02f, 0.02f, 1});
            }
        // The ring lies on the edge of the view and covers its steps. The cross lines run from
        // 0.08 to 0.92, which is 0.42 to either side of the middle, the same as the radius.
        p.Ring(s / 2, s / 2, s * 0.42f, s * 0.02f, {0.02f, 0.02f, 0.02f, 1});
        p.Line(s * 0.08f, s / 2, s * 0.92f, s / 2, 1.2f, {0, 0, 0, 0.9f});
        p.Line(s / 2, s * 0.08f, s / 2, s * 0.92f, 1.2f, {0, 0, 0, 0.9f});
        p.Circle(s / 2, s / 2, 2, {0.8f, 0.05f, 0.05f, 1});
    }));
    scope_picture->SetRaycastTarget(false);
    scope_panel->SetActive(false);
    // A separate object from the scope panel: this one holds the controls and is shown by
    // ActiveSniperZoom, while the picture is handed to SniperScopeToggle.
    engine::GameObject* zoom = ui::CreateUiObject(e, "SniperZoom", &t);
    Stretch(*zoom);
    ui::Toggle* scope_toggle = ui::CreateToggle(zoom->transform(), "Scope", false, {150, 40}, "ScopeToggle");
    Place(scope_toggle->gameObject(), {1, 0.5f}, {-180, 60}, {150, 40});
    auto* scope = scope_toggle->gameObject().AddComponent<SniperScopeToggle>();
    scope->sniperpanel = engine::Ref<engine::GameObject>(scope_panel);
    // Looked up once, while the HUD is built; a button made later would leave this reference
    // empty.
    scope->spawnmenu = engine::Ref<engine::GameObject>(e.Find("CreativeMenuButton"));
    scope->thirdPersonToggle = engine::Ref<ThirdPersonToggle>(toggle);
    // Entries 0 and 1 are the walking stick and Jump, because they were added to `touch_only`
    // first.
    scope->UItoDisable = {engine::Ref<engine::GameObject>(chat), keys->touch_only[0], keys->touch_only[1],
                          engine::Ref<engine::GameObject>(&cross_h->gameObject()),
                          engine::Ref<engine::GameObject>(&cross_v->gameObject())};
    ui::Button* zoom_button = TextButton(zoom->transform(), "ZoomButton", "Zoom", {1, 0.5f}, {-180, 0}, {150, 48});
    zoom_button->onClick.AddListener([ref = engine::Ref<SniperScopeToggle>(scope)] {
        if (ref) ref->ZoomButton();
    });
    gui->sniper_zoom = engine::Ref<engine::GameObject>(zoom);
    zoom->SetActive(false);
    BuildPausePanel(e, hud);
    return root;
}

void RegisterHud(engine::Engine& engine) {
    RegisterPlayerListCalls();
    RegisterPlayerHudTemplates(engine);
}

void RegisterPlayerHudTemplates(engine::Engine& engine) {
    // BuildPlayerHud loads the row by this path, so the two templates are registered together.
    engine.resources().RegisterTemplate(kPlayerListEntryPath, BuildPlayerListEntry);
    engine.resources().RegisterTemplate(kPlayerHudPath, BuildPlayerHud);
}

}  // namespace game
