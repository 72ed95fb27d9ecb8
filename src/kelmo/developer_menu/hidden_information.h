// HiddenInformation: the hidden spot that opens the developer menu. Six taps within 8 seconds of
// the first (four in the authoring environment) replace the scene with the empty scene
// "HiddenMenu" and ask for the access code (the settings' access_code, "8523" unless configured);
// the right code builds the menu, cancelling loads the scene the tester came from.
//
// HiddenWindow: the menu, built over a few frames on a simple canvas: build and device
// information, a first row ("Rate app", "Test Helper", "Clear data", "Close"), rows of Utility
// extensions (7 to a row in landscape, 4 in portrait), the onCreateGUI handlers, GUILine and
// GUIBlock extensions, each line 70 high. "Close" runs the OnClosed extensions and loads the scene
// the tester came from.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "kelmo/developer_menu/hidden_menu_extension.h"
#include "kelmo/services/safe_event.h"
#include "kelmo/ui/canvas_constructor.h"

namespace Kelmo {

class HiddenWindow final : public UI::CanvasConstructor, public std::enable_shared_from_this<HiddenWindow> {
public:
    static constexpr float rightScrollOffset = 25;
    static constexpr float singleControllLineHeight = 70;
    static constexpr std::string_view kFrameworkVersion = "7.9.8";

    std::string backToSceneName;
    float safeAreaTopOffset = 0;
    engine::Ref<engine::ui::RectTransform> mainContentTran;
    engine::Ref<engine::ui::RectTransform> loadProgressRect;
    engine::Ref<engine::ui::ScrollRect> mainScrollRect;
    std::vector<HiddenMenuExtensionEntry> extensions;
    // The control list and its height, once built.
    engine::Ref<engine::ui::RectTransform> controlList;
    float controlListHeight = 0;

    // Builds the window on a new simple canvas and starts the building routine.
    static std::shared_ptr<HiddenWindow> Open(const std::string& backToSceneName);

    // The build information text (before BuildInfo extensions are added when extensions is empty).
    std::string BuildInformation() const;
    void CloseWindow();
    bool IsBuilt() const { return built_; }

private:
    explicit HiddenWindow(engine::ui::RectTransform& canvas);
    static engine::Routine Build(std::shared_ptr<HiddenWindow> self);
    void MainContainer();
    float AddInformation(float h);
    float AddControlLines(float h);
    void SetProgress(float fraction);
    void SetContentHeight(float h);
    std::vector<HiddenMenuExtensionEntry> Extensions(HiddenMenuExtension type) const;

    engine::Ref<engine::GameObject> canvas_;
    engine::Ref<engine::GameObject> loading_;
    bool built_ = false;
};

class HiddenInformation final : public engine::Component, public engine::ui::IPointerClickHandler {
public:
    static constexpr float kResetSeconds = 8;

    // The access code: the running framework's developer menu settings.
    static std::string passValue();
    // Handlers that add their own lines to the control list.
    static SafeEvent<engine::ui::RectTransform&>& onCreateGUI();
    // Whether a menu window has been built.
    static bool isOpened();
    // The menu window last built, or nullptr.
    static std::shared_ptr<HiddenWindow> CurrentWindow();

    bool active = true;
    int clicksInRow = 0;

    // One tap on the hidden spot.
    void Tap();
    void OnPointerClick(engine::ui::PointerEventData& e) override { (void)e; Tap(); }

    // Replaces the active scene with "HiddenMenu" and asks for the code.
    static void ShowAccessWindow();
    static void ShowWindow(const std::string& backToSceneName);

private:
    void ClearCountClicks() { clicksInRow = 0; }
    std::uint64_t reset_call_ = 0;
};

}  // namespace Kelmo
