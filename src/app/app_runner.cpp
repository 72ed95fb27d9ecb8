#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app/app_options.h"
#include "app/demo_scene.h"
#include "app/desktop_input.h"
#include "game/items/creative_menu.h"
#include "app/frame_pacer.h"
#include "app/input_script.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/render/gl33_device.h"
#include "engine/render/null_device.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_gl_window.h"
#include "engine/audio/audio_system.h"
#include "engine/network/network.h"
#include "net/embedded_server.h"
#include "engine/network/state_digest.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/ui_system.h"
#include "game/content/register_content.h"
#include "game/game_registration.h"
#include "game/items/inventory.h"
#include "game/items/item_catalogue.h"
#include "game/play_scene/game_manager.h"
#include "game/sky/sky_cycle_override.h"
#include "engine/ui/imgui_debug_overlay.h"
#include "kelmo/analytics/analytics_setup.h"
#include "kelmo/audio/audio_setup.h"
#include "kelmo/developer_menu/developer_menu.h"
#include "kelmo/ui/service_widgets.h"
#include "kelmo/bootstrap.h"
#include "game/sounds/game_sounds.h"
#include "kelmo/localization/init_localization.h"
#include "kelmo/services/pause_manager.h"

namespace app {
namespace {

// Game time per frame of a manual-clock run, in seconds; the same value paces such a run when no
// frame limit is set.
constexpr double kHeadlessStep = 1.0 / 60.0;

// The script's `weapon N`: the catalogue's weapon N goes into the selected hotbar slot and is
// used, as a player picks it, so that it comes with its clip.
void PickWeapon(engine::Engine& engine, int number, int line) {
    engine::Engine::Scope scope(engine);
    const game::ItemCatalogue& catalogue = game::BuiltInItemCatalogue();
    const auto entry = std::find_if(catalogue.entries.begin(), catalogue.entries.end(), [&](const game::CatalogueEntry& e) {
        return e.type == game::Item::ItemType::Weapon && e.weapon_number == number;
    });
    game::Inventory* inventory = game::Inventory::Instance.Get();
    if (entry == catalogue.entries.end() || !inventory) {
        engine::Log::Warning("orvik: script line " + std::to_string(line) + ": no weapon " + std::to_string(number) +
                             (inventory ? " in the catalogue" : " to pick outside the play scene"));
        return;
    }
    inventory->SetItem(inventory->current_slot, entry->id);
    inventory->UseItem(inventory->current_slot);
    engine::Log::Info("orvik: weapon " + std::to_string(number) + " in hand, " +
                      std::to_string(inventory->GetCurrentItem().ammo_in_clip) + " in the clip");
}
// The stored preference with the frame cap, when --max-fps is not given.
constexpr std::string_view kMaxFpsPref = "MaxFps";

// Every log line of the run, for the script's waits. Lines come from any thread (the local
// server logs from its own).
class LogWatch {
public:
    LogWatch() {
        id_ = engine::Log::AddListener([this](const engine::LogEntry& e) {
            std::lock_guard lock(mutex_);
            lines_.push_back(e.message);
        });
    }
    ~LogWatch() { engine::Log::RemoveListener(id_); }
    LogWatch(const LogWatch&) = delete;
    LogWatch& operator=(const LogWatch&) = delete;

    // Whether a line from index `from` on contains the text; moves `from` past the lines read,
    // so that a long wait reads each line once.
    bool Seen(const std::string& text, std::size_t& from) {
        std::lock_guard lock(mutex_);
        for (; from < lines_.size(); ++from)
            if (lines_[from].find(text) != std::string::npos) return true;
        return false;
    }

private:
    engine::Log::ListenerId id_ = 0;
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Where orvik-icons put the rendered icons: $ORVIK_ICON_DIR, else "icons" beside the build's
// bin/ folder. Without it the game draws its icons itself.
std::string RenderedIconFolder() {
    if (const char* dir = std::getenv("ORVIK_ICON_DIR")) return dir;
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::string folder = std::string(base) + "../icons";
    SDL_free(base);
    return folder;
}

// Uses the drawable size, which is in pixels and can exceed the window's size in points;
// DesktopInput::ToScreen scales mouse positions by that ratio.
void SyncScreen(engine::Engine& engine, const engine::SdlGlWindow& window) {
    int w = 0, h = 0;
    window.DrawableSize(w, h);
    engine.screen().SetSize(w, h);
}

}  // namespace

// Splits at the first lowercase x and checks both halves before touching the outputs, so width and
// height keep their old values on failure. "1280x720" splits at index 4 into 1280 and 720; "x720"
// and "1280x" fail on the position test, and "1x2x3" fails because its second half is "2x3".
bool ParseSize(const std::string& text, int& width, int& height) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    auto number = [](const std::string& s, int& out) {
        // At most five digits keep the value at 99999 or below, so std::stoi cannot overflow and
        // throw; the range test then rejects 0 and anything above 16384.
        if (s.empty() || s.size() > 5) return false;
        for (char c : s)
            if (c < '0' || c > '9') return false;
        out = std::stoi(s);
        return out >= 1 && out <= 16384;
    };
    int w = 0, h = 0;
    if (!number(text.substr(0, x), w) || !number(text.substr(x + 1), h)) return false;
    width = w;
    height = h;
    return true;
}

int RunApp(const AppOptions& options) {
    LogWatch log_watch;
    std::optional<InputScript> script;
    if (!options.script.empty()) {
        std::string error;
        script = InputScript::Load(options.script, error);
        if (!script) {
            std::fprintf(stderr, "orvik: bad script: %s\n", error.c_str());
            return 1;
        }
    }
    if (!options.sky_cycle.empty()) {
        const std::optional<game::SkyCycle> cycle = game::ParseSkyCycle(options.sky_cycle);
        if (!cycle) {
            std::fprintf(stderr, "orvik: --sky-cycle takes SECONDS:NIGHT with 0 <= NIGHT < SECONDS, for example 40:20\n");
            return 1;
        }
        game::SetSkyCycleOverride(cycle);
    }
    if (options.headless && !options.screenshot.empty()) {
        std::fprintf(stderr,
                     "orvik: --screenshot needs pixels, and --headless draws none. Leave out --headless "
                     "(SDL_VIDEODRIVER=offscreen renders without a display).\n");
        return 1;
    }

    std::shared_ptr<engine::SdlGlWindow> window;
    std::unique_ptr<engine::RenderDevice> device;
    if (options.headless) {
        device = std::make_unique<engine::NullDevice>();
    } else {
        engine::WindowOptions wo;
        wo.width = options.width;
        wo.height = options.height;
        wo.fullscreen = options.fullscreen;
        std::string error;
        engine::WindowFailure failure = engine::WindowFailure::None;
        window = engine::SdlGlWindow::Open(wo, error, &failure);
        std::unique_ptr<engine::GL33Device> gl;
        if (window) gl = engine::GL33Device::Create(window, error);
        if (!gl) {
            std::fprintf(stderr, "orvik: cannot show the game: %s.\n%s\n", error.c_str(),
                         failure == engine::WindowFailure::NoDisplay
                             ? "Run with --headless to play without a window (tests, bots), or set "
                               "SDL_VIDEODRIVER=offscreen to render without a display."
                             : "Run with --headless to play without a window and without OpenGL.");
            return 1;
        }
        engine::Log::Info("orvik: " + window->glRenderer() + ", " + window->glVersion() + ", video driver " +
                          window->videoDriver());
        device = std::move(gl);
    }

    engine::ManualClock* manual_clock = nullptr;
    std::unique_ptr<engine::IClock> clock;
    // Scripted runs step the clock by 1/60 s per frame too, so a script's frame numbers mean the
    // same game time on every machine, however fast it draws.
    if (options.headless || script) {
        auto mc = std::make_unique<engine::ManualClock>();
        manual_clock = mc.get();
        clock = std::move(mc);
    } else {
        clock = std::make_unique<engine::RealClock>();
    }
    // The local server this client may host follows the same game time, so that a slow frame
    // is no silence to it (net/embedded_server.h).
    if (manual_clock) net::SetLocalServerTime(manual_clock->Now());
    auto engine = std::make_unique<engine::Engine>(std::move(clock));
    if (window)
        SyncScreen(*engine, *window);
    else
        engine->screen().SetSize(options.width, options.height);
    auto* render = engine->AddSubsystem<engine::RenderSystem>(std::move(device));
    // A window keeps showing its last frame: a still menu need not be drawn again and again.
    render->SetSkipUnchangedFrames(window != nullptr);
    // Nobody sees a scripted run's offscreen window: only its screenshots need drawing.
    render->SetDrawOnlyCapturedFrames(script && window && window->videoDriver() == "offscreen");
    auto* ui = engine->AddSubsystem<engine::ui::UiSystem>();
    render->AddDrawListSource([ui](std::vector<const engine::DrawList2D*>& out) { ui->CollectDrawLists(out); });
    engine->AddSubsystem<engine::AudioSystem>(options.headless ? engine::AudioBackend::Null : engine::AudioBackend::Auto);
    auto* network = engine->AddSubsystem<engine::Network>();
    // A remote server counts real seconds: the keep-alive does too, however slowly frames come.
    if (manual_clock) network->client().SetLinkClock(&net::SteadyClock::Instance());
    // What a script may wait for (`wait log`): the steps of going online, one line each.
    network->JoinedLobby.Add([] { engine::Log::Info("orvik: in the lobby"); });
    network->RoomListUpdated.Add([last = std::size_t(-1)](const std::vector<net::RoomInfo>& rooms) mutable {
        if (rooms.size() != last) engine::Log::Info("orvik: rooms listed: " + std::to_string(rooms.size()));
        last = rooms.size();
    });
    network->JoinedRoom.Add([] { engine::Log::Info("orvik: joined a room"); });
    network->PlayerEntered.Add([](const net::Player& p) {
        engine::Log::Info("orvik: player " + std::to_string(p.actor) + " entered the room");
    });
    engine->AddSubsystem<engine::PhysicsWorld>();
    DesktopInput input(*engine, window.get());

    std::string first_scene;
    if (options.demo) {
        RegisterDemoScene(*engine);
        first_scene = kDemoSceneName;
    } else {
        game::RegisterGame(*engine);
        game::SetRenderedIconFolder(*engine, RenderedIconFolder());
        Kelmo::BootstrapOptions framework;
        Kelmo::Localization::InitLocalization::UseShippedTables(framework.settings);
        Kelmo::Bootstrap(*engine, framework);
        Kelmo::Localization::InitLocalization::Register(*engine);
        Kelmo::Audio::InstallAudio(*engine);
        game::RegisterGameSounds(*engine);
        Kelmo::UI::RegisterServiceWidgets(*engine);
        auto analytics = Kelmo::LoadAnalyticsSettings("assets/Analytics.json");
        Kelmo::RegisterAnalytics(*engine, analytics ? analytics.value() : Kelmo::AnalyticsSettings{});
        auto developer = Kelmo::LoadDeveloperMenuSettings("assets/DeveloperMenu.json");
        Kelmo::RegisterDeveloperMenu(*engine, developer ? developer.value() : Kelmo::DeveloperMenuSettings{});
        ui->SetDebugOverlay(std::make_unique<engine::ui::ImGuiDebugOverlay>(*engine));
        first_scene = Kelmo::SceneManagement::SceneLoaderBase::zero_scene;
        if (!options.scene.empty()) {
            if (!engine->scenes().Exists(options.scene)) {
                std::fprintf(stderr, "orvik: there is no scene named '%s'\n", options.scene.c_str());
                return 1;
            }
            // Started in another scene than "InitScene", the framework's start-up runs there and
            // does not switch to the menu.
            first_scene = options.scene;
        }
    }
    if (!engine->Start(first_scene)) {
        std::fprintf(stderr, "orvik: the first scene did not load\n");
        return 1;
    }

    int failures = 0;
    auto screenshot = [&](const std::string& path) {
        render->RequestScreenshot(path, [&failures, path](const std::string& error) {
            if (error.empty())
                engine::Log::Info("orvik: saved " + path);
            else
                ++failures;
        });
    };

    // A window draws no faster than the cap: the menu would otherwise spin every core.
    const int max_fps = options.max_fps ? *options.max_fps
                                        : engine->prefs().GetInt(std::string(kMaxFpsPref), FramePacer::kDefaultFps);
    FramePacer pacer(std::max(0, max_fps));
    const auto started = std::chrono::steady_clock::now();
    int frame = 0;
    bool quit = false;
    // The script's own frame count stands still while a wait holds it.
    int script_frame = 0;
    std::size_t next_event = 0;
    std::optional<std::chrono::steady_clock::time_point> wait_deadline;
    std::size_t wait_from = 0;
    bool wait_failed = false;
    std::string active_scene;
    while (!quit) {
        ++frame;
        const auto frame_start = std::chrono::steady_clock::now();
        // A paused game shows its pause panel: the pointer is free to use it, and a click there
        // must not take the pointer back.
        input.SetCaptureAllowed(!Kelmo::PauseManager::IsPaused());
        if (window) {
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
                if (event.type == SDL_QUIT) quit = true;
                if (event.type == SDL_WINDOWEVENT) {
                    switch (event.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        SyncScreen(*engine, *window);
                        render->Invalidate();
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SHOWN: render->Invalidate(); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        pacer.SetFocused(true);
                        engine->SendApplicationFocus(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        pacer.SetFocused(false);
                        engine->SendApplicationFocus(false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        pacer.SetMinimised(true);
                        engine->SendApplicationPause(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        render->Invalidate();
                        pacer.SetMinimised(false);
                        engine->SendApplicationPause(false);
                        break;
                    default: break;
                    }
                }
                input.HandleEvent(event);
            }
            // A window closed by the user still gets its last screenshot below.
            if (quit) break;
        }
        // The creative menu wants the pointer free for clicking its buttons.
        input.SetCaptureAllowed(!game::CreativeMenu::OpenIn(*engine));
        bool quit_after = false;
        if (const std::string scene = engine->scenes().ActiveSceneName(); scene != active_scene) {
            active_scene = scene;
            engine::Log::Info("orvik: scene " + scene);
        }
        if (script) {
            if (!wait_deadline) ++script_frame;
            while (next_event < script->events.size() && script->events[next_event].frame <= script_frame) {
                const ScriptEvent& e = script->events[next_event];
                if (e.kind == ScriptEvent::Kind::Wait) {
                    const auto now = std::chrono::steady_clock::now();
                    if (!wait_deadline) {
                        wait_deadline = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                  std::chrono::duration<double>(e.value));
                        wait_from = 0;
                    }
                    if (!log_watch.Seen(e.name, wait_from)) {
                        if (now < *wait_deadline) break;
                        std::fprintf(stderr, "orvik: script line %d: wait log \"%s\" %g gave up: no such log line after %g s (frame %d)\n",
                                     e.line, e.name.c_str(), static_cast<double>(e.value), static_cast<double>(e.value), frame);
                        wait_failed = true;
                        quit_after = true;
                        break;
                    }
                    wait_deadline.reset();
                } else if (e.kind == ScriptEvent::Kind::Screenshot) {
                    screenshot(e.name);
                } else if (e.kind == ScriptEvent::Kind::Quit) {
                    quit_after = true;
                } else if (e.kind == ScriptEvent::Kind::Spawn) {
                    engine::Engine::Scope scope(*engine);
                    if (!engine->Instantiate("Objects/" + e.name, {e.x, e.y, e.z}, math::Quat::Identity()))
                        engine::Log::Warning("orvik: script line " + std::to_string(e.line) + ": no object " + e.name);
                } else if (e.kind == ScriptEvent::Kind::Weapon) {
                    PickWeapon(*engine, e.pointer_id, e.line);
                } else {
                    input.Apply(e);
                }
                ++next_event;
            }
        }
        if (options.frames > 0 && frame == options.frames && !options.screenshot.empty()) screenshot(options.screenshot);
        input.BeginFrame();
        if (manual_clock) {
            manual_clock->Advance(kHeadlessStep);
            net::SetLocalServerTime(manual_clock->Now());
        }
        engine->Frame();
        if (quit_after || engine->QuitRequested() || (options.frames > 0 && frame >= options.frames)) quit = true;
        if (manual_clock && options.frames == 0) {
            // Without a frame limit the manual clock keeps to real time instead of spinning: a
            // script's frames then last at least their 1/60 s, which is what waits on the world
            // outside (a server answering) and real-time output (the audio device) need. Each
            // frame on its own: slow frames leave no debt that later quick ones (a still menu
            // is not redrawn) would repay by racing through their frames.
            std::this_thread::sleep_until(frame_start + std::chrono::microseconds(static_cast<long long>(kHeadlessStep * 1e6)));
        } else if (window && !manual_clock) {
            pacer.Wait(frame_start);
        }
    }
    if (options.frames == 0 && !options.screenshot.empty()) {
        screenshot(options.screenshot);
        engine->Frame();
        ++frame;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char summary[200];
    std::snprintf(summary, sizeof summary,
                  "orvik: %d frames in %.2f s (%.1f frames/s), %llu drawn, %d draw calls in the last frame", frame,
                  seconds, seconds > 0 ? frame / seconds : 0.0, static_cast<unsigned long long>(render->framesRendered()),
                  render->lastFrameStats().draw_calls);
    engine::Log::Info(summary);
    if (options.print_digest) {
        std::printf("state-digest %s\n", engine::StateDigest(*engine).c_str());
        std::fflush(stdout);
    }

    engine->Shutdown();
    engine.reset();  // the device goes with the engine, before the window and its context
    window.reset();
    SDL_Quit();
    return failures == 0 && !wait_failed ? 0 : 1;
}

}  // namespace app
