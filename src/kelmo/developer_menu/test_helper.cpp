/*
 * Draws a floating diagnostics panel and gathers the errors it lists. Log entries can arrive on
 * any thread and go into a locked collection; once per frame AfterFrame copies that into the
 * component's fields, moves the button, refreshes the text about once a second and draws. Enabled
 * attaches the log and advertisement listeners, and Disabled detaches them. While the error list
 * is open the scene's event systems are off, and both closing the list and disabling the component
 * turn them back on.
 */
#include "kelmo/developer_menu/test_helper.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/ui_system.h"
#include "kelmo/ads/ads_manager.h"
#include "kelmo/audio/audio_controller.h"
#include "kelmo/scene_management/scene_loader_base.h"
#include "kelmo/services/kelmo_runtime.h"

namespace Kelmo {
namespace {

struct HelperState {
    SafeEvent<> first_time_scale_change;
};

// Gives the shortest text that reads back as the same float, so 1.5 becomes "1.5" and 2 becomes
// "2".
std::string Shortest(float v) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

bool Inside(const engine::ui::OverlayRect& r, math::Vec2 p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

}  // namespace

// Without runtime state a per-thread stand-alone event is returned so that the reference stays
// valid; listeners added to it are not carried over to the state's event.
SafeEvent<>& TestHelper::OnFirstTimeScaleChange() {
    static thread_local SafeEvent<> detached;
    HelperState* s = KelmoRuntime::CurrentState<HelperState>();
    return s ? s->first_time_scale_change : detached;
}

// Dropping the fraction makes the half steps: 5.7 becomes 5 and gives 2.5, and the slider's end of
// 6 gives 3.
float TestHelper::TimeScaleForSlider(float value) { return std::floor(value) * 0.5f; }

void TestHelper::Enabled() {
    Place();
    std::shared_ptr<Collected> collected = collected_;
    log_listener_ = engine::Log::AddListener([collected](const engine::LogEntry& entry) { Append(*collected, entry); });
    Ads::AdsManager::AddOnFullscreenAdVisibilityChanged(SafeEvent<bool>::Listener::Bind(this, &TestHelper::OnAdVisible));
}

void TestHelper::Disabled() {
    engine::Log::RemoveListener(log_listener_);
    log_listener_ = 0;
    // Binds the same object and method as Enabled did, so that the removal matches the listener
    // added there.
    Ads::AdsManager::RemoveOnFullscreenAdVisibilityChanged(
        SafeEvent<bool>::Listener::Bind(this, &TestHelper::OnAdVisible));
    // Needed when the component is disabled with the error list open; otherwise the event systems
    // would stay off.
    SwitchInterface(true);
    openErrorsLog = false;
}

// Switching off records only the systems that were enabled, so switching on does not wake one that
// was already off. A second call with the same value is harmless, as recorded systems are not
// recorded twice and the list is emptied after use.
void TestHelper::SwitchInterface(bool on) {
    if (on) {
        for (auto& ref : switched_off_)
            if (engine::ui::EventSystem* es = ref.Get()) es->SetEnabled(true);
        switched_off_.clear();
        eventSystem.Reset();
        return;
    }
    eventSystem = engine::ui::EventSystem::Current(engine());
    for (engine::ui::EventSystem* es : engine().FindObjectsOfType<engine::ui::EventSystem>()) {
        if (!es->enabled()) continue;
        es->SetEnabled(false);
        switched_off_.emplace_back(es);
    }
}

// The button's width follows the longer screen side and its height the shorter, so its size is the
// same in portrait and landscape. On 1080 × 1920 it is 124.8 × 64.8, with a font size of 32.4.
void TestHelper::Place() {
    const float w = static_cast<float>(engine().screen().width());
    const float h = static_cast<float>(engine().screen().height());
    mainBtnRect = {w * 0.01f, h * 0.5f, std::max(w, h) * 0.065f, std::min(w, h) * 0.06f};
    systemInfoRect = {5, 0, w * 0.5f, h * 0.5f};
    errorContentRect = {w * 0.025f, h * 0.05f, w * 0.95f, h * 0.9f};
    btnStyle = labelStyle = mainBtnRect.height * 0.5f;
}

void TestHelper::Append(Collected& c, const engine::LogEntry& entry) {
    if (entry.level == engine::LogLevel::Info || entry.level == engine::LogLevel::Warning) return;
    std::string text = "-- " + entry.message + "\n";
    std::istringstream stack(entry.stack);
    int lines = 0;
    // Keeps at most the first three stack lines, so one error cannot flood the list.
    for (std::string line; lines < 3 && std::getline(stack, line); ++lines) text += " > " + line + "\n";
    text += "\n";
    // The text is built before the lock is taken, which keeps the wait short for other logging
    // threads.
    std::lock_guard guard(c.lock);
    ++c.errorsCount;
    c.errorsList += text;
    // Integer division estimates the extra lines from wrapping: an entry of 120 characters adds 2,
    // one shorter than 55 adds none.
    c.additionalLine += static_cast<int>(text.size()) / kCharsPerLine;
}

void TestHelper::HandleLog(const engine::LogEntry& entry) { Append(*collected_, entry); }

void TestHelper::SyncCollected() {
    std::lock_guard guard(collected_->lock);
    errorsCount = collected_->errorsCount;
    additionalLine = collected_->additionalLine;
    // Each entry makes the collected list longer, so equal sizes mean nothing new and the string
    // copy can be skipped.
    if (errorsList.size() != collected_->errorsList.size()) errorsList = collected_->errorsList;
}

void TestHelper::OnAdVisible(bool visible) {
    if (visible) ++interShownCount;
}

void TestHelper::UpdateInfo() {
    const engine::GameTime& time = engine().time();
    const float dt = time.UnscaledDelta();
    // Uses the unscaled frame time so that the time-scale slider does not distort the rate; 0.02
    // seconds gives 50, and a zero delta gives 0 instead of a division by zero.
    lastFPS = dt > 0 ? static_cast<int>(std::lround(1.0f / dt)) : 0;
    // The rate is set before this return because the closed button shows it too.
    if (!open) return;
    const long seconds = static_cast<long>(time.RealtimeSinceStartup());
    char clock[48];
    // Minutes are not carried into hours: 3725 seconds shows as 62:05.
    std::snprintf(clock, sizeof clock, "%02ld:%02ld", seconds / 60, seconds % 60);
    std::string fps = std::to_string(lastFPS);
    if (lastFPS < 15) {
        fps = "<color=red>" + fps + "</color>";
    } else if (lastFPS < 50) {
        fps = "<color=orange>" + fps + "</color>";
    }
    totalSystemInfo = "Scene: <b>" + SceneManagement::SceneLoaderBase::GetCurrentSceneName() + "</b> : " +
                      std::to_string(static_cast<long>(time.SinceLevelLoad())) + " sec" + "\nInter count " +
                      std::to_string(interShownCount) + "\nTime: " + clock + " FPS: " + fps;
}

void TestHelper::Drag() {
    const engine::Input& input = engine().input();
    const float h = static_cast<float>(engine().screen().height());
    bool pressed = false, held = false;
    engine::ScreenPoint at{};
    // Touch pointers take precedence, and the mouse is read only when there are none. Only the
    // first pointer can drag.
    if (!input.Pointers().empty()) {
        const engine::Pointer& p = input.Pointers().front();
        at = p.position;
        pressed = p.phase == engine::PointerPhase::Began;
        held = p.phase != engine::PointerPhase::Ended && p.phase != engine::PointerPhase::Canceled;
    } else {
        at = input.MousePosition();
        pressed = input.GetMouseButtonDown(0);
        held = input.GetMouseButton(0);
    }
    const math::Vec2 point{at.x, h - at.y};  // the overlay's y runs down from the top
    if (pressed && Inside(mainBtnRect, point)) {
        drag = true;
        startTouch = point;
        // Remembers where in the button it was grabbed, so it does not jump under the pointer.
        // Grabbing at (30, 500) with the corner at (10, 490) stores (20, 10), and moving to (130,
        // 600) puts the corner at (110, 590).
        grab_offset_ = {point.x - mainBtnRect.x, point.y - mainBtnRect.y};
    }
    if (!held) drag = false;
    if (drag) {
        mainBtnRect.x = point.x - grab_offset_.x;
        mainBtnRect.y = point.y - grab_offset_.y;
    }
}

void TestHelper::Draw(engine::ui::DebugOverlay& overlay) {
    const engine::ui::OverlayRect& b = mainBtnRect;
    if (overlay.Button(b, open ? std::string("Hide") : std::to_string(lastFPS), btnStyle)) {
        open = !open;
        // The text is not refreshed while the panel is closed, so it is rebuilt here before being
        // drawn below.
        if (open) UpdateInfo();
    }
    if (open) {
        overlay.Label(systemInfoRect, totalSystemInfo, labelStyle);
        const engine::ui::OverlayRect slider{b.x + b.width, b.y, b.width * 3, b.height};
        const float scale = engine().time().Scale();
        overlay.Label({slider.x, slider.y - b.height, slider.width, b.height}, "<b>Scale x" + Shortest(scale) + "</b>",
                      labelStyle);
        // The slider works in half steps, so a scale of 1.5 is shown at 3. Comparing against this
        // value leaves a scale such as 1.25 alone until the slider is moved.
        const float shown = scale * 2;
        const float moved = overlay.HorizontalSlider(slider, shown, 0, 6);
        if (moved != shown) {
            engine().time().SetScale(TimeScaleForSlider(moved));
            // Any slider movement counts, even one that rounds down to the scale already set, such
            // as 2 to 2.4.
            if (firstChange) {
                firstChange = false;
                // From now on sounds speed up and slow down with the game.
                Audio::AudioCoreBridge::ChangeHandleTimeScaleForAudio(true);
                OnFirstTimeScaleChange().Invoke();
            }
        }
    }
    if (errorsCount > 0 && overlay.Button({b.x, b.y + b.height, b.width * 2, b.height},
                                          "ERRORS: " + std::to_string(errorsCount), btnStyle)) {
        openErrorsLog = true;
        errorContent = errorsList;
        SwitchInterface(false);
        // Real line breaks plus the wrapping estimate; the number is only logged.
        const int lines = static_cast<int>(std::count(errorsList.begin(), errorsList.end(), '\n')) + additionalLine;
        engine::Log::Info("Font size = " + Shortest(labelStyle) + " lines = " + std::to_string(lines));
    }
    if (openErrorsLog && overlay.ScrollingText(errorContentRect, errorContent, labelStyle)) {
        openErrorsLog = false;
        SwitchInterface(true);
    }
}

void TestHelper::AfterFrame() {
    // Copying comes first so that errors collected this frame are drawn, and dragging precedes
    // drawing so that the button appears at its new place.
    SyncCollected();
    Drag();
    const double now = engine().time().RealtimeSinceStartup();
    // The limit starts at 0, so the first frame refreshes at once.
    if (now >= nextUpdateTime) {
        nextUpdateTime = static_cast<float>(now) + 1.0f;
        UpdateInfo();
    }
    if (engine::ui::UiSystem* ui = engine::ui::UiSystem::Get(engine())) Draw(ui->debugOverlay());
}

}  // namespace Kelmo
