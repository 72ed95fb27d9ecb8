// Helpers of the localization tests: a device whose language and version the test sets, and a
// framework world started the way the game starts (InitScene, localization registered, first
// transition into "Menu").
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/fake_device.h"
#include "engine/prefs/prefs.h"
#include "kelmo/kelmo_world.h"
#include "kelmo/localization/init_localization.h"
#include "kelmo/localization/languages.h"
#include "kelmo/localization/localization_manager.h"
#include "kelmo/scene_management/scene_loader_base.h"

namespace l10n_test {

using Kelmo::Localization::Language;
using Kelmo::Localization::Languages;

using LangDevice = testing_support::FakeDevice;

// Installs a LangDevice for its lifetime and starts from empty stored preferences.
class DeviceGuard {
public:
    DeviceGuard() {
        guard_->version = "1.4";
        testing_support::TestWorld::ClearStoredPrefs();
    }
    ~DeviceGuard() { Languages::SetNativeLanguageQuery({}); }
    LangDevice* operator->() { return guard_.get(); }

private:
    testing_support::FakeDeviceGuard guard_;
};

// The locale name as the desktop reads it from the environment: "ru_RU.UTF-8" -> Russian.
inline engine::Language Locale(const std::string& name) { return engine::LanguageFromLocale(name); }

inline Kelmo::KelmoSettingsData GameSettings(std::vector<std::string> available = {"English", "Russian"}) {
    Kelmo::KelmoSettingsData s;
    s.first_scene_name = "Menu";
    s.available_languages = std::move(available);
    Kelmo::Localization::InitLocalization::UseShippedTables(s);
    return s;
}

// The framework with localization, started in "InitScene"; Start() runs the first transition.
struct LocalizationWorld {
    explicit LocalizationWorld(Kelmo::KelmoSettingsData settings = GameSettings(),
                               std::function<void(engine::Engine&)> before_start = {})
        : k(Options(std::move(settings))) {
        k.AddScene("Menu");
        k.AddScene("CreativeMap");
        // The game registers its own resources first; shipped tables do not replace them.
        if (before_start) before_start(k.engine());
        Kelmo::Localization::InitLocalization::Register(k.engine());
    }
    static Kelmo::BootstrapOptions Options(Kelmo::KelmoSettingsData settings) {
        Kelmo::BootstrapOptions o = kelmo_test::KelmoWorld::NoFile();
        o.settings = std::move(settings);
        o.offers = std::vector<Kelmo::SceneManagement::SceneLoaderBase::OfferFactory>{};
        return o;
    }
    // Runs start-up until "Menu" is open; false when it never opened.
    bool Start(float max_seconds = 20) {
        if (!k.world.Start(std::string(Kelmo::SceneManagement::SceneLoaderBase::zero_scene))) return false;
        k.world.Step();  // the loader takes the first transition at the end of the first frame
        const bool ok = Idle(max_seconds) && k.ActiveScene() == "Menu";
        if (!ok)
            for (const auto& e : k.world.logs()) std::fprintf(stderr, "log: %s\n", e.message.c_str());
        return ok;
    }
    bool Idle(float max_seconds = 20) {
        return k.StepUntil([] { return !Kelmo::SceneManagement::SceneLoaderBase::IsLoadingLevel(); }, max_seconds);
    }
    int Count(engine::LogLevel level, const std::string& text) const { return k.Count(level, text); }
    // Warnings, errors and exceptions of the Localization channel written so far.
    int Problems() const {
        int n = 0;
        for (const auto& e : k.world.logs())
            if (e.level != engine::LogLevel::Info && e.message.find("Kelmo Localization") != std::string::npos) ++n;
        return n;
    }

    kelmo_test::KelmoWorld k;
};

}  // namespace l10n_test
