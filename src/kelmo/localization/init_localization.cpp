/*
 * Prepares localization in three steps: UseShippedTables adjusts the settings, Register adds the
 * text tables and the start-up routine, and Init, run after the first scene has loaded, connects
 * the framework's language and starts the manager.
 */
#include "kelmo/localization/init_localization.h"

#include <algorithm>
#include <memory>

#include "kelmo/localization/localization_manager.h"
#include "kelmo/localization/shipped_text_tables.h"
#include "kelmo/services/awake_static.h"
#include "kelmo/services/framework_language.h"

namespace Kelmo::Localization {

void InitLocalization::Register(engine::Engine& engine) {
    RegisterShippedTextTables(engine.resources());
    AwakeStatic::Add(engine, engine::StartupMoment::AfterFirstSceneLoaded, std::string(kRoutineName),
                     &InitLocalization::Init, true);
}

void InitLocalization::Init() {
    if (KelmoSettings::settings().asset_bundle_storage_enabled) return;
    // The lambda looks the name up at each call instead of storing it, so later language changes
    // are seen.
    SetFrameworkLanguageProvider([] { return Languages::GetLanguageName(); });
    LocalizationManager::Initialize(std::make_unique<LocalizationResources>(), Language::None);
}

void InitLocalization::UseShippedTables(KelmoSettingsData& settings) {
    settings.locale_text_format = TextFormat::JsonSingleRoot;
    const std::string english = Languages::Name(Language::English);
    auto& local = settings.localized_local_storage;
    // English is added only if absent, so repeated calls leave a single entry.
    if (std::find(local.begin(), local.end(), english) == local.end()) local.push_back(english);
}

}  // namespace Kelmo::Localization
