/*
 * Ties the framework to one engine: construction opens NextFrameCall and plugs settings lookups
 * into the lower layers, and destruction closes it again. Ensure adds the runtime when it is
 * absent, while Of and Current only look it up and can return null. Scene loads become scene
 * change hooks when the active scene's name differs from the last one seen.
 */
#include "kelmo/services/kelmo_runtime.h"

#include "engine/core/scene.h"
#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/services/kelmo_settings.h"
#include "kelmo/services/next_frame_call.h"
#include "kelmo/utility/utility_hooks.h"

namespace Kelmo {

KelmoRuntime::KelmoRuntime(engine::Engine& engine) : engine::Subsystem(engine) {
    NextFrameCall::Open(engine);
    // Utility and debug sit below services; what they ask of the framework comes from here.
    Utility::UtilityHooks& hooks = Utility::UtilityHooks::Of(engine);
    // The settings are read at each call, so the answer follows the record as it is then.
    hooks.storage = [] {
        const KelmoSettingsData& record = KelmoSettings::settings();
        return Utility::UtilityHooks::Storage{record.localized_local_storage, record.global_bundle_storage_path,
                                              record.GlobalAssetsVersionFolder()};
    };
    hooks.save_prefs = [] { NextFrameCall::SavePrefs(); };
    KelmoDebugExtensions::SetSettingsSwitch(engine, [](KelmoDebug type) {
        const KelmoSettingsData& record = KelmoSettings::settings();
        return type == KelmoDebug::Audio ? record.audio_controller_debug : record.scene_loader_debug;
    });
}

KelmoRuntime::~KelmoRuntime() { NextFrameCall::Close(engine()); }

KelmoRuntime* KelmoRuntime::Current() {
    engine::Engine* e = engine::Engine::Current();
    return e ? Of(*e) : nullptr;
}

KelmoRuntime* KelmoRuntime::Of(engine::Engine& engine) { return engine.GetSubsystem<KelmoRuntime>(); }

KelmoRuntime& KelmoRuntime::Ensure(engine::Engine& engine) {
    if (KelmoRuntime* rt = Of(engine)) return *rt;
    return *engine.AddSubsystem<KelmoRuntime>();
}

void KelmoRuntime::SceneLoaded(engine::Scene& scene) {
    (void)scene;
    const std::string now = engine().scenes().ActiveSceneName();
    // A scene loaded on top of the active one leaves this name unchanged, so no hook runs.
    if (now == last_active_scene_) return;
    // Stored before the hooks run, so a scene load started from a hook is compared with the new
    // name.
    const std::string before = std::exchange(last_active_scene_, now);
    auto hooks = scene_change_hooks_;  // a hook may add others
    for (auto& hook : hooks) hook(before, now);
}

}  // namespace Kelmo
