/*
 * Opens a hidden menu after enough quick taps and builds its window in code. Tap counts,
 * ShowAccessWindow swaps the running scene for a bare "HiddenMenu" scene, and ShowWindow, directly
 * or after the access gate, creates the HiddenWindow. Its Build routine then stacks information,
 * control lines and extension blocks from top to bottom, passing the height used so far from step
 * to step. The name of the scene that was left travels along the whole path, so that CloseWindow
 * can load it again. The open flag, the window and the onCreateGUI handlers live in one state
 * object of the runtime.
 */
#include "kelmo/developer_menu/hidden_information.h"

#include <algorithm>

#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/event_system.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "kelmo/developer_menu/developer_menu.h"
#include "kelmo/developer_menu/in_app_review.h"
#include "kelmo/developer_menu/test_helper.h"
#include "kelmo/services/kelmo_runtime.h"
#include "kelmo/services/next_frame_call.h"
#include "kelmo/services/routine_handler.h"
#include "kelmo/services/service_container.h"
#include "kelmo/ui/orientation_monitor.h"
#include "kelmo/utility/catched_exception.h"
#include "orvik/version.h"

namespace Kelmo {
namespace {

namespace ui = engine::ui;

struct MenuState {
    SafeEvent<ui::RectTransform&> onCreateGUI;
    bool isOpened = false;
    // A strong reference, so the window outlives its Build routine and CurrentWindow can hand it
    // out.
    std::shared_ptr<HiddenWindow> window;
};

MenuState* State() { return KelmoRuntime::CurrentState<MenuState>(); }

engine::Engine* CurrentEngine() {
    if (engine::Engine* e = engine::Engine::Current()) return e;
    return engine::Engine::Current();
}

TestHelper* FindTestHelper() {
    // Asks Exists first, so just looking for the helper does not touch a container that is not
    // there.
    if (!ServiceContainer::Exists()) return nullptr;
    engine::GameObject* c = ServiceContainer::container();
    return c ? c->GetComponent<TestHelper>() : nullptr;
}

// Acts only when the wanted and the actual state differ, so repeating a value neither adds a
// second helper nor destroys a missing one.
void SwitchTestHelper(bool on) {
    TestHelper* helper = FindTestHelper();
    if (on && !helper) {
        ServiceContainer::AddComponent<TestHelper>();
    } else if (!on && helper) {
        helper->engine().Destroy(helper);
    }
}

void ClearData() {
    engine::Prefs::Current().DeleteAll();
    // Comes after the deletion, so that the emptied preferences are what gets saved.
    NextFrameCall::SavePrefs();
}

constexpr math::Color kWindowColor{0, 0.208f, 0.208f, 1};
constexpr math::Color kScrollColor{1, 1, 1, 0.7f};
constexpr math::Color kHandleColor{0.63f, 1, 0.63f, 1};
constexpr math::Color kLoadingColor{0.6f, 0.6f, 0.6f, 0.7f};
constexpr math::Color kProgressColor{0.3f, 1, 0.3f, 1};
constexpr math::Color kCameraColor{0.54901963f, 0.22352941f, 0.22352941f, 1};

}  // namespace

// ---- HiddenWindow ------------------------------------------------------------------------------

HiddenWindow::HiddenWindow(ui::RectTransform& canvas) : CanvasConstructor("HiddenMenu", canvas) {
    canvas_ = &canvas.gameObject();
}

// Returns null when no canvas could be made. The return scene and the top offset are filled in
// before Build starts, since Build reads the offset.
std::shared_ptr<HiddenWindow> HiddenWindow::Open(const std::string& backToSceneName) {
    ui::RectTransform* canvas = CreateSimpleCanvas();
    if (!canvas) return nullptr;
    std::shared_ptr<HiddenWindow> window(new HiddenWindow(*canvas));
    window->backToSceneName = backToSceneName;
    const engine::Screen& screen = canvas->engine().screen();
    const engine::SafeArea area = screen.safeArea();
    // Height of the strip above the safe area, in screen pixels. With a 2000 pixel screen and an
    // area of y 50 and height 1850 it is 2000 - 1900 = 100.
    const float top_inset = static_cast<float>(screen.height()) - (area.y + area.height);
    // Converts the pixels to canvas units: 100 of 2000 pixels on a canvas 1000 high gives 50. A
    // screen without height gives 0 instead of a division by zero.
    window->safeAreaTopOffset =
        screen.height() > 0 ? canvas->rect().height * (top_inset / static_cast<float>(screen.height())) : 0;
    RoutineHandler::Start(Build(window), false);
    return window;
}

// Takes the pointer by value, so the coroutine itself keeps the window alive across its pauses.
// After each pause canvas_ is tested again before anything is touched.
engine::Routine HiddenWindow::Build(std::shared_ptr<HiddenWindow> self) {
    // One step per frame, so a long menu does not stall a frame; a window closed meanwhile stops it.
    self->MainContainer();
    co_await engine::NextFrame{};
    if (!self->canvas_) co_return;
    // Taken once and filtered by type in the later steps, so they all work from the same list.
    self->extensions = HiddenMenuExtensions::Find();
    self->SetProgress(0.4f);
    co_await engine::NextFrame{};
    if (!self->canvas_) co_return;
    // Content starts 5 units below the strip outside the safe area.
    float h = self->safeAreaTopOffset + 5;
    h = self->AddInformation(h);
    self->SetContentHeight(h);
    self->SetProgress(0.5f);
    co_await engine::NextFrame{};
    if (!self->canvas_) co_return;
    h = self->AddControlLines(h);
    self->SetContentHeight(h);
    self->SetProgress(0.7f);
    co_await engine::NextFrame{};
    if (!self->canvas_) co_return;
    for (const HiddenMenuExtensionEntry& e : self->Extensions(HiddenMenuExtension::GUIBlock)) {
        HiddenMenuCall call;
        call.parent = self->mainContentTran.Get();
        call.height = h;
        // A block gets the current height and hands back the new one: entering at 400 and adding
        // 120, it leaves 520. If the call reports failure, the height stays and the next block
        // starts at the same place.
        if (HiddenMenuExtensions::Call(e, call)) h = call.height;
    }
    self->SetContentHeight(h);
    if (engine::GameObject* loading = self->loading_.Get()) loading->engine().Destroy(loading);
    self->built_ = true;
}

// Must run first in Build: it sets mainContentTran, loading_ and loadProgressRect, which the later
// steps use.
void HiddenWindow::MainContainer() {
    ui::RectTransform& root = *baseTran;
    baseObject->AddComponent<ui::Image>()->SetColor(kWindowColor);

    const engine::Screen& screen = root.engine().screen();
    const engine::SafeArea area = screen.safeArea();
    // At least 1, because the safe area is divided by it below.
    const float w = std::max(1, screen.width());
    ui::RectTransform* view = nullptr;
    ui::RectTransform* content = AddRectView(root, 1000, view);
    // Keeps the view inside the safe area sideways: with a width of 2000, x 100 and area width
    // 1800 the anchors are 0.05 and 0.95. The top is handled by the starting height in Build
    // instead.
    view->SetAnchors({area.x / w, 0}, {(area.x + area.width) / w, 1});
    view->SetSizeDelta({0, 0});
    view->SetAnchoredPosition({0, 0});
    // Half the bar's width to the left; together with the narrower size from SetContentHeight this
    // leaves the gap for the scrollbar on the right.
    content->SetAnchoredPosition({-rightScrollOffset / 2, 0});
    mainContentTran = content;
    ui::ScrollRect* scroll = view->GetComponent<ui::ScrollRect>();
    mainScrollRect = scroll;

    ui::Scrollbar* bar = ui::CreateScrollbar(view->transform(), true, {rightScrollOffset, 0}, "Scroll");
    ui::RectTransform& brt = *bar->GetComponent<ui::RectTransform>();
    // Pins the bar to the right edge over the view's full height.
    brt.SetAnchors({1, 0}, {1, 1});
    brt.SetPivot({1, 0.5f});
    brt.SetSizeDelta({rightScrollOffset, 0});
    brt.SetAnchoredPosition({0, 0});
    bar->GetComponent<ui::Image>()->SetColor(kScrollColor);
    if (ui::RectTransform* handle = bar->handleRect.Get()) handle->GetComponent<ui::Image>()->SetColor(kHandleColor);
    bar->SetDirection(ui::Scrollbar::Direction::BottomToTop);
    scroll->verticalScrollbar = bar;
    scroll->verticalScrollbarVisibility = ui::ScrollRect::ScrollbarVisibility::AutoHide;

    ui::RectTransform* loading = AddObject("Loading", root, {0, 0, 1, 1}, {0, 0, 0, 0}, 0.5f, 0.5f);
    loading->gameObject().AddComponent<ui::Image>()->SetColor(kLoadingColor);
    ui::RectTransform* progress = AddObject("Progress", *loading, {0.1f, 0.5f, 0.2f, 0.5f}, {0, 0, 0, 70}, 0.5f, 0.5f);
    progress->gameObject().AddComponent<ui::Image>()->SetColor(kProgressColor);
    loading_ = &loading->gameObject();
    loadProgressRect = progress;
}

// Moves only the right end; the left one stays at 0.1 from MainContainer. At 0.4 the bar thus
// covers 0.3 of the overlay's width, at 0.7 it covers 0.6.
void HiddenWindow::SetProgress(float fraction) {
    if (ui::RectTransform* bar = loadProgressRect.Get()) bar->SetAnchorMax({fraction, 0.5f});
}

// The negative width makes the content narrower than its parent by the scrollbar's width.
void HiddenWindow::SetContentHeight(float h) {
    if (ui::RectTransform* content = mainContentTran.Get()) content->SetSizeDelta({-rightScrollOffset, h});
}

std::vector<HiddenMenuExtensionEntry> HiddenWindow::Extensions(HiddenMenuExtension type) const {
    std::vector<HiddenMenuExtensionEntry> out;
    for (const auto& e : extensions)
        if (e.type == type) out.push_back(e);
    return out;
}

namespace {

// The graphics adapter the game draws with; "none" for a renderer without one (headless).
std::string GpuName() {
    engine::Engine* e = engine::Engine::Current();
    auto* render = e ? e->GetSubsystem<engine::RenderSystem>() : nullptr;
    const std::string name = render ? render->device().adapterName() : std::string();
    // Covers both a missing render system and a device that reports no name.
    return name.empty() ? "none" : name;
}

}  // namespace

// Ends with a line break, so that BuildInfo extensions can append whole lines of their own.
std::string HiddenWindow::BuildInformation() const {
    engine::Device& d = engine::Device::Current();
    std::string text = d.ApplicationIdentifier() + ": <b>" + d.ApplicationVersion() + "</b>\n";
    text += std::string("Orvik Engine: <b>") + orvik::kVersion + "</b> Prototype: <b>" + std::string(kFrameworkVersion) +
            "</b>\n";
    text += "Core: " + std::to_string(d.ProcessorCount()) + "x" + std::to_string(d.ProcessorFrequencyMhz()) + "hz " +
            d.OperatingSystem() + " RAM: " + std::to_string(d.SystemMemoryMb()) + " GPU: " + GpuName() + "\n";
    return text;
}

float HiddenWindow::AddInformation(float h) {
    std::string text = BuildInformation();
    for (const HiddenMenuExtensionEntry& e : Extensions(HiddenMenuExtension::BuildInfo)) {
        HiddenMenuCall call;
        // Extensions change the local text through this pointer, so they must not keep it after
        // the call.
        call.text = &text;
        HiddenMenuExtensions::Call(e, call);
    }
    // Drops one closing line break, which would otherwise count as an empty line below.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    // 30 units a line: the three built-in lines take 90, and an extension that appends one more
    // line makes it 120.
    const float height = 30.0f * static_cast<float>(lines);
    ui::Text* label = AddText(text, *mainContentTran, height, h);
    label->SetColor(math::Color::White());
    label->SetResizeTextMaxSize(30);
    label->SetAlignment(ui::TextAnchor::UpperCenter);
    label->gameObject().AddComponent<ui::Outline>();
    return h + height;
}

float HiddenWindow::AddControlLines(float h) {
    ui::VerticalLayoutGroup* column = AddVertical(*mainContentTran);
    ui::RectTransform& list = *column->GetComponent<ui::RectTransform>();
    list.SetAnchors({0, 1}, {1, 1});
    list.SetPivot({0.5f, 1});
    // The list hangs from the top edge, so going down by h is a negative offset.
    list.SetAnchoredPosition({0, -h});

    // Counts the rows for the height at the end; it starts at 1 for the row with the four built-in
    // controls.
    int lines = 1;
    ui::RectTransform* row = AddHorizontal(list)->GetComponent<ui::RectTransform>();
    // The button must not keep the window alive; once the window is gone, a press does nothing.
    std::weak_ptr<HiddenWindow> weak = weak_from_this();
    AddButton(*row, "Rate app", [] { InAppReview::Launch({}); });
    AddToggle(*row, "Test Helper", FindTestHelper() != nullptr, &SwitchTestHelper);
    AddButton(*row, "Clear data", &ClearData);
    AddButton(*row, "Close", [weak] {
        if (auto window = weak.lock()) window->CloseWindow();
    });

    const int per_row = UI::OrientationMonitor::CheckLandscapeOrientation() ? 7 : 4;
    const std::vector<HiddenMenuExtensionEntry> utility = Extensions(HiddenMenuExtension::Utility);
    for (std::size_t i = 0; i < utility.size(); ++i) {
        // True for i = 0 too, so utilities never share the built-in row. In portrait, with 4 per
        // row, six of them start rows at i = 0 and i = 4, and lines goes from 1 to 3.
        if (i % per_row == 0) {
            row = AddHorizontal(list)->GetComponent<ui::RectTransform>();
            ++lines;
        }
        HiddenMenuCall call;
        call.parent = row;
        HiddenMenuExtensions::Call(utility[i], call);
    }
    if (MenuState* s = State()) {
        // Runs over a copy, so a handler may subscribe or unsubscribe meanwhile.
        for (const auto& handler : s->onCreateGUI.CopyToList()) {
            // Counted before the call: each handler is given the height of one line, even if it
            // throws, and should add no more than that.
            ++lines;
            try {
                handler(list);
            } catch (...) {
                CatchedException::LogCurrent("Hidden menu onCreateGUI");
            }
        }
    }
    for (const HiddenMenuExtensionEntry& e : Extensions(HiddenMenuExtension::GUILine)) {
        ++lines;
        HiddenMenuCall call;
        // Gets the list itself as parent, not a row, so the extension adds its own line.
        call.parent = &list;
        HiddenMenuExtensions::Call(e, call);
    }
    controlListHeight = singleControllLineHeight * static_cast<float>(lines);
    list.SetSizeDelta({0, controlListHeight});
    controlList = &list;
    return h + controlListHeight;
}

void HiddenWindow::CloseWindow() {
    // Searches afresh instead of using the stored list, which is still empty if the window is
    // closed before Build has filled it.
    for (const HiddenMenuExtensionEntry& e : HiddenMenuExtensions::Find()) {
        if (e.type != HiddenMenuExtension::OnClosed) continue;
        HiddenMenuCall call;
        HiddenMenuExtensions::Call(e, call);
    }
    // Uses the canvas's engine while there is one, else the current engine; with neither, the
    // closing extensions have run but no scene is loaded.
    engine::Engine* e = canvas_ ? &canvas_->engine() : CurrentEngine();
    if (!e) return;
    auto load = e->scenes().LoadAsync(backToSceneName);
    load->completed = [](engine::SceneLoad& op) {
        // Waits for the load to finish, since the scene returned to may bring its own event
        // system; a failed load adds none.
        if (!op.failed()) CreateEventSystemIfNotExist();
    };
}

// ---- HiddenInformation --------------------------------------------------------------------------

std::string HiddenInformation::passValue() { return GetDeveloperMenuSettings().access_code; }

SafeEvent<ui::RectTransform&>& HiddenInformation::onCreateGUI() {
    // Stands in when there is no runtime state, so callers always get a usable event. Handlers
    // added to it are not called by the menu, which reads the runtime's event only.
    static thread_local SafeEvent<ui::RectTransform&> detached;
    MenuState* s = State();
    return s ? s->onCreateGUI : detached;
}

bool HiddenInformation::isOpened() {
    MenuState* s = State();
    return s && s->isOpened;
}

std::shared_ptr<HiddenWindow> HiddenInformation::CurrentWindow() {
    MenuState* s = State();
    return s ? s->window : nullptr;
}

void HiddenInformation::Tap() {
    if (!active) return;
    // The first tap starts the countdown and later taps do not extend it, so the whole series must
    // fit into kResetSeconds.
    if (clicksInRow == 0) reset_call_ = Invoke([this] { ClearCountClicks(); }, kResetSeconds);
    ++clicksInRow;
    const int needed = GetDeveloperMenuSettings().authoring_environment ? 3 : 5;
    // The count has to exceed the number: with 3 the fourth tap opens the menu, with 5 the sixth.
    if (clicksInRow > needed) {
        // Otherwise the pending reset could still fire and cut short a new series.
        CancelInvoke(reset_call_);
        clicksInRow = 0;
        ShowAccessWindow();
    }
}

void HiddenInformation::ShowAccessWindow() {
    engine::Engine* e = CurrentEngine();
    if (!e) return;
    engine::SceneManager& scenes = e->scenes();
    // Name and scene are both read before the switch, since afterwards the active scene is the new
    // one.
    const std::string from = scenes.ActiveSceneName();
    engine::Scene* leaving = scenes.ActiveScene();
    if (from != "HiddenMenu") {
        // The new scene becomes active before the old one is unloaded, so there is an active scene
        // throughout.
        scenes.SetActiveScene(scenes.CreateScene("HiddenMenu"));
        if (!from.empty()) scenes.Unload(from);
    }
    // The gate needs pointer events after the old scene (and an event system it held) is gone.
    ui::EventSystem* events = ui::EventSystem::Current(*e);
    // An event system in the scene being left does not count, because it goes away with that
    // scene; one living elsewhere is reused.
    if (!events || (leaving && from != "HiddenMenu" && events->gameObject().scene() == leaving))
        e->CreateGameObject("EventSystem")->AddComponent<ui::EventSystem>();
    // The new scene starts empty, so it gets its own camera and audio listener.
    engine::GameObject* camera_object = e->CreateGameObject("Camera");
    camera_object->AddComponent<engine::AudioListener>();
    auto* camera = camera_object->AddComponent<engine::Camera>();
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = kCameraColor;

    // Desktop tooling runs go straight to the window; otherwise ShowWindow waits for the gate's
    // callback.
    if (GetDeveloperMenuSettings().authoring_environment) {
        ShowWindow(from);
        return;
    }
    UI::AccessGateWindow gate(
        passValue(), [](const std::string& back) { ShowWindow(back); }, from, true);
}

void HiddenInformation::ShowWindow(const std::string& backToSceneName) {
    MenuState* s = State();
    if (!s) return;
    s->isOpened = true;
    // Open may give null, so users of CurrentWindow have to check for it.
    s->window = HiddenWindow::Open(backToSceneName);
}

}  // namespace Kelmo
