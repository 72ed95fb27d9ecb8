// TestHelper: the floating test overlay the developer menu switches on (a component on the service
// container, drawn with the engine's diagnostics overlay). A draggable button shows the frame rate
// and opens the panel: scene name and time, full-screen advertisements shown, the clock, the frame
// rate (orange below 50, red below 15), a time-scale slider (0 to 3 in steps of 0.5) and, once
// errors were logged, a button that opens the list of them.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/ui/debug_overlay.h"
#include "engine/ui/event_system.h"
#include "kelmo/services/safe_event.h"
#include "math/vec2.h"

namespace Kelmo {

class TestHelper final : public engine::Component {
public:
    static constexpr bool kDisallowMultiple = true;
    // Lines of the list per appended text length.
    static constexpr int kCharsPerLine = 55;

    engine::ui::OverlayRect mainBtnRect, systemInfoRect, errorContentRect;
    engine::Ref<engine::ui::EventSystem> eventSystem;  // switched off while the error list is open
    float btnStyle = 0;    // font size of the buttons
    float labelStyle = 0;  // font size of the labels
    // Copied from the collected log once per frame.
    int errorsCount = 0;
    int additionalLine = 0;
    int interShownCount = 0;
    int lastFPS = 0;
    float nextUpdateTime = 0;
    bool open = true;
    bool openErrorsLog = false;
    bool drag = false;
    bool firstChange = true;
    std::string totalSystemInfo;
    std::string errorContent;  // the list as it was when it was opened
    std::string errorsList;
    math::Vec2 scrollPosition{};
    math::Vec2 startTouch{};

    // Told when the slider first changes the time scale (audio may then follow it).
    static SafeEvent<>& OnFirstTimeScaleChange();

    // Appends one log entry as the overlay lists it (errors, exceptions; others are ignored).
    // Any thread; the fields follow at the end of the frame.
    void HandleLog(const engine::LogEntry& entry);
    // The time scale for a slider value: its whole part × 0.5.
    static float TimeScaleForSlider(float value);

protected:
    void Enabled() override;
    void Disabled() override;
    void AfterFrame() override;

private:
    void OnAdVisible(bool visible);
    void Place();
    void UpdateInfo();
    void Draw(engine::ui::DebugOverlay& overlay);
    void Drag();

    // What the log listener collects. Shared with the listener, which other threads may still be
    // running after it was removed.
    struct Collected {
        std::mutex lock;
        int errorsCount = 0;
        int additionalLine = 0;
        std::string errorsList;
    };
    static void Append(Collected& c, const engine::LogEntry& entry);
    void SyncCollected();

    void SwitchInterface(bool on);

    std::shared_ptr<Collected> collected_ = std::make_shared<Collected>();
    std::vector<engine::Ref<engine::ui::EventSystem>> switched_off_;  // every one, not only the current
    engine::Log::ListenerId log_listener_ = 0;
    math::Vec2 grab_offset_{};
};

}  // namespace Kelmo
