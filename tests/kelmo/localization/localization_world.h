// Helpers of the localization tests: a device whose language and version the test sets, and a
// framework world started the way the game starts (InitScene, localization registered, first
// transition into "Menu").
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/device/desktop_device.h"
#include "engine/prefs/prefs.h"
#include "kelmo/kelmo_world.h"
#include "kelmo/localization/init_localization.h"
#include "kelmo/localization/languages.h"
#include "kelmo/localization/localization_manager.h"
#include "kelmo/scene_management/scene_loader_base.h"

namespace l10n_test {

using Kelmo::Localization::Language;
using Kelmo::Localization::Languages;

class LangDevice final : public engine::Device {
public:
    engine::Language language;  // English unless set
    bool native_calls = false;
    std::string version = "1.4";

    std::filesystem::path StorageRoot() const override { return inner_.StorageRoot(); }
    std::filesystem::path PersistentDataPath() const override { return inner_.PersistentDataPath(); }
    std::filesystem::path CachePath() const override { return inner_.CachePath(); }
    std::string ApplicationVersion() const override { return version; }
    std::string ApplicationIdentifier() const override { return "org.orvik.test"; }
    bool IsDevelopmentBuild() const override { return true; }
    bool IsDesktop() const override { return true; }
    bool IsMobile() const override { return false; }
    std::string PlatformName() const override { return "Linux"; }
    std::string UniqueDeviceId() override { return "0123456789abcdef0123456789abcdef"; }
    engine::Language DeviceLanguage() const override { return language; }
    bool InternetReachable() const override { return true; }
    bool OpenUrl(std::string_view) override { return false; }
    void ShowToast(std::string_view) override {}
    void Vibrate() override {}
    int ProcessorCount() const override { return 1; }
    int ProcessorFrequencyMhz() const override { return 0; }
    std::string OperatingSystem() const override { return "Test"; }
    int SystemMemoryMb() const override { return 0; }
    bool NativeCallsAvailable() const override { return native_calls; }

private:
    engine::DesktopDevice inner_;
};

// Installs a LangDevice for its lifetime and starts from empty stored preferences.
class DeviceGuard {
public:
    DeviceGuard() {
        // The sandbox first: the device reads its folders, and the store its path, on creation.
        testing_support::TestWorld::SandboxDir();
        auto fake = std::make_unique<LangDevice>();
        device_ = fake.get();
        previous_ = engine::Device::SetCurrent(std::move(fake));
        engine::Prefs::Default().DeleteAll();
    }
    ~DeviceGuard() {
        Languages::SetNativeLanguageQuery({});
        engine::Device::SetCurrent(std::move(previous_));
    }
    LangDevice* operator->() { return device_; }

private:
    LangDevice* device_;
    std::unique_ptr<engine::Device> previous_;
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
